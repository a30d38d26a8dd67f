// Where the layer's windows stand: the main window in the middle of its screen, each dialog
// window (modal forms, message boxes, file dialogs) in the middle of the window it belongs to,
// frame and all. Window managers differ in where they put a window that the program leaves to
// them, so on X the layer places each window itself: it learns the frame that the window manager
// will put around the window before showing it and gives the window's own place (a client
// position, which Qt sends with static gravity), which needs no guess of the frame. Where the
// compositor alone places windows (Wayland), the layer leaves them to it; where there is no
// window system (the offscreen platform), a window's frame is the window. Used inside the layer
// only.
#pragma once

#include <QRect>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <functional>

// Whether the compositor places the program's windows and takes no place from it: on Wayland.
bool CompositorPlaces();

// The part of the window's screen left to windows. On X it is the window manager's word for it:
// Qt may hear of it only some time after the program has started.
QRect FreeAreaOf(QWidget& window);

// The window's frame: on X the one that the window manager has put, or will put, around it.
QRect FrameOf(QWidget& window);

// Places the window, made but not yet shown, so that its frame's middle is the middle of `area`.
// On X the frame is the one that the window manager says it will give, or else the one it gave
// the last window of the kind, or else `likelyFrame`; ShowPlaced mends a wrong one.
void PlaceFrameInMiddleOf(QWidget& window, const QRect& area, const QMargins& likelyFrame = {});

// Shows the window through `show`; on X, when PlaceFrameInMiddleOf placed it, waits for the
// window manager to frame it and places it again should the frame differ from the one expected.
void ShowPlaced(QWidget& window, const std::function<void()>& show);

// The dialog, made but not yet shown, in the middle of the frame of `owner`, a shown window.
void PlaceInMiddleOfOwner(QWidget& dialog, QWidget& owner);
// The dialog, made but not yet shown, in the middle of its parent's window's frame.
void PlaceOverOwner(QWidget& dialog);

// A Qt dialog (a message box, a file dialog) placed as the layer's dialogs are. Qt's own
// placement guesses the frames from other windows; this dialog stands over its owner instead.
template <class Dialog>
class PlacedDialog : public Dialog {
  public:
    using Dialog::Dialog;

  protected:
    void showEvent(QShowEvent* event) override {
        const bool moved = this->testAttribute(Qt::WA_Moved);
        this->setAttribute(Qt::WA_Moved, true);  // keeps QDialog from placing it
        Dialog::showEvent(event);
        this->setAttribute(Qt::WA_Moved, moved);
        if (!moved) {
            PlaceOverOwner(*this);
        }
    }

  public:
    void setVisible(bool visible) override {
        if (visible && !this->isVisible()) {
            ShowPlaced(*this, [this] { Dialog::setVisible(true); });
        } else {
            Dialog::setVisible(visible);
        }
    }
};
