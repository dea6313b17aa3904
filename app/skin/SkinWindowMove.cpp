#include "SkinWindowMove.h"

#include <QWindow>

#if QUORVEL_SKIN_X11
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// On X11, Qt 6.4's QWindow::startSystemMove works out the pointer's place on the screen from its
// own idea of where the window is, which can lag behind a window manager that reparents windows
// (openbox: 0,0 after the window is first shown), so the window jumped by its offset from the
// screen's corner. The request is made here as the Extended Window Manager Hints define it
// (_NET_WM_MOVERESIZE), with the place on the screen that the caller took from the events.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Whether the window manager announces the request in _NET_SUPPORTED on the root window.
bool Supported(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, request) != atoms + count;
}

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
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t moveResize = Atom(connection, "_NET_WM_MOVERESIZE");
    if (moveResize == XCB_ATOM_NONE || !Supported(connection, root, moveResize)) return false;

    constexpr uint32_t MoveDirection = 8, LeftButton = 1, FromApplication = 1;
    const QPoint pointer = from * window->devicePixelRatio();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = moveResize;
    message.data.data32[0] = static_cast<uint32_t>(pointer.x());
    message.data.data32[1] = static_cast<uint32_t>(pointer.y());
    message.data.data32[2] = MoveDirection;
    message.data.data32[3] = LeftButton;
    message.data.data32[4] = FromApplication;
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);  // the window manager takes the pointer
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) ReleaseButton(connection, window, root, pointer);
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
