#include "SaveFailure.h"

#include <filesystem>
#include <system_error>

#include "Vcl.h"

namespace {

// A file named without a folder lies in the current folder; the operator is told which one.
AnsiString WholePath(const AnsiString& path) {
    std::error_code error;
    const auto whole = std::filesystem::absolute(path, error);
    return error ? path : AnsiString(whole.string());
}

}  // namespace

bool TellIfNotSaved(const AnsiString& path, const FileSaveResult& result) {
    if (!result) {
        Application->MessageBox("Cannot save " + WholePath(path) + "!!\n" + result.Reason, "Error",
                                MB_OK | MB_ICONERROR);
    }
    return result.Saved;
}
