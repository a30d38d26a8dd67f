#include "PasswordChg.h"

#include "PasswordFile.h"

namespace {

// The password dialog's records: they live for the whole run, apart from the login's, so a
// pasw.psw that has gone missing is written again from what this dialog last loaded or saved.
PasswordRecords dialogRecords;

}  // namespace

TFormPassword::TFormPassword(TObject* Owner, const AnsiString& workDir)
    : TForm(Owner), workDir_(workDir) {
    BuildForm();
    DoCreate();
}

void TFormPassword::FormCreate(TObject*) {
    const AnsiString path = PasswordFilePath(workDir_);
    if (!ReadPasswordFile(path, dialogRecords)) {
        WritePasswordFile(path, dialogRecords);
    }
    psw1->SetText(dialogRecords.Text(0));
    psw2->SetText(dialogRecords.Text(1));
    psw3->SetText(dialogRecords.Text(2));
}

void TFormPassword::Button1Click(TObject*) {
    dialogRecords.SetText(0, psw1->Text());
    dialogRecords.SetText(1, psw2->Text());
    dialogRecords.SetText(2, psw3->Text());
    // A file that cannot be written is passed over in silence; the dialog closes all the same.
    WritePasswordFile(PasswordFilePath(workDir_), dialogRecords);
    Close();
}

void TFormPassword::Button2Click(TObject*) {
    Close();
}

void TFormPassword::FormClose(TObject*, TCloseAction& Action) {
    Action = caFree;
}
