// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11FullScreenWatch.h"

#include "platform/x11/XcbSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

// Keeps a description of the active window and emits activeWindowChanged() when that description
// differs from the last one. Nothing runs until watch() has looked up the atoms, subscribed to the
// root window and installed the event filter. From then on native events carry no data into the
// object: they only start a zero-interval timer, whose timeout runs refresh() to ask the server
// anew. refresh() and the filter share m_followed, which one sets and the other compares event
// windows with.
X11FullScreenWatch::X11FullScreenWatch(QObject *parent)
    : FullScreenWatch(parent), m_connection(xcbConnection())
{
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &X11FullScreenWatch::refresh);
}

// A second call returns at once, so the filter is installed one time. Without a connection nothing
// is set up and m_active keeps its default.
void X11FullScreenWatch::watch()
{
    if (m_watching || !m_connection)
        return;
    m_watching = true;
    m_root = xcbRoot(m_connection);
    m_activeAtom = xcbAtom(m_connection, "_NET_ACTIVE_WINDOW");
    m_stateAtom = xcbAtom(m_connection, "_NET_WM_STATE");
    m_fullScreenAtom = xcbAtom(m_connection, "_NET_WM_STATE_FULLSCREEN");
    m_hiddenAtom = xcbAtom(m_connection, "_NET_WM_STATE_HIDDEN");
    m_typeAtom = xcbAtom(m_connection, "_NET_WM_WINDOW_TYPE");
    m_desktopTypeAtom = xcbAtom(m_connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
    m_dockTypeAtom = xcbAtom(m_connection, "_NET_WM_WINDOW_TYPE_DOCK");
    // Subscribed before the first refresh(), so a window activated after that read still brings an
    // event.
    xcbAddEventMask(m_connection, m_root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    QCoreApplication::instance()->installNativeEventFilter(this);
    refresh();
}

X11FullScreenWatch::~X11FullScreenWatch()
{
    // m_watching tells whether the filter was installed; the application object may already be
    // gone at shutdown.
    if (m_watching && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11FullScreenWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client. Window managers send ConfigureNotify that
    // way, so it is masked off: 0x96 becomes 0x16, which is XCB_CONFIGURE_NOTIFY.
    switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if ((property->window == m_root && property->atom == m_activeAtom)
            || (property->window == m_followed
                && (property->atom == m_stateAtom || property->atom == m_typeAtom)))
            m_refresh.start();
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        if (reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window == m_followed)
            m_refresh.start();
        break;
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == m_followed)
            m_refresh.start();
        break;
    default:
        break;
    }
    return false; // Qt handles every event as before
}

void X11FullScreenWatch::refresh()
{
    const QList<quint32> active
        = xcbProperty32(m_connection, m_root, m_activeAtom, XCB_ATOM_WINDOW, 1);
    const xcb_window_t window = active.isEmpty() ? xcb_window_t(XCB_WINDOW_NONE) : active.first();
    ActiveWindow now = describe(window);
    // Events still arriving from a window followed earlier no longer match m_followed, so the
    // filter passes over them.
    if (window != m_followed) {
        m_followed = window;
        // Its state and size changes from now on; the program's own windows
        // keep the events Qt chose for them.
        if (window != XCB_WINDOW_NONE && !now.ours)
            xcbAddEventMask(m_connection, window,
                            XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    }
    // A burst that ends where it began emits no signal.
    if (now == m_active)
        return;
    m_active = now;
    Q_EMIT activeWindowChanged();
}

// Each property is read with a round trip to the server. With no window, or null bounds, the
// default description is returned, before exists is set.
ActiveWindow X11FullScreenWatch::describe(xcb_window_t window) const
{
    ActiveWindow described;
    if (window == XCB_WINDOW_NONE)
        return described;
    described.bounds = xcbWindowBounds(m_connection, window, m_root);
    if (described.bounds.isNull())
        return described; // gone already
    described.exists = true;
    const QList<quint32> states = xcbProperty32(m_connection, window, m_stateAtom, XCB_ATOM_ATOM);
    described.fullScreen = states.contains(m_fullScreenAtom);
    described.minimized = states.contains(m_hiddenAtom);
    const QList<quint32> types = xcbProperty32(m_connection, window, m_typeAtom, XCB_ATOM_ATOM);
    described.desktopOrPanel = types.contains(m_desktopTypeAtom) || types.contains(m_dockTypeAtom);
    // handle() is tested first because winId() would create a native window for a QWindow that has
    // none yet.
    for (const QWindow *own : QGuiApplication::allWindows())
        if (own->handle() && own->winId() == window)
            described.ours = true;
    return described;
}
