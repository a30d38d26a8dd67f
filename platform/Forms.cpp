// Forms and frames: showing, modal runs, closing and activation.
#include "Forms.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "DialogPlacement.h"
#include "Menus.h"
#include "ModalSeamsDetail.h"

namespace {

QWidget* OwnerWindow(TObject* owner) {
    if (auto* control = dynamic_cast<TControl*>(owner)) {
        return control->Widget()->window();
    }
    return nullptr;
}

TButton* ButtonForEnter(QWidget* form) {
    if (auto* focused = dynamic_cast<TButton*>(form->focusWidget())) {
        return focused;
    }
    for (auto* button : form->findChildren<QPushButton*>()) {
        auto* candidate = dynamic_cast<TButton*>(button);
        if (candidate != nullptr && candidate->isDefault() && candidate->Reachable()) {
            return candidate;
        }
    }
    return nullptr;
}

}  // namespace

TForm::TForm(TObject* Owner)
    : QMainWindow(OwnerWindow(Owner), Qt::Window), TControl(this), client_(new QWidget(this)) {
    setCentralWidget(client_);
    SetVisible(false);
    if (Owner == Application && Application != nullptr) {
        Application->Own(this);
    }
}

TForm::~TForm() {
    if (Application != nullptr) {
        Application->Forget(this);
    }
    if (modalLoop_ != nullptr) {
        modalLoop_->quit();
    }
    delete menu_;
    menu_ = nullptr;
}

AnsiString TForm::Caption() const {
    return FromQString(windowTitle());
}

void TForm::SetCaption(const AnsiString& text) {
    setWindowTitle(ToQString(text));
}

void TForm::SetClientSize(int width, int height) {
    client_->setFixedSize(width, height);
    adjustSize();
}

void TForm::SetFixedBorder() {
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm::CenterOnScreen() {
    centred_ = true;
}

// The window that a modal form belongs to: the modal form open on top, or else the window of its
// owner, or else the main window.
QWidget* TForm::DialogOwner() {
    if (TForm* top = Application != nullptr ? Application->TopModalForm(this) : nullptr) {
        return top;
    }
    if (parentWidget() != nullptr) {
        return parentWidget()->window();
    }
    TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
    return main != this ? main : nullptr;
}

// A window system keeps a dialog window above the window it is transient for, and a window
// manager places it there; it gives that hint for dialog windows only. The type is set before
// the window is made, as changing it makes the window anew.
void TForm::BecomeDialog() {
    if (windowType() != Qt::Dialog) {
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
}

// A modal form keeps the size of its description, is transient for the window it belongs to
// (so the window manager keeps it above that window) and stands in that window's middle.
bool TForm::BelongToOwner() {
    SetFixedBorder();
    QWidget* owner = DialogOwner();
    if (owner == nullptr || !owner->isVisible()) {
        return false;
    }
    if (CompositorPlaces()) {
        // A place given to the window before it is made (the form description's) would tell
        // the compositor that the program chose it.
        setAttribute(Qt::WA_Moved, false);
    }
    Settle();
    windowHandle()->setTransientParent(owner->windowHandle());
    if (!CompositorPlaces()) {
        PlaceInMiddleOfOwner(*this, *owner);
    }
    return true;
}

void TForm::Place() {
    if (modal_ && BelongToOwner()) {
        return;
    }
    PlaceCentred();
}

// Places a centred form in the middle of its screen's free area, frame and all.
void TForm::PlaceCentred() {
    if (!centred_ || screen() == nullptr) {
        return;
    }
    Settle();
    PlaceFrameInMiddleOf(*this, FreeAreaOf(*this));
}

// The menu bar and the frame are part of the window: the layout is settled and the window made
// first, so that both count.
void TForm::Settle() {
    layout()->activate();
    resize(size().expandedTo(sizeHint()));
    winId();
}

void TForm::SetMenu(TMainMenu* menu) {
    if (menu == menu_) {
        return;
    }
    delete menu_;
    menuBar()->clear();
    menu_ = menu;
    if (menu_ != nullptr) {
        menu_->Attach(this, menuBar());
    }
}

void TForm::Show() {
    Place();
    ShowPlaced(*this, [this] { SetVisible(true); });
    raise();
    activateWindow();
}

int TForm::ShowModal() {
    BecomeDialog();
    modal_ = true;
    closing_ = false;
    modalResult_ = mrNone;
    Application->EnterModal(this);
    if (TestSeamsDetail::ScriptedModals()) {
        RunScriptedModal();
    } else {
        RunModalLoop();
    }
    SetVisible(false);
    setWindowModality(Qt::NonModal);
    Application->LeaveModal();
    modal_ = false;
    return modalResult_;
}

// The form stays open while a close is refused (caNone); every other close ends the run.
void TForm::RunModalLoop() {
    setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    modalLoop_ = &loop;
    while (true) {
        if (modalResult_ == mrNone) {
            loop.exec();
        }
        if (modalResult_ == mrNone || AskClose() != caNone) {
            break;
        }
        modalResult_ = mrNone;
    }
    modalLoop_ = nullptr;
    if (modalResult_ == mrNone) {
        modalResult_ = mrCancel;
    }
}

// The queued action plays the operator; what it leaves open is closed as by the close box.
void TForm::RunScriptedModal() {
    Place();
    SetVisible(true);  // no focus request: nothing may arrive after the run has ended
    if (auto action = TestSeamsDetail::TakeModalAction()) {
        Application->RunHandler([&] { action(*this); });
    }
    if (modalResult_ == mrNone) {
        modalResult_ = mrCancel;
    }
    if (AskClose() == caNone) {
        modalResult_ = mrCancel;
    }
}

void TForm::SetModalResult(TModalResult result) {
    modalResult_ = result;
    if (modal_ && result != mrNone && modalLoop_ != nullptr) {
        // Ends the loop once the running handler has returned to it.
        modalLoop_->quit();
    }
}

TCloseAction TForm::AskClose() {
    TCloseAction action = caHide;
    if (OnClose) {
        const TCloseEvent handler = OnClose;
        closing_ = true;
        Application->RunHandler([&] { handler(this, action); });
        closing_ = false;
    }
    return action;
}

void TForm::Close() {
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    if (closing_) {
        return;
    }
    CloseModeless();
}

void TForm::CloseModeless() {
    const TCloseAction action = AskClose();
    if (action == caNone) {
        return;
    }
    if (action == caMinimize) {
        showMinimized();
        return;
    }
    SetVisible(false);
    if (Application->MainForm() == this) {
        Application->MainFormClosed();
    } else if (action == caFree) {
        deleteLater();
    }
}

void TForm::DoCreate() {
    if (OnCreate) {
        const TNotifyEvent handler = OnCreate;
        Application->RunHandler([&] { handler(this); });
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    // The layer closes and hides the form itself, after OnClose has had its say.
    event->ignore();
    Close();
}

void TForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Application->FormActivated(this);
    }
}

void TForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (TButton* button = ButtonForEnter(this)) {
            button->Click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void TForm::Activate() {
    if (OnActivate) {
        const TNotifyEvent handler = OnActivate;
        Application->RunHandler([&] { handler(this); });
    }
}

TFrame::TFrame(QWidget* parent) : QWidget(parent), TControl(this) {}
