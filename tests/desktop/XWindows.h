// What the X server and the window manager hold of a window, read through the X protocol on a
// connection of the test's own: ownership, type, icon, class and the frame that the window
// manager put around it.
#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <QRect>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A reply of the X server, which the caller frees.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

class XWindows {
  public:
    // Connects to `display` (":12"); throws std::runtime_error when it cannot.
    explicit XWindows(const std::string& display);
    ~XWindows();
    XWindows(const XWindows&) = delete;
    // The X window of a Qt window, made if it is not yet.
    static xcb_window_t Of(const QWidget& window);
    XWindows& operator=(const XWindows&) = delete;

    // Waits until a window manager manages windows: it has framed a window of the test's own,
    // shown for the purpose; false when `limit` passes first. A window manager takes the screen
    // early in its start and may then wait for an event before it manages anything, so the wait
    // pokes the root window while it lasts.
    bool WaitUntilManaging(std::chrono::milliseconds limit);
    // The part of the screen that the window manager leaves to windows (_NET_WORKAREA), or the
    // whole screen when it names none.
    QRect WorkArea();

    // Whether the window manager has taken the window: mapped inside a frame of its own,
    // with the frame's extents set.
    bool Managed(xcb_window_t window);
    // The frame around the window, on the root window; an empty rectangle when there is none.
    QRect Frame(xcb_window_t window);
    // The window itself, without its frame, on the root window.
    QRect Inside(xcb_window_t window);
    // Asks the window manager to move the window's frame to `topLeft`, as a user dragging it.
    void MoveFrame(xcb_window_t window, QPoint topLeft);

    std::optional<xcb_window_t> TransientFor(xcb_window_t window);
    // _NET_WM_WINDOW_TYPE, as atom names, most wanted first.
    std::vector<std::string> WindowTypes(xcb_window_t window);
    // The picture of `sizePx` in _NET_WM_ICON, as ARGB32; null when the icon has none.
    QImage Icon(xcb_window_t window, int sizePx);
    // The sides of the square pictures in _NET_WM_ICON, in their order.
    std::vector<int> IconSizes(xcb_window_t window);
    // WM_CLASS: instance name, then class.
    std::vector<std::string> Class(xcb_window_t window);
    std::string Name(xcb_window_t window);  // _NET_WM_NAME
    // The client windows that the window manager has framed, whose _NET_WM_PID is `pid`.
    std::vector<xcb_window_t> WindowsOf(int pid);

  private:
    xcb_atom_t Atom(const char* name);
    std::string AtomName(xcb_atom_t atom);
    ReplyPtr<xcb_get_property_reply_t> Property(xcb_window_t window, const char* property);
    // A property of 32-bit values, or of text; empty when it is unset or of the other kind.
    std::vector<std::uint32_t> Values(xcb_window_t window, const char* property);
    std::string Text(xcb_window_t window, const char* property);
    std::vector<xcb_window_t> Children(xcb_window_t window, xcb_window_t* parent = nullptr);
    // Each picture of _NET_WM_ICON: its side and where its pixels start in the values.
    template <class Visit>
    void ForEachIconPicture(const std::vector<std::uint32_t>& values, Visit visit);
    // Waits until the server reports an event, or `slice` has passed in silence, or `deadline`
    // had passed already (Never); drops the events.
    enum class Woken { ByEvent, BySilence, Never };
    Woken AwaitEvent(std::chrono::steady_clock::time_point deadline,
                     std::chrono::milliseconds slice);

    xcb_connection_t* connection_;
    xcb_window_t root_;
};
