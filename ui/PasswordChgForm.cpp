// The password dialog's form description: layout, captions and event bindings.
#include "PasswordChg.h"

#include "PasswordFile.h"

namespace {

// Each edit accepts at most kPasswordMaxChars (nine) characters, so a typed password always fits a
// record with its NUL, and it shows as '*'.
TEdit* PasswordEdit(QWidget* parent, int top) {
    auto* edit = new TEdit(parent);
    edit->SetBounds(40, top, 121, 21);
    edit->SetMaxLength(static_cast<int>(kPasswordMaxChars));
    edit->SetPasswordChar('*');
    return edit;
}

// Labels are 16 pixels square at x 16, left of the edits that start at x 40.
TLabel* RowLabel(QWidget* parent, const AnsiString& caption, int top) {
    auto* label = new TLabel(parent, caption);
    label->SetBounds(16, top, 16, 16);
    return label;
}

}  // namespace

void TFormPassword::BuildForm() {
    SetCaption("Password Edition");
    SetClientSize(308, 180);
    CenterOnScreen();
    // Title bar with the system menu and the minimize button only.
    setWindowFlag(Qt::CustomizeWindowHint, true);
    setWindowFlag(Qt::WindowTitleHint, true);
    setWindowFlag(Qt::WindowSystemMenuHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    // Each label's top is 8 pixels below its edit's top (32 against 24), and the rows are 32
    // pixels apart.
    Label1 = RowLabel(Client(), "1", 32);
    Label2 = RowLabel(Client(), "2", 64);
    Label3 = RowLabel(Client(), "3", 96);
    psw1 = PasswordEdit(Client(), 24);
    psw2 = PasswordEdit(Client(), 56);
    psw3 = PasswordEdit(Client(), 88);

    Button1 = new TButton(Client(), "save");
    Button1->SetBounds(200, 56, 75, 25);
    // "save" is the form's default button, and "close" is not.
    Button1->SetDefault(true);
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };

    Button2 = new TButton(Client(), "close");
    Button2->SetBounds(200, 88, 75, 25);
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };

    // Tab moves through the edits from top to bottom, then to "save", then to "close".
    QWidget::setTabOrder(psw1, psw2);
    QWidget::setTabOrder(psw2, psw3);
    QWidget::setTabOrder(psw3, Button1);
    QWidget::setTabOrder(Button1, Button2);
    // The constructor calls BuildForm before DoCreate, so FormCreate runs only after psw1..psw3
    // exist; the other order would have it set text on null edits.
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}
