// The login dialog's form description: layout, captions, fonts and event bindings.
#include "Syslogin.h"

#include "PasswordFile.h"

namespace {

constexpr int kLabelFontPx = 19;

}  // namespace

void TFormLogin::BuildForm() {
    SetCaption("Login Menu");
    SetClientSize(257, 153);
    CenterOnScreen();

    Label1 = new TLabel(Client(), "Please enter password :");
    Label1->SetBounds(16, 24, 225, 24);
    TFont labelFont;
    labelFont.PixelHeight = kLabelFontPx;
    Label1->SetFont(labelFont);

    PSW = new TEdit(Client());
    PSW->SetBounds(16, 64, 121, 21);
    // The entry is limited to kPasswordMaxChars characters and shown as asterisks.
    PSW->SetMaxLength(static_cast<int>(kPasswordMaxChars));
    PSW->SetPasswordChar('*');

    Button1 = new TButton(Client(), "enter");
    Button1->SetBounds(160, 64, 75, 25);
    Button1->SetDefault(true);
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };

    // Tab moves from the button to the password field.
    QWidget::setTabOrder(Button1, PSW);
    // FormClose sets caFree, so closing the dialog by any path frees it.
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}
