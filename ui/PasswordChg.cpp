#include "PasswordChg.h"

#include "PasswordFile.h"
#include "SaveFailure.h"

namespace {

// The password dialog's records: they live for the whole run, apart from the login's, so a
// pasw.psw that has gone missing is written again from what this dialog last loaded or saved.
PasswordRecords dialogRecords;

void SaveRecords(const AnsiString& path) {
    TellIfNotSaved(path, WritePasswordFile(path, dialogRecords));
}

}  // namespace

TFormPassword::TFormPassword(TObject* Owner, const AnsiString& workDir)
    : TForm(Owner), workDir_(workDir) {
    BuildForm();
    DoCreate();
}

void TFormPassword::FormCreate(TObject*) {
    const AnsiString path = PasswordFilePath(workDir_);
    if (!ReadPasswordFile(path, dialogRecords)) {
        SaveRecords(path);
    }
    psw1->SetText(dialogRecords.Text(0));
    psw2->SetText(dialogRecords.Text(1));
    psw3->SetText(dialogRecords.Text(2));
}

void TFormPassword::Button1Click(TObject*) {
    dialogRecords.SetText(0, psw1->Text());
    dialogRecords.SetText(1, psw2->Text());
    dialogRecords.SetText(2, psw3->Text());
    // The dialog closes also when the file could not be written; the operator has been told.
    SaveRecords(PasswordFilePath(workDir_));
    Close();
}

void TFormPassword::Button2Click(TObject*) {
    Close();
}

void TFormPassword::FormClose(TObject*, TCloseAction& Action) {
    Action = caFree;
}
