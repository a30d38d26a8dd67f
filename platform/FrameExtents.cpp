#include "FrameExtents.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// A connection to the display that the program shows its windows on (DISPLAY). Qt's own
// connection hands every event to Qt, which the wait for the window manager's answer needs.
class XConnection {
  public:
    XConnection() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XConnection() { xcb_disconnect(connection_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool Broken() const { return xcb_connection_has_error(connection_) != 0; }
    xcb_connection_t* operator*() const { return connection_; }

    xcb_atom_t Atom(const char* name) const {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The 32-bit values of a property; empty when it is unset, of another kind, or the window
    // is gone.
    std::vector<std::uint32_t> Values(xcb_window_t window, xcb_atom_t property) const {
        constexpr std::uint32_t kLongest = 4096;  // in 32-bit units
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, property, XCB_ATOM_ANY, 0, kLongest),
            nullptr));
        if (reply == nullptr || reply->format != 32) {
            return {};
        }
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

  private:
    xcb_connection_t* connection_;
};

// Left, right, top and bottom, as _NET_FRAME_EXTENTS holds them. A frame wider than any screen
// is no frame that a window manager draws.
std::optional<QMargins> Extents(const XConnection& x, xcb_window_t window) {
    constexpr std::uint32_t kWidest = 1u << 15;
    const auto values = x.Values(window, x.Atom("_NET_FRAME_EXTENTS"));
    if (values.size() != 4 || std::any_of(values.begin(), values.end(),
                                          [](std::uint32_t value) { return value > kWidest; })) {
        return std::nullopt;
    }
    return QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]),
                    static_cast<int>(values[1]), static_cast<int>(values[3]));
}

xcb_window_t RootOf(const XConnection& x, xcb_window_t window) {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(*x, xcb_get_geometry(*x, window), nullptr));
    return geometry != nullptr ? geometry->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

bool Supports(const XConnection& x, xcb_window_t root, xcb_atom_t request) {
    const auto supported = x.Values(root, x.Atom("_NET_SUPPORTED"));
    return std::find(supported.begin(), supported.end(), request) != supported.end();
}

void SendRequest(const XConnection& x, xcb_window_t root, xcb_window_t window, xcb_atom_t request) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(*x, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

// Whether the server reported the change of `property` on `window` before `deadline`.
bool PropertyChangedBefore(const XConnection& x, xcb_window_t window, xcb_atom_t property,
                           std::chrono::steady_clock::time_point deadline) {
    while (!x.Broken()) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(*x)) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const bool answer = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                change->window == window && change->atom == property &&
                                change->state == XCB_PROPERTY_NEW_VALUE;
            std::free(event);
            if (answer) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd readable{xcb_get_file_descriptor(*x), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
    return false;
}

// Heard of on this connection only, and only while it lasts.
void HearPropertyChanges(const XConnection& x, xcb_window_t window) {
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(*x, window, XCB_CW_EVENT_MASK, &mask);
}

}  // namespace

struct FrameWatch::Connection {
    XConnection x;
};

FrameWatch::FrameWatch(WId window)
    : connection_(std::make_unique<Connection>()), window_(static_cast<xcb_window_t>(window)) {
    const XConnection& x = connection_->x;
    const xcb_window_t root = x.Broken() ? xcb_window_t{XCB_WINDOW_NONE} : RootOf(x, window_);
    if (root == XCB_WINDOW_NONE || !Supports(x, root, x.Atom("_NET_FRAME_EXTENTS"))) {
        connection_.reset();
        return;
    }
    HearPropertyChanges(x, window_);
    xcb_flush(*x);
}

FrameWatch::~FrameWatch() = default;

std::optional<QMargins> FrameWatch::WaitForFrame(int limitMs) {
    if (connection_ == nullptr) {
        return std::nullopt;
    }
    const XConnection& x = connection_->x;
    // The window manager marks the window as shown (WM_STATE) once it has framed it, after it
    // has set the frame's extents; the extents that it set before, in answer to a question,
    // may be of a window that it did not yet know in full.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    if (!PropertyChangedBefore(x, window_, x.Atom("WM_STATE"), deadline)) {
        return std::nullopt;
    }
    return Extents(x, window_);
}

std::optional<QRect> WindowManagerWorkArea() {
    constexpr std::uint32_t kWidest = 1u << 15;
    const XConnection x;
    if (x.Broken()) {
        return std::nullopt;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(*x)).data->root;
    const auto area = x.Values(root, x.Atom("_NET_WORKAREA"));
    if (area.size() < 4 || std::any_of(area.begin(), area.begin() + 4,
                                       [](std::uint32_t value) { return value > kWidest; })) {
        return std::nullopt;
    }
    return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                 static_cast<int>(area[3]));
}

std::optional<QMargins> KnownFrameExtents(WId window) {
    const XConnection x;
    if (x.Broken()) {
        return std::nullopt;
    }
    return Extents(x, static_cast<xcb_window_t>(window));
}

std::optional<QMargins> AskFrameExtents(WId window, int limitMs) {
    const XConnection x;
    const auto id = static_cast<xcb_window_t>(window);
    const xcb_window_t root = x.Broken() ? xcb_window_t{XCB_WINDOW_NONE} : RootOf(x, id);
    if (root == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    const xcb_atom_t request = x.Atom("_NET_REQUEST_FRAME_EXTENTS");
    if (!Supports(x, root, request)) {
        return std::nullopt;
    }
    HearPropertyChanges(x, id);
    SendRequest(x, root, id, request);
    xcb_flush(*x);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    if (!PropertyChangedBefore(x, id, x.Atom("_NET_FRAME_EXTENTS"), deadline)) {
        return std::nullopt;
    }
    return Extents(x, id);
}
