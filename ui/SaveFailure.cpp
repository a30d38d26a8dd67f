#include "SaveFailure.h"

#include "Vcl.h"

bool TellIfNotSaved(const AnsiString& path, const FileSaveResult& result) {
    if (!result) {
        Application->MessageBox("Cannot save " + path + "!!\n" + result.Reason, "Error",
                                MB_OK | MB_ICONERROR);
    }
    return result.Saved;
}
