#include "SkinWindowMove.h"

#include <QWindow>

#if QUORVEL_SKIN_X11
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// On X11, Qt 6.4's QWindow::startSystemMove works out the pointer's place on the screen from its
// own idea of where the window is, which can lag behind a window manager that reparents windows
// (openbox: 0,0 after the window is first shown), so the window jumped by its offset from the
// screen's corner. The request is made here as the Extended Window Manager Hints define it
// (_NET_WM_MOVERESIZE, through libxcb-ewmh), with the place on the screen that the caller took
// from the events.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

constexpr int ScreenNumber = 0;  // the first screen's root, the one Qt's windows live on

// The Extended Window Manager Hints' atoms on a connection, for as long as this lives.
class Ewmh {
public:
    explicit Ewmh(xcb_connection_t* connection)
        : ready_(xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection, &ewmh_), nullptr) != 0) {
    }
    ~Ewmh() {
        if (ready_) xcb_ewmh_connection_wipe(&ewmh_);  // a failed set-up frees what it took itself
    }
    Ewmh(const Ewmh&) = delete;
    Ewmh& operator=(const Ewmh&) = delete;

    xcb_ewmh_connection_t* Get() { return ready_ ? &ewmh_ : nullptr; }

    // Whether the window manager announces request in _NET_SUPPORTED.
    bool Supports(xcb_atom_t request) {
        xcb_ewmh_get_atoms_reply_t supported;
        if (!xcb_ewmh_get_supported_reply(&ewmh_, xcb_ewmh_get_supported(&ewmh_, ScreenNumber), &supported,
                                          nullptr))
            return false;
        const bool found = std::find(supported.atoms, supported.atoms + supported.atoms_len, request) !=
                           supported.atoms + supported.atoms_len;
        xcb_ewmh_get_atoms_reply_wipe(&supported);
        return found;
    }

private:
    xcb_ewmh_connection_t ewmh_{};
    bool ready_;
};

// The button's release now goes to the window manager, which ends the move with it; Qt would wait
// for it for ever, keeping the mouse grabbed by the title bar (no hover, no hints) until the next
// click. The window sends the release to itself, so Qt sees the button let go as the move begins.
void ReleaseButton(xcb_connection_t* connection, QWindow* window, xcb_window_t root, QPoint pointer) {
    const QPoint inWindow = pointer - window->position() * window->devicePixelRatio();
    xcb_button_release_event_t release{};
    release.response_type = XCB_BUTTON_RELEASE;
    release.detail = XCB_BUTTON_INDEX_1;
    release.time = XCB_CURRENT_TIME;
    release.root = root;
    release.event = static_cast<xcb_window_t>(window->winId());
    release.root_x = static_cast<int16_t>(pointer.x());
    release.root_y = static_cast<int16_t>(pointer.y());
    release.event_x = static_cast<int16_t>(inWindow.x());
    release.event_y = static_cast<int16_t>(inWindow.y());
    release.state = XCB_BUTTON_MASK_1;
    release.same_screen = 1;
    xcb_send_event(connection, 0, release.event, XCB_EVENT_MASK_BUTTON_RELEASE,
                   reinterpret_cast<const char*>(&release));
}

// The X server connection where the platform is X11 (offscreen may answer as X11 too), else null.
xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    return x11->connection();
}

QPoint OriginOnX11(xcb_connection_t* connection, QWindow* window) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, FreeReply> reply(xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window->winId()), root, 0, 0),
        nullptr));
    if (!reply) return window->position();
    return QPoint(reply->dst_x, reply->dst_y) / window->devicePixelRatio();
}

bool StartOnX11(xcb_connection_t* connection, QWindow* window, QPoint from) {
    Ewmh ewmh(connection);
    if (!ewmh.Get() || !ewmh.Supports(ewmh.Get()->_NET_WM_MOVERESIZE)) return false;

    const QPoint pointer = from * window->devicePixelRatio();
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);  // the window manager takes the pointer
    xcb_ewmh_request_wm_moveresize(ewmh.Get(), ScreenNumber, static_cast<xcb_window_t>(window->winId()),
                                   static_cast<uint32_t>(pointer.x()), static_cast<uint32_t>(pointer.y()),
                                   XCB_EWMH_WM_MOVERESIZE_MOVE, XCB_BUTTON_INDEX_1,
                                   XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        ReleaseButton(connection, window, ewmh.Get()->screens[ScreenNumber]->root, pointer);
    xcb_flush(connection);
    return true;
}

}  // namespace
#endif

bool SkinWindowMove::Start(QWindow* window, QPoint from) {
#if QUORVEL_SKIN_X11
    if (xcb_connection_t* connection = X11Connection()) return StartOnX11(connection, window, from);
#else
    Q_UNUSED(from);  // the platform takes the place of the last press itself
#endif
    return window->startSystemMove();
}

QPoint SkinWindowMove::ScreenOrigin(QWindow* window) {
#if QUORVEL_SKIN_X11
    if (xcb_connection_t* connection = X11Connection()) return OriginOnX11(connection, window);
#endif
    return window->mapToGlobal(QPoint(0, 0));
}
