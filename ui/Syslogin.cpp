#include "Syslogin.h"

#include "InstallSettings.h"
#include "PasswordFile.h"
#include "SaveFailure.h"

namespace {

// The stored passwords; a missing or unreadable file is created with the installation's
// default first password in record 1. When it cannot be created the operator is told and the
// login goes on with the records in memory.
PasswordRecords LoadOrCreateRecords(const AnsiString& path,
                                    const InstallSettings::Settings& settings) {
    PasswordRecords records;
    if (!ReadPasswordFile(path, records)) {
        records = PasswordRecords{};
        records.SetText(0, settings.DefaultPassword);
        TellIfNotSaved(path, WritePasswordFile(path, records));
    }
    return records;
}

// The first equality decides: the master password, then records 1, 2 and 3. An empty entry
// matches nothing, so neither does an empty record.
bool Accepted(const AnsiString& entry, const PasswordRecords& records,
              const InstallSettings::Settings& settings) {
    if (entry.empty()) {
        return false;
    }
    if (InstallSettings::MasterPasswordMatches(settings, entry)) {
        return true;
    }
    for (std::size_t i = 0; i < kPasswordRecords; ++i) {
        if (records.Text(i) == entry) {
            return true;
        }
    }
    return false;
}

}  // namespace

TFormLogin::TFormLogin(TObject* Owner, bool* result, const AnsiString& workDir)
    : TForm(Owner), result_(result), workDir_(workDir) {
    BuildForm();
    *result_ = false;
    DoCreate();
}

void TFormLogin::Button1Click(TObject*) {
    const InstallSettings::Settings settings = InstallSettings::Load();
    const PasswordRecords records = LoadOrCreateRecords(PasswordFilePath(workDir_), settings);
    const AnsiString entry = PSW->Text();
    // An entry of exactly one blank is passed over: no message, the field keeps it.
    if (entry == " ") {
        return;
    }
    if (Accepted(entry, records, settings)) {
        *result_ = true;
        Close();
        return;
    }
    Application->MessageBox("Password Error", "Error", MB_OK | MB_ICONERROR);
    PSW->SetText("");
}

void TFormLogin::FormClose(TObject*, TCloseAction& Action) {
    Action = caFree;
}
