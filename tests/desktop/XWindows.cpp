/*
 * Reads and drives an X server over one xcb connection to answer the desktop test's questions:
 * which windows a window manager has framed, where their frames stand, and what transient owner,
 * type, class, name and icon they carry. Property reads go through Property, then through Values
 * or Text by format, each a blocking round trip. Frame queries walk the parent chain up to the
 * root. WaitUntilManaging and MoveFrame send requests that change the server's state, and each
 * flushes them.
 */
#include "XWindows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "Wait.h"

namespace {

// Every property read asks for this length, so one reply holds the whole value. ForEachIconPicture
// also rejects sides above it, which keeps width * height within 2^40.
constexpr std::uint32_t kWholeProperty = 1u << 20;  // in 32-bit units: more than any icon

}  // namespace

XWindows::XWindows(const std::string& display)
    : connection_(xcb_connect(display.c_str(), nullptr)) {
    // A failed connection is still an object that needs xcb_disconnect, and the destructor does
    // not run when the constructor throws, so it is freed here first.
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot connect to the X server " + display);
    }
    // Takes the root of the setup's first screen.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

xcb_window_t XWindows::Of(const QWidget& window) {
    // On Qt's xcb platform winId() is the X window's id; it also makes the widget native if it was
    // not.
    return static_cast<xcb_window_t>(window.winId());
}

XWindows::~XWindows() {
    xcb_disconnect(connection_);
}

// Interns with only_if_exists set to 0, so an unknown name becomes a new atom; NONE comes back
// only when the request itself fails.
xcb_atom_t XWindows::Atom(const char* name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(strlen(name)), name), nullptr));
    return reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// An empty name stands for a failed lookup. The reply's name carries no terminating NUL, hence the
// explicit length.
std::string XWindows::AtomName(xcb_atom_t atom) {
    const ReplyPtr<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    if (reply == nullptr) {
        return {};
    }
    return {xcb_get_atom_name_name(reply.get()),
            static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))};
}

// Reads from offset 0, of any type, without deleting, so the property stays in place. A missing
// property still yields a reply, with format 0 and no value.
ReplyPtr<xcb_get_property_reply_t> XWindows::Property(xcb_window_t window, const char* property) {
    return ReplyPtr<xcb_get_property_reply_t>(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, Atom(property),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, kWholeProperty),
                               nullptr));
}

std::vector<std::uint32_t> XWindows::Values(xcb_window_t window, const char* property) {
    const auto reply = Property(window, property);
    // A missing property, or one of another format, gives an empty vector, which callers take as
    // absent.
    if (reply == nullptr || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is counted in bytes, so dividing by 4 gives the number of 32-bit items.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::string XWindows::Text(xcb_window_t window, const char* property) {
    const auto reply = Property(window, property);
    // Accepts any 8-bit property; the result may hold embedded NULs, as WM_CLASS does.
    if (reply == nullptr || reply->format != 8) {
        return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

std::vector<xcb_window_t> XWindows::Children(xcb_window_t window, xcb_window_t* parent) {
    const ReplyPtr<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (reply == nullptr) {
        return {};
    }
    // The parent is written only when the query succeeds; on failure the caller's value stays,
    // which is why Frame starts it at NONE.
    if (parent != nullptr) {
        *parent = reply->parent;
    }
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
}

XWindows::Woken XWindows::AwaitEvent(std::chrono::steady_clock::time_point deadline,
                                     std::chrono::milliseconds slice) {
    // Returns Never without waiting once the deadline has passed. Otherwise it waits at most
    // `slice` and never past the deadline; for example, with 40 ms left and a slice of 100 ms it
    // waits at most 40 ms.
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
        return Woken::Never;
    }
    const bool heard =
        ReadableBefore(xcb_get_file_descriptor(connection_), std::min(deadline, now + slice));
    // Every queued event is freed unread, because only whether something arrived matters to the
    // caller.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        std::free(event);
    }
    return heard ? Woken::ByEvent : Woken::BySilence;
}

bool XWindows::WaitUntilManaging(std::chrono::milliseconds limit) {
    // How long the wait lets the window manager be silent before it pokes the root window
    // (a change of a property of its own there, which the window manager hears of).
    constexpr std::chrono::milliseconds kPokeAfter(100);
    // A throwaway 64x48 window on the root. Once the window manager frames it and sets
    // _NET_FRAME_EXTENTS, Managed turns true.
    const xcb_window_t probe = xcb_generate_id(connection_);
    // The wait wakes as the window manager frames the probe and marks it.
    const std::uint32_t heard = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 64, 48, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &heard);
    xcb_map_window(connection_, probe);
    const xcb_atom_t poke = Atom("CORVANE_TEST_POKE");
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool managed = false;
    // Managed is checked before each wait, so a probe that is framed at once ends the loop without
    // waiting.
    while (!(managed = Managed(probe))) {
        const Woken woken = AwaitEvent(deadline, kPokeAfter);
        if (woken == Woken::Never) {
            break;
        }
        // Only a silent slice pokes the root. An event means something changed, so the loop
        // rechecks at once.
        if (woken == Woken::BySilence) {
            // Replaces the property with zero CARDINAL items, so each poke is a change without
            // data.
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, poke, XCB_ATOM_CARDINAL,
                                32, 0, nullptr);
            xcb_flush(connection_);
        }
    }
    // The poke property and the probe are removed whether or not the wait succeeded.
    xcb_delete_property(connection_, root_, poke);
    xcb_destroy_window(connection_, probe);
    xcb_flush(connection_);
    return managed;
}

