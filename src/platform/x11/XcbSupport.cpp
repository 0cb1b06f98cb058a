// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbSupport.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The xcb library allocates each reply with malloc and leaves it to the caller, so it must go back
// through free; delete would be undefined behaviour.
struct FreeReply {
    void operator()(void *reply) const { free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

xcb_connection_t *xcbConnection()
{
    // qGuiApp is null until the application object exists, and nativeInterface gives null on any
    // platform plugin other than X11. Both cases end as a null connection, which callers must
    // test.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t xcbRoot(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t xcbAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 (only_if_exists) makes the server create an unknown name, so XCB_ATOM_NONE here means
    // that the request failed. Each call waits for a round trip.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QList<quint32> xcbProperty32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                             xcb_atom_t type, quint32 limit)
{
    // The first 0 keeps the property after the read; the one before limit starts at its beginning.
    // The protocol counts limit in 32-bit units, so 64 allows 256 bytes.
    return xcbProperty32Reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, limit), type);
}

QList<quint32> xcbProperty32Reply(xcb_connection_t *connection, xcb_get_property_cookie_t request,
                                  xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, request, nullptr));
    // A missing property still gets a reply, with format 0 and type none. One of another type
    // comes back with its real type and no values, so these tests catch both.
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes give 3 values. They are copied into the list before the
    // reply that holds them is freed.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return QList<quint32>(values, values + count);
}

QRect xcbWindowBounds(xcb_connection_t *connection, xcb_window_t window, xcb_window_t root)
{
    // Both requests go out before the first wait, so the two answers cost one round trip.
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(connection, window);
    const xcb_translate_coordinates_cookie_t place
        = xcb_translate_coordinates(connection, window, root, 0, 0);
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, size, nullptr));
    const Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, place, nullptr));
    if (!geometry || !origin)
        return {};
    // The geometry's own x and y are relative to the parent window, so the position comes from
    // translating the window's (0, 0) to root coordinates.
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

bool xcbAddEventMask(xcb_connection_t *connection, xcb_window_t window, quint32 mask)
{
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes)
        return false;
    // Setting a mask replaces this client's whole selection, so the bits already held are merged
    // in: 0x400000 held and 0x20000 asked for give 0x420000. When nothing is new, no request is
    // sent.
    const quint32 wanted = attributes->your_event_mask | mask;
    if (wanted != attributes->your_event_mask) {
        // Checked: the window may go in between, and Qt would print the error.
        xcb_generic_error_t *error = xcb_request_check(
            connection,
            xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &wanted));
        free(error);
    }
    return true;
}
