#include "DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <array>
#include <cmath>
#include <optional>

#include "FrameExtents.h"

namespace {

// Long enough for a window manager on a loaded machine to answer; a window manager answers at
// once, or not at all.
constexpr int kFrameAnswerLimitMs = 500;
// How long a window manager may take to frame a window that the program shows.
constexpr int kFramingLimitMs = 1000;
// The area that a window shown next is to stand in the middle of, kept on the window.
constexpr const char* kPlaceArea = "corvanePlaceArea";

bool OnX() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// A length of `from` pixels in `to` pixels, to the nearest one.
int Rescaled(int pixels, qreal from, qreal to) {
    return static_cast<int>(std::lround(pixels * from / to));
}

QMargins Rescaled(const QMargins& margins, qreal from, qreal to) {
    return {Rescaled(margins.left(), from, to), Rescaled(margins.top(), from, to),
            Rescaled(margins.right(), from, to), Rescaled(margins.bottom(), from, to)};
}

// The X server's pixels in the window's own (device-independent) pixels.
QMargins InWindowPixels(const QMargins& extents, const QWidget& window) {
    return Rescaled(extents, 1, window.devicePixelRatioF());
}

// Window managers frame windows by kind: dialog or not, of a fixed size or not. The frame that
// the window manager last put around a window of each kind, in the X server's pixels.
std::array<std::optional<QMargins>, 4>& FramesSeen() {
    static std::array<std::optional<QMargins>, 4> seen;
    return seen;
}

std::optional<QMargins>& FrameSeenFor(const QWidget& window) {
    const bool dialog = window.windowType() == Qt::Dialog;
    const bool fixed = window.minimumSize() == window.maximumSize();
    return FramesSeen()[(dialog ? 2 : 0) + (fixed ? 1 : 0)];
}

// The frame that the window, not yet shown, will have: the window manager's answer, or else the
// frame of the last window of its kind, or else `otherwise`.
// A window manager that has left the question unanswered once (fluxbox answers it for the
// windows it manages only) is asked no more, so that no window waits for it again.
QMargins ExpectedXFrame(QWidget& window, const QMargins& otherwise) {
    static bool unanswered = false;
    if (!unanswered) {
        if (auto answer = AskFrameExtents(window.winId(), kFrameAnswerLimitMs)) {
            return *answer;
        }
        unanswered = true;
    }
    return FrameSeenFor(window).value_or(otherwise);
}

// The frame that the window manager has put around the shown window; none when it says nothing.
QMargins ShownXFrame(QWidget& window) {
    return KnownFrameExtents(window.winId()).value_or(QMargins());
}

// Where the window's client area stands when its frame, of `extents`, is in the middle of `area`.
QPoint ClientPlace(const QWidget& window, const QRect& area, const QMargins& extents) {
    const QMargins frame = InWindowPixels(extents, window);
    const QSize outer = window.size().grownBy(frame);
    return {area.x() + (area.width() - outer.width()) / 2 + frame.left(),
            area.y() + (area.height() - outer.height()) / 2 + frame.top()};
}

// Gives the window its place as a client position (Qt sends it with static gravity, which the
// window manager keeps whatever frame it adds); QWidget::move would give the frame's position
// with a frame that Qt guesses.
void PlaceClientAt(QWidget& window, QPoint client) {
    const bool resized = window.testAttribute(Qt::WA_Resized);
    window.setGeometry(QRect(client, window.size()));
    window.setAttribute(Qt::WA_Resized, resized);
}

QMargins InXPixels(const QMargins& margins, const QWidget& window) {
    return Rescaled(margins, window.devicePixelRatioF(), 1);
}

}  // namespace

bool CompositorPlaces() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect FreeAreaOf(QWidget& window) {
    QScreen* screen = window.screen();
    if (screen == nullptr) {
        return {};
    }
    const std::optional<QRect> area = OnX() ? WindowManagerWorkArea() : std::nullopt;
    if (!area) {
        return screen->availableGeometry();
    }
    const qreal ratio = window.devicePixelRatioF();
    const QRect scaled(Rescaled(area->x(), 1, ratio), Rescaled(area->y(), 1, ratio),
                       Rescaled(area->width(), 1, ratio), Rescaled(area->height(), 1, ratio));
    const QRect free = scaled & screen->geometry();
    return free.isEmpty() ? screen->availableGeometry() : free;
}

QRect FrameOf(QWidget& window) {
    if (!OnX()) {
        return window.frameGeometry();
    }
    return window.geometry().marginsAdded(InWindowPixels(ShownXFrame(window), window));
}

void PlaceFrameInMiddleOf(QWidget& window, const QRect& area, const QMargins& likelyFrame) {
    if (!OnX()) {
        const QSize frame = window.frameGeometry().size().expandedTo(window.size());
        window.move(area.x() + (area.width() - frame.width()) / 2,
                    area.y() + (area.height() - frame.height()) / 2);
        return;
    }
    const QMargins expected = ExpectedXFrame(window, InXPixels(likelyFrame, window));
    PlaceClientAt(window, ClientPlace(window, area, expected));
    window.setProperty(kPlaceArea, area);
}

void ShowPlaced(QWidget& window, const std::function<void()>& show) {
    if (!OnX()) {
        show();
        return;
    }
    FrameWatch watch(window.winId());
    show();  // a Qt dialog is placed as it shows
    const QVariant area = window.property(kPlaceArea);
    if (!area.isValid()) {
        return;
    }
    window.setProperty(kPlaceArea, QVariant());
    // A window manager that frames the window otherwise than expected has it moved once more,
    // now that the frame is known, and windows of its kind are expected to have that frame.
    if (auto frame = watch.WaitForFrame(kFramingLimitMs)) {
        FrameSeenFor(window) = *frame;
        const QPoint client = ClientPlace(window, area.toRect(), *frame);
        if (client != window.geometry().topLeft()) {
            PlaceClientAt(window, client);
        }
    }
}

// A dialog is likely framed as the window it belongs to.
void PlaceInMiddleOfOwner(QWidget& dialog, QWidget& owner) {
    const QRect frame = FrameOf(owner);
    const QRect client = owner.geometry();
    PlaceFrameInMiddleOf(
        dialog, frame,
        QMargins(client.left() - frame.left(), client.top() - frame.top(),
                 frame.right() - client.right(), frame.bottom() - client.bottom()));
}

void PlaceOverOwner(QWidget& dialog) {
    QWidget* owner = dialog.parentWidget();
    if (owner != nullptr && !CompositorPlaces()) {
        PlaceInMiddleOfOwner(dialog, *owner->window());
    }
}
