// The password dialog: shows the three stored passwords and saves new ones to pasw.psw.
#pragma once

#include "Vcl.h"

// Created, run modally and destroyed by the main window. It reads pasw.psw once, when it is
// built, and writes it only on "save".
class TFormPassword : public TForm {
  public:
    // `workDir` is the main window's working folder, where pasw.psw lies.
    TFormPassword(TObject* Owner, const AnsiString& workDir);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* psw1 = nullptr;
    TEdit* psw2 = nullptr;
    TEdit* psw3 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;

    // Loads pasw.psw into the three edits; when the file cannot be read it is created from
    // the records this dialog last loaded or saved in the run (empty at first).
    void FormCreate(TObject* Sender);
    // "save": writes the three edits to pasw.psw and closes the dialog.
    void Button1Click(TObject* Sender);
    // "close": closes the dialog without writing.
    void Button2Click(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);

  private:
    void BuildForm();

    AnsiString workDir_;
};