QRect XWindows::WorkArea() {
    const auto area = Values(root_, "_NET_WORKAREA");
    // _NET_WORKAREA lists x, y, width and height for each desktop; only the first four values are
    // used. Without it the whole root size is returned, or an empty rectangle when that query
    // fails too.
    if (area.size() >= 4) {
        return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
    }
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr));
    return geometry != nullptr ? QRect(0, 0, geometry->width, geometry->height) : QRect();
}

QRect XWindows::Frame(xcb_window_t window) {
    xcb_window_t parent = XCB_WINDOW_NONE;
    xcb_window_t frame = window;
    Children(frame, &parent);
    // A window whose parent is already the root, or whose tree cannot be read, has no frame and
    // gives an empty rectangle.
    if (parent == root_ || parent == XCB_WINDOW_NONE) {
        return {};
    }
    // Climbs to the root's direct child, which is the outermost frame. For example, client,
    // decoration, frame, root stops at the frame after two steps.
    while (parent != root_ && parent != XCB_WINDOW_NONE) {
        frame = parent;
        Children(frame, &parent);
    }
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, frame), nullptr));
    if (geometry == nullptr) {
        return {};
    }
    // Geometry's width and height exclude the border, so twice the border is added. Its x and y,
    // relative to the root, are the border's outer corner.
    const int border = geometry->border_width;
    return {geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border};
}

