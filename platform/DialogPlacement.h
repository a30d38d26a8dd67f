// Where the layer's dialog windows (modal forms, message boxes, file dialogs) stand. Each is
// transient for the window it belongs to; on a desktop the window manager then places it in the
// middle of that window's frame, knowing the frames, which the program learns only once a window
// is shown. Where no window manager places windows (the offscreen platform), the layer places
// them there itself. Used inside the layer only.
#pragma once

#include <QRect>
#include <QShowEvent>
#include <QWidget>

// Whether a window manager or compositor places the program's windows: on X and on Wayland.
bool WindowManagerPlaces();

// Moves the window so that its frame's middle is the middle of `area`.
void PlaceFrameInMiddleOf(QWidget& window, const QRect& area);

// Where no window manager places it: the dialog in the middle of its owner's frame.
void PlaceOverOwner(QWidget& dialog);

// A Qt dialog (a message box, a file dialog) placed as the layer's dialogs are. Qt's own
// placement guesses the frames from other windows and moves the dialog, which tells the window
// manager that the program chose the place; this dialog leaves it unmoved where a window manager
// places it.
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
};
