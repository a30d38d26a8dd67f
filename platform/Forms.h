// Forms, frames and the application object.
#pragma once

#include <QMainWindow>
#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

#include "AnsiString.h"
#include "Classes.h"
#include "Controls.h"
#include "DrawnIcon.h"
#include "Exception.h"

class QEventLoop;
class QKeyEvent;
class TMainMenu;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A window. Controls are made with Client() as their parent; places are pixels of the client
// area. A form whose owner is a window is a separate window that is destroyed with its owner.
// A form that is never shown (a station link, a socket client) only holds timers and sockets.
class TForm : public QMainWindow, public TControl {
  public:
    explicit TForm(TObject* Owner);
    ~TForm() override;

    QWidget* Client() { return client_; }
    AnsiString Caption() const override;
    void SetCaption(const AnsiString& text) override;
    void SetClientSize(int width, int height);
    void SetFixedBorder();  // a single border: the operator cannot resize it
    void CenterOnScreen();  // placed when shown
    // The form takes ownership of the menu and deletes it with itself.
    void SetMenu(TMainMenu* menu);

    void Show();
    // Runs a nested event loop until the form closes: by a button with a modal result, by
    // SetModalResult, by Close() or by the close box. Timer ticks and socket events go on
    // being handled meanwhile. Returns the modal result (mrCancel for the close box and Close).
    // A modal form is a dialog window that belongs to the window it was opened over: the modal
    // form open on top, or else the window of its owner, or else the main window. It is
    // transient for that window, in the middle of its frame (where a window manager places
    // windows, it places the form there), with the fixed size of its description.
    int ShowModal();
    bool Modal() const { return modal_; }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result);
    // Asks the form to close: OnClose runs with caHide (caFree for a modal form is treated as
    // caHide, its creator deletes it); caNone keeps it open.
    void Close();

    // Runs OnCreate; a derived form calls it at the end of its constructor, once its
    // controls exist.
    void DoCreate();

    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;  // only when the focus comes from a non-modal window of ours
    TCloseEvent OnClose;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Enter presses the focused button, or else the form's default button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class TApplication;
    void Activate();
    TCloseAction AskClose();  // runs OnClose; caHide unless the handler says otherwise
    void CloseModeless();
    void RunModalLoop();
    void RunScriptedModal();
    QWidget* DialogOwner();
    void BecomeDialog();
    bool BelongToOwner();  // false when the form has no shown window to belong to
    void Place();
    void PlaceCentred();
    void Settle();

    QWidget* client_;
    TMainMenu* menu_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    bool modal_ = false;
    bool closing_ = false;
    bool centred_ = false;
    TModalResult modalResult_ = mrNone;
};

// A page built from its own description and placed inside a window.
class TFrame : public QWidget, public TControl {
  public:
    explicit TFrame(QWidget* parent);
};

// Message box flags and answers: the buttons in the low four bits, the icon in the next four.
constexpr int kMessageBoxButtonsMask = 0x0F;
constexpr int kMessageBoxIconMask = 0xF0;
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_YESNO = 0x04;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// How the desktop knows a program's windows. A desktop's task bar groups the windows under the
// program's menu entry by their class (the entry's StartupWMClass) or by the entry's name, and
// shows their icon. Empty names leave Qt's own, from the program's name "Corvane".
struct DesktopIdentity {
    const char* Entry = nullptr;        // the desktop entry's name ("corvane" for corvane.desktop)
    const char* WindowClass = nullptr;  // the windows' class, as the entry's StartupWMClass
    Drawing Icon = nullptr;             // the windows' icon; none when null
};

class TApplication : public TObject {
  public:
    TApplication();
    ~TApplication() override;

    // Makes the Qt application; the program takes no command-line arguments. Its windows carry
    // `identity`: the entry's name as the application's desktop file name and as the windows'
    // instance name, the class as their class, the icon as every window's icon (drawn only when
    // a window system asks for it).
    void Initialize(const DesktopIdentity& identity = {});
    bool Initialized() const;

    // Creates a form owned by the application, built with the application as owner and then
    // `args`; the first one is the main window, whose closing ends Run.
    template <class T, class... Args>
    void CreateForm(T*& reference, const Args&... args) {
        reference = new T(this, args...);
        Adopt(reference);
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main window, runs its first activation, then handles events until it closes.
    void Run();
    void ProcessMessages();
    void Terminate();

    AnsiString Title = "Corvane";

    // A modal box with the error icon, captioned with Title: the message, with a full stop
    // appended when it is not empty and its last character sorts after the full stop.
    void ShowException(const Exception& e);
    // Shows the exception being handled; one that is not an Exception is first wrapped in an
    // Exception with an empty message.
    void HandleException(std::exception_ptr error);
    // Calls a handler; whatever it throws is shown through HandleException.
    void RunHandler(const std::function<void()>& handler);

    // A modal box owned by the modal form open on top, or else by the main window, in the middle
    // of its frame (placed as the modal forms are) and of a fixed size, at least as wide as a
    // window manager's title bar needs to show the caption whole; its buttons show their texts
    // only.
    int MessageBox(const AnsiString& text, const AnsiString& caption, int flags);

    // Destroys the forms the application owns, the main window last.
    void DestroyForms();
    // Destroys the forms it owns, then the Qt application. A program calls it last, before it
    // returns from main: once the program's globals are being destroyed, Qt can no longer be
    // taken down in order, so the application object's own destruction leaves both alone.
    void Shutdown();

    // Whether a modal form, message box or file dialog other than `form` is open, so that the
    // operator cannot reach `form`.
    bool Blocked(const TForm* form) const;

  private:
    friend class TForm;
    friend class TFileDialog;
    void Adopt(TForm* form);
    void Own(TForm* form);
    void Forget(TForm* form);
    void FormActivated(TForm* form);
    void MainFormClosed();
    // Modal runs nest; a null entry stands for a message box or a file dialog.
    void EnterModal(TForm* form);
    void LeaveModal();
    // The modal form open on top other than `except`; null when there is none.
    TForm* TopModalForm(const TForm* except) const;
    // The window a box or file dialog belongs to: the modal form open on top, or else the main
    // window; null when neither is shown.
    QWidget* BoxOwner() const;

    class QtApp;
    QtApp* qt_ = nullptr;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
    std::vector<TForm*> modalStack_;
    TForm* lastActive_ = nullptr;
    bool lastActiveModal_ = false;
    bool terminated_ = false;
    QEventLoop* runLoop_ = nullptr;
};

extern TApplication* Application;

// A modal box with the application's title as its caption and an OK button.
void ShowMessage(const AnsiString& text);
