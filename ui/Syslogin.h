// The login dialog: asks for a password and tells its caller whether it was accepted.
#pragma once

#include "Vcl.h"

// Created, run modally and destroyed by the main window. The caller's flag is false from the
// construction until a password is accepted; then it is true and the dialog closes. Closing it
// any other way leaves the flag false.
class TFormLogin : public TForm {
  public:
    // `workDir` is the main window's working folder, where pasw.psw lies.
    TFormLogin(TObject* Owner, bool* result, const AnsiString& workDir);

    TLabel* Label1 = nullptr;
    TEdit* PSW = nullptr;
    TButton* Button1 = nullptr;

    // "enter": reads (or first creates) pasw.psw and checks the entry against the master
    // password of the installation and the three stored passwords.
    void Button1Click(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);

  private:
    void BuildForm();

    bool* result_;
    AnsiString workDir_;
};
