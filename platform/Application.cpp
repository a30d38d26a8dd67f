// The application object: the Qt application, the forms it owns, the run loop, modal
// bookkeeping, message boxes and the showing of exceptions.
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPixmapCache>
#include <QSpacerItem>
#include <QStyle>
#include <QThreadPool>
#include <algorithm>
#include <string>

#include "DialogPlacement.h"
#include "EventCall.h"
#include "FormStyle.h"
#include "Forms.h"
#include "ModalSeamsDetail.h"
#include "QtBridge.h"

namespace {

QMessageBox::Icon BoxIcon(int flags) {
    switch (flags & kMessageBoxIconMask) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons BoxButtons(int flags) {
    switch (flags & kMessageBoxButtonsMask) {
        case MB_OKCANCEL:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MB_YESNO:
            return QMessageBox::Yes | QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

int BoxAnswer(int clicked, int flags) {
    switch (clicked) {
        case QMessageBox::Ok:
            return IDOK;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        case QMessageBox::Cancel:
            return IDCANCEL;
        default:
            return (flags & kMessageBoxButtonsMask) == MB_YESNO ? IDNO : IDCANCEL;
    }
}

// A window manager shows the caption in its title bar, in a font of its own (often larger, and
// bold), between the window's icon and its buttons. Qt sizes a box for its title by the caption
// in the box's font and 50 pixels more, so that a short box ("File Open Failue!!", 129 pixels)
// has its caption cut to "C…". The box is made at least as wide as the caption in bold and five
// title bars' heights beside it: the icon, three buttons and the caption's margins.
constexpr int kTitleBarHeightsBesideCaption = 5;

void LeaveRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QFont bold = box.font();
    bold.setBold(true);
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int needed = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) +
                       kTitleBarHeightsBesideCaption * titleBar;
    const QMargins margins = grid->contentsMargins();
    const int room = std::max(0, needed - margins.left() - margins.right());
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

AnsiString ExceptionText(const AnsiString& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

TApplication theApplication;

}  // namespace

TApplication* Application = &theApplication;

// The Qt application with the arguments it keeps for its whole life: the program's name only,
// which is also its windows' instance name. Every window of the program has the forms' look and
// font, on any desktop.
class TApplication::QtApp {
  public:
    explicit QtApp(const DesktopIdentity& identity)
        : name_(identity.Entry != nullptr ? identity.Entry : "Corvane"), app_(argc_, argv_) {
        if (identity.Entry != nullptr) {
            QGuiApplication::setDesktopFileName(QString::fromUtf8(identity.Entry));
        }
        if (identity.WindowClass != nullptr) {
            QCoreApplication::setApplicationName(QString::fromUtf8(identity.WindowClass));
        }
        if (identity.Icon != nullptr) {
            QApplication::setWindowIcon(DrawnIcon(identity.Icon));
        }
        // The raster painter hands large fills to the global pool, which would start a thread
        // per core for them; the program's own work needs none, and one is enough for those.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        // The style would keep a picture of every button face and frame it draws, for repaints;
        // while the operator watches, the windows repaint texts and LEDs, seldom a button, and
        // those pictures would cost more memory than redrawing a button costs time.
        QPixmapCache::setCacheLimit(0);
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setStyle(new FormStyle);
        QApplication::setPalette(FormStyle::WithDisabledText(QApplication::palette()));
        QApplication::setFont(FormFont());
    }

  private:
    std::string name_;
    char* argv_[2] = {name_.data(), nullptr};
    int argc_ = 1;
    QApplication app_;
};

TApplication::TApplication() = default;

// See Shutdown: what is left at this point is left to the end of the process.
TApplication::~TApplication() = default;

void TApplication::Shutdown() {
    DestroyForms();
    delete qt_;
    qt_ = nullptr;
}

void TApplication::Initialize(const DesktopIdentity& identity) {
    if (qt_ == nullptr && QCoreApplication::instance() == nullptr) {
        qt_ = new QtApp(identity);
    }
}

bool TApplication::Initialized() const {
    return QCoreApplication::instance() != nullptr;
}

void TApplication::Adopt(TForm* form) {
    if (mainForm_ == nullptr) {
        mainForm_ = form;
        terminated_ = false;
    }
}

void TApplication::Own(TForm* form) {
    forms_.push_back(form);
}

void TApplication::Forget(TForm* form) {
    std::erase(forms_, form);
    std::replace(modalStack_.begin(), modalStack_.end(), form, static_cast<TForm*>(nullptr));
    if (lastActive_ == form) {
        lastActive_ = nullptr;
    }
    if (mainForm_ == form) {
        mainForm_ = nullptr;
        MainFormClosed();
    }
}

void TApplication::Run() {
    if (mainForm_ == nullptr) {
        return;
    }
    TForm* main = mainForm_;
    // Activations that the window system reports for the main window from now on come from
    // the main window itself and run nothing; the first one runs here.
    lastActive_ = main;
    lastActiveModal_ = false;
    main->Show();
    main->Activate();
    if (terminated_) {
        return;
    }
    QEventLoop loop;
    runLoop_ = &loop;
    loop.exec();
    runLoop_ = nullptr;
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TApplication::Terminate() {
    MainFormClosed();
}

void TApplication::MainFormClosed() {
    terminated_ = true;
    if (runLoop_ != nullptr) {
        runLoop_->quit();
    }
}

// A form's activation runs only when the focus comes from another form of the program that
// was not modal; message boxes and file dialogs are no forms and never count.
void TApplication::FormActivated(TForm* form) {
    if (!form->isVisible()) {
        return;  // a late report for a window that has closed meanwhile
    }
    const bool fromModeless = lastActive_ != nullptr && lastActive_ != form && !lastActiveModal_;
    lastActive_ = form;
    lastActiveModal_ = form->Modal();
    if (fromModeless) {
        form->Activate();
    }
}

void TApplication::EnterModal(TForm* form) {
    modalStack_.push_back(form);
}

void TApplication::LeaveModal() {
    if (!modalStack_.empty()) {
        modalStack_.pop_back();
    }
}

bool TApplication::Blocked(const TForm* form) const {
    if (modalStack_.empty()) {
        return false;
    }
    const TForm* top = modalStack_.back();
    return top == nullptr || top != form;
}

void TApplication::ShowException(const Exception& e) {
    MessageBox(ExceptionText(e.Message), Title, MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(""));
    }
}

void TApplication::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        try {
            HandleException(std::current_exception());
        } catch (...) {
            // Showing the error failed as well; the loop must go on all the same.
        }
    }
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
    if (TestSeamsDetail::ScriptedModals()) {
        return TestSeamsDetail::AnswerMessageBox(text, caption, flags);
    }
    PlacedDialog<QMessageBox> box(BoxIcon(flags), ToQString(caption), ToQString(text),
                                  BoxButtons(flags), BoxOwner());
    // The buttons show their text only, whatever icons the desktop's theme offers.
    for (QAbstractButton* button : box.buttons()) {
        button->setIcon(QIcon());
    }
    LeaveRoomForTitle(box);
    EnterModal(nullptr);
    const int clicked = box.exec();
    LeaveModal();
    return BoxAnswer(clicked, flags);
}

TForm* TApplication::TopModalForm(const TForm* except) const {
    for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it) {
        if (*it != nullptr && *it != except && (*it)->isVisible()) {
            return *it;
        }
    }
    return nullptr;
}

// A box belongs to the window the operator works in; Qt keeps it above that window.
QWidget* TApplication::BoxOwner() const {
    if (TForm* top = TopModalForm(nullptr)) {
        return top;
    }
    return mainForm_ != nullptr && mainForm_->isVisible() ? mainForm_ : nullptr;
}

void TApplication::DestroyForms() {
    while (!forms_.empty()) {
        auto it = std::find_if(forms_.begin(), forms_.end(),
                               [this](TForm* form) { return form != mainForm_; });
        TForm* form = it != forms_.end() ? *it : forms_.front();
        delete form;  // the form takes itself off the list
    }
    mainForm_ = nullptr;
}

void CallEvent(const TNotifyEvent& event, TObject* sender) {
    if (!event || Application == nullptr) {
        return;
    }
    const TNotifyEvent handler = event;
    Application->RunHandler([&] { handler(sender); });
}

void ShowMessage(const AnsiString& text) {
    Application->MessageBox(text, Application->Title, MB_OK);
}