QRect XWindows::Inside(xcb_window_t window) {
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    const ReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (geometry == nullptr || origin == nullptr) {
        return {};
    }
    // The client's own size at its inside top-left corner in root coordinates, which ShowAndMove
    // compares with the widget's geometry().
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

// _NET_MOVERESIZE_WINDOW with north-west gravity places the frame's outer corner; the source
// "pager" marks the move as the user's, which a window manager carries out as asked.
void XWindows::MoveFrame(xcb_window_t window, QPoint topLeft) {
    constexpr std::uint32_t kNorthWestGravity = 1;
    // Bits 8 and 9 say that x and y are given; the width and height items stay zero and are
    // ignored.
    constexpr std::uint32_t kXAndY = (1u << 8) | (1u << 9);
    constexpr std::uint32_t kFromUser = 2u << 12;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("_NET_MOVERESIZE_WINDOW");
    // For example, 1 | 0x300 | 0x2000 gives 0x2301.
    message.data.data32[0] = kNorthWestGravity | kXAndY | kFromUser;
    message.data.data32[1] = static_cast<std::uint32_t>(topLeft.x());
    message.data.data32[2] = static_cast<std::uint32_t>(topLeft.y());
    // Sent to the root with the substructure masks, so the window manager receives the request
    // rather than the window itself.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

bool XWindows::Managed(xcb_window_t window) {
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // Viewable, inside a frame and carrying _NET_FRAME_EXTENTS: all three must hold. An unmapped
    // or unframed window fails even if the property is still set.
    return attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
           !Frame(window).isEmpty() && !Values(window, "_NET_FRAME_EXTENTS").empty();
}

std::optional<xcb_window_t> XWindows::TransientFor(xcb_window_t window) {
    const auto values = Values(window, "WM_TRANSIENT_FOR");
    // An absent property gives nullopt; otherwise the first 32-bit item is taken as the owner
    // window.
    if (values.empty()) {
        return std::nullopt;
    }
    return values.front();
}

std::vector<std::string> XWindows::WindowTypes(xcb_window_t window) {
    std::vector<std::string> names;
    // Keeps the window's own order, in which EWMH puts the preferred type first; that is why the
    // test checks front().
    for (const std::uint32_t atom : Values(window, "_NET_WM_WINDOW_TYPE")) {
        names.push_back(AtomName(atom));
    }
    return names;
}

// _NET_WM_ICON holds pictures one after the other: width, height, then the pixels row by row,
// each as ARGB.
template <class Visit>
void XWindows::ForEachIconPicture(const std::vector<std::uint32_t>& values, Visit visit) {
    // The condition ensures width and height can be read. A picture that runs past the end stops
    // the walk, keeping the pictures already visited.
    for (std::size_t at = 0; at + 2 <= values.size();) {
        const std::size_t width = values[at];
        const std::size_t height = values[at + 1];
        if (width > kWholeProperty || height > kWholeProperty ||
            at + 2 + width * height > values.size()) {
            return;
        }
        // Non-square pictures are stepped over without a visit. For example, {2, 2, p0..p3, 1, 1,
        // q0} visits side 2 at index 2, then side 1 at index 8.
        if (width == height) {
            visit(static_cast<int>(width), at + 2);
        }
        at += 2 + width * height;
    }
}

QImage XWindows::Icon(xcb_window_t window, int sizePx) {
    const auto values = Values(window, "_NET_WM_ICON");
    QImage image;
    ForEachIconPicture(values, [&](int side, std::size_t pixels) {
        // The first picture of the asked side wins and later ones of that side are skipped; a
        // missing side gives a null image.
        if (side != sizePx || !image.isNull()) {
            return;
        }
        image = QImage(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Each item is a non-premultiplied ARGB word, which setPixel on an ARGB32 image
                // takes as it is.
                image.setPixel(x, y, values[pixels + static_cast<std::size_t>(y * side + x)]);
            }
        }
    });
    return image;
}

std::vector<int> XWindows::IconSizes(xcb_window_t window) {
    std::vector<int> sizes;
    // Gives the sides in property order with duplicates kept and non-square pictures left out; the
    // test compares the list exactly.
    ForEachIconPicture(Values(window, "_NET_WM_ICON"),
                       [&](int side, std::size_t) { sizes.push_back(side); });
    return sizes;
}

std::vector<std::string> XWindows::Class(xcb_window_t window) {
    std::vector<std::string> names;
    const std::string text = Text(window, "WM_CLASS");
    // WM_CLASS holds the instance, then the class, each NUL-terminated. For example,
    // "corvane\0Corvane\0" splits into {"corvane", "Corvane"}; a text that lacks the final NUL
    // still yields its last part, and an empty text yields none.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string XWindows::Name(xcb_window_t window) {
    // Reads only _NET_WM_NAME, so a window that sets just WM_NAME has an empty name here.
    return Text(window, "_NET_WM_NAME");
}

// The window manager marks each window it manages with WM_STATE, on the client window inside
// its frame.
std::vector<xcb_window_t> XWindows::WindowsOf(int pid) {
    std::vector<xcb_window_t> found;
    std::vector<xcb_window_t> level = Children(root_);
    // Searches breadth first across three levels: the root's children, grandchildren and
    // great-grandchildren. That reaches a client at most two windows deep inside a top-level
    // frame.
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (const xcb_window_t window : level) {
            const auto owner = Values(window, "_NET_WM_PID");
            // WM_STATE picks managed client windows, and _NET_WM_PID ties them to the process; the
            // pid is compared as the first 32-bit item.
            if (!Values(window, "WM_STATE").empty() && !owner.empty() &&
                owner.front() == static_cast<std::uint32_t>(pid)) {
                found.push_back(window);
            }
            const auto children = Children(window);
            next.insert(next.end(), children.begin(), children.end());
        }
        level = std::move(next);
    }
    return found;
}
