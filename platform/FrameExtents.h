// The frame that an X window manager puts around a top-level window (_NET_FRAME_EXTENTS), read
// from the X server on a connection of the layer's own, so that the layer can place a window's
// frame exactly before the window is shown. Used inside the layer only.
#pragma once

#include <QMargins>
#include <QRect>
#include <QWindow>
#include <cstdint>
#include <memory>
#include <optional>

// The frame that the window manager has put around the window, or has said it would put around
// it, in the X server's pixels; nullopt when the window manager has said nothing of it.
std::optional<QMargins> KnownFrameExtents(WId window);

// Asks the window manager for the frame that it would put around the window, not yet shown
// (_NET_REQUEST_FRAME_EXTENTS), and waits for the answer for at most `limitMs`; nullopt when the
// window manager takes no such request, or gives no answer in time.
std::optional<QMargins> AskFrameExtents(WId window, int limitMs);

// The part of the screen that the window manager leaves to windows (_NET_WORKAREA), in the X
// server's pixels; nullopt when it names none.
std::optional<QRect> WindowManagerWorkArea();

// Watches, from before a window is shown, for the frame that the window manager sets around it
// as it takes the window.
class FrameWatch {
  public:
    explicit FrameWatch(WId window);
    ~FrameWatch();
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    // Waits, once the window is shown, for the window manager to take it in its frame, for at
    // most `limitMs`; the frame then, or nullopt when it takes none in time or names no frames
    // (_NET_FRAME_EXTENTS).
    std::optional<QMargins> WaitForFrame(int limitMs);

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    std::uint32_t window_;  // the X window
};
