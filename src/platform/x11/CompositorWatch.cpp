// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/CompositorWatch.h"

#include "foundation/Logging.h"
#include "platform/x11/XcbSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

// Tells whether an X11 compositing manager is running and signals when that changes. The
// constructor takes a first reading of the owner of the manager's selection, then asks XFixes for
// events about that selection and installs a native event filter. The filter calls check(), which
// reads the owner again and emits only on a real change.
CompositorWatch::CompositorWatch(QObject *parent) : QObject(parent)
{
    // Other platforms (Wayland, offscreen) always composite or never show black.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_connection = xcbConnection();
    if (!m_connection)
        return;
    // The compositing manager of screen n owns the selection _NET_WM_CM_Sn.
    m_selection = xcbAtom(m_connection, "_NET_WM_CM_S0");
    // Read before the XFixes test, so the state is known even where later changes cannot be
    // followed.
    m_compositing = queryCompositing();
    const xcb_query_extension_reply_t *fixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (m_selection == XCB_ATOM_NONE || !fixes || !fixes->present) {
        qCWarning(lcDesktop) << "the X server has no XFixes: a compositor that starts or stops"
                                " later is not noticed";
        return;
    }
    // The version must be asked before any other XFixes request.
    free(xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 1, 0),
                                        nullptr));
    // The server assigns event numbers at run time, so the extension's base is kept to recognise
    // its events. It also tells the destructor that a filter was installed.
    m_fixesEvents = fixes->first_event;
    xcb_xfixes_select_selection_input(m_connection, xcbRoot(m_connection), m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(m_connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

CompositorWatch::~CompositorWatch()
{
    if (m_fixesEvents && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CompositorWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client, so it is masked off: 215 and 87 are
    // the same event type.
    if ((event->response_type & ~0x80) != m_fixesEvents + XCB_XFIXES_SELECTION_NOTIFY)
        return false;
    const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
    if (notify->selection == m_selection)
        check();
    // The event is only observed; false lets Qt and other filters handle it too.
    return false;
}

// A change of owner from one manager to another leaves the answer the same and emits nothing.
void CompositorWatch::check()
{
    const bool now = queryCompositing();
    if (now == m_compositing)
        return;
    m_compositing = now;
    Q_EMIT compositingChanged(now);
}

// Waits for the server's reply. Without a connection or selection the answer is true, while a
// failed request counts as no owner.
bool CompositorWatch::queryCompositing() const
{
    if (!m_connection || m_selection == XCB_ATOM_NONE)
        return true;
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    free(owner);
    return owned;
}
