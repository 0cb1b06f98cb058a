// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11OverlaySurface.h"

#include "core/scene/RegionBands.h"
#include "core/settings/MonitorWorkArea.h"
#include "core/spectrum/OverlayYield.h"
#include "foundation/Logging.h"
#include "foundation/ReleaseFreeMemory.h"
#include "platform/x11/CompositorWatch.h"
#include "platform/x11/XcbImagePresenter.h"
#include "platform/x11/XcbSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int MaxExposedPieces = 8;

// The child of the root window that holds `window`: the window manager's
// frame, or the window itself when nothing reparented it.
xcb_window_t topLevelOf(xcb_connection_t *connection, xcb_window_t window, xcb_window_t root)
{
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
        xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == root)
            return window;
        window = parent;
    }
    return XCB_WINDOW_NONE;
}

// Windows of ours that the overlay must not cover: visible top-level ones,
// less the overlay and the tray icon (bypass windows that are no popups: the
// icon lives inside the panel that hosts it).
QList<QWindow *> ownWindows(const QWindow *overlay)
{
    QList<QWindow *> own;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window == overlay || !window->isVisible() || !window->handle())
            continue;
        const Qt::WindowType type = window->type();
        if (window->flags().testFlag(Qt::X11BypassWindowManagerHint) && type != Qt::Popup
            && type != Qt::ToolTip)
            continue;
        own.append(window);
    }
    return own;
}

// Panel struts of the managed windows (of every child of the root without a
// window manager). The requests go out together: one wait for all replies.
QList<PanelStrut> readStruts(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t clientList)
{
    QList<quint32> windows = xcbProperty32(connection, root, clientList, XCB_ATOM_WINDOW, 65536);
    if (windows.isEmpty()) {
        if (xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr)) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            windows = QList<quint32>(children, children + xcb_query_tree_children_length(tree));
            free(tree);
        }
    }
    const xcb_atom_t partial = xcbAtom(connection, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t whole = xcbAtom(connection, "_NET_WM_STRUT");
    struct Asked {
        xcb_get_property_cookie_t partial, whole;
    };
    QList<Asked> asked;
    asked.reserve(windows.size());
    for (quint32 window : windows)
        asked.append({xcb_get_property(connection, 0, window, partial, XCB_ATOM_CARDINAL, 0, 12),
                      xcb_get_property(connection, 0, window, whole, XCB_ATOM_CARDINAL, 0, 4)});
    QList<PanelStrut> struts;
    for (const Asked &request : asked) {
        // The partial form wins; both replies are taken so none is left waiting.
        const QList<quint32> partialValues
            = xcbProperty32Reply(connection, request.partial, XCB_ATOM_CARDINAL);
        const QList<quint32> wholeValues
            = xcbProperty32Reply(connection, request.whole, XCB_ATOM_CARDINAL);
        if (auto strut = strutFromValues(partialValues.isEmpty() ? wholeValues : partialValues))
            struts.append(*strut);
    }
    return struts;
}

// The pixels of rect that are at least half opaque, as runs per row merged
// into bands of rectangles: without a compositor a pixel shows either whole
// or not at all, and the edge falls where the anti-aliasing is half way.
QRegion drawnRegion(const QImage &frame, const QRect &rect)
{
    // Built in the order QRegion keeps its rectangles (bands from the top,
    // each from the left, no two alike in a row), so it takes them in one go
    // instead of one union per rectangle.
    std::vector<QRect> bands;
    QList<QRect> runs;
    QList<QRect> previous;
    int runsTop = rect.top();
    auto flush = [&](int bottom) {
        for (const QRect &run : previous)
            bands.push_back(QRect(run.left(), runsTop, run.width(), bottom - runsTop));
    };
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        runs.clear();
        const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = rect.left(); x <= rect.right();) {
            if (qAlpha(line[x]) < 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x <= rect.right() && qAlpha(line[x]) >= 128)
                ++x;
            runs.append(QRect(start, 0, x - start, 1));
        }
        // Rows with the same runs make one band of rectangles.
        if (runs != previous) {
            flush(y);
            previous = runs;
            runsTop = y;
        }
    }
    flush(rect.bottom() + 1);
    QRegion region;
    region.setRects(bands.data(), int(bands.size()));
    return region;
}

// The pixels that cover `region` at `scale` times its size.
QRegion scaledRegion(const QRegion &region, qreal scale)
{
    if (scale == 1)
        return region;
    QRegion scaled;
    for (const QRect &r : region)
        scaled += scaledOutward(r, scale);
    return scaled;
}

} // namespace

X11OverlaySurface::X11OverlaySurface(QWidget *window)
    : QObject(window), m_window(window), m_compositor(new CompositorWatch(this)),
      m_connection(xcbConnection())
{
    connect(m_compositor, &CompositorWatch::compositingChanged, this, [this] {
        if (m_lastFrame) {
            m_shape = QRegion();
            m_shapeSize = QSize();
            updateShape(*m_lastFrame, QRegion(m_lastFrame->rect()));
        }
    });
    m_restack.setSingleShot(true);
    m_restack.setInterval(0);
    connect(&m_restack, &QTimer::timeout, this, &X11OverlaySurface::restack);
    m_panelsChanged.setSingleShot(true);
    m_panelsChanged.setInterval(100);
    connect(&m_panelsChanged, &QTimer::timeout, this, [this] {
        if (onWorkAreaChanged)
            onWorkAreaChanged();
    });
    if (!m_connection)
        return;
    // Frames come in device pixels, as the window has them at any scale.
    if (XcbImagePresenter::serverTakesOurPixels(m_connection))
        m_presenter = std::make_unique<XcbImagePresenter>(m_connection);
    qCDebug(lcDesktop) << "overlay frames go"
                       << (!m_presenter ? "through Qt's backing store"
                               : m_presenter->usesSharedMemory()
                               ? "to the window through shared memory"
                               : "to the window as plain requests");
    m_root = xcbRoot(m_connection);
    m_stackingAtom = xcbAtom(m_connection, "_NET_CLIENT_LIST_STACKING");
    m_workAreaAtom = xcbAtom(m_connection, "_NET_WORKAREA");
    m_clientListAtom = xcbAtom(m_connection, "_NET_CLIENT_LIST");
    xcbAddEventMask(m_connection, m_root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    QCoreApplication::instance()->installNativeEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
}

X11OverlaySurface::~X11OverlaySurface()
{
    if (m_connection && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void X11OverlaySurface::present(const QImage &frame, const QRegion &changed, quint8 constantAlpha)
{
    m_lastFrame = &frame;
    const qreal opacity = constantAlpha / 255.0;
    if (!qFuzzyCompare(m_window->windowOpacity(), opacity)) {
        m_window->setWindowOpacity(opacity);
        // A fade step draws nothing, and nothing else would send it now.
        if (m_connection)
            xcb_flush(m_connection);
    }
    if (!m_compositor->isCompositing())
        updateShape(frame, changed);
    if (m_presenter)
        upload(frame, changed);
    else // only the changed pixels, through Qt's backing store
        m_window->update(scaledRegion(changed, 1 / m_window->devicePixelRatioF()));
}

void X11OverlaySurface::repaintExposed(const QRegion &exposed)
{
    if (!m_presenter || !m_lastFrame)
        return;
    const QRegion device = scaledRegion(exposed, m_window->devicePixelRatioF());
    // Qt cuts an exposure to the window's shape, into a hundred pieces or
    // more: one request for the box costs the server less than one each,
    // and what lies outside the shape does not show.
    if (device.rectCount() > MaxExposedPieces)
        upload(*m_lastFrame, QRegion(device.boundingRect()));
    else
        upload(*m_lastFrame, device);
}

void X11OverlaySurface::upload(const QImage &frame, const QRegion &region)
{
    if (auto first = m_presenter->present(xcb_window_t(m_window->winId()), frame, region))
        m_repairedExposures.uploaded(*first, region);
}

bool X11OverlaySurface::answerExposure(const xcb_expose_event_t &expose)
{
    if (!m_presenter || !m_lastFrame || expose.window != xcb_window_t(m_window->internalWinId()))
        return false;
    // Qt learns from the exposures that the window shows; until then they
    // are its own, and so is the rest of a burst it has begun to gather.
    const QWindow *window = m_window->windowHandle();
    if (!window || !window->isExposed() || m_exposureBurstOpen) {
        m_exposureBurstOpen = expose.count != 0;
        return false;
    }
    // All in device pixels, as the server counts them.
    const QRect rect(expose.x, expose.y, expose.width, expose.height);
    const QRegion shows = m_compositor->isCompositing() || m_shape.isEmpty()
        ? QRegion(m_lastFrame->rect())
        : m_serverShape;
    // A request of no effect tells the number of the newest one.
    const unsigned int newest = xcb_no_operation(m_connection).sequence;
    if (!m_repairedExposures.repaired(expose.sequence, newest, rect, shows))
        upload(*m_lastFrame, QRegion(rect));
    return true;
}

void X11OverlaySurface::raise()
{
    if (QWindow *window = m_window->windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, true);
    if (m_connection)
        restack();
    else
        m_window->raise();
}

bool X11OverlaySurface::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        // Our own windows as they come, go and move; the overlay's own moves
        // change nothing in the order.
        if (watched->isWindowType() && watched != m_window->windowHandle())
            m_restack.start();
        break;
    default:
        break;
    }
    return false;
}

bool X11OverlaySurface::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) == XCB_EXPOSE)
        return answerExposure(*reinterpret_cast<const xcb_expose_event_t *>(event));
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (property->window != m_root)
        return false;
    // The window manager restacked its windows: ours may have gone up or down.
    if (property->atom == m_stackingAtom)
        m_restack.start();
    // A panel came, went or changed its strut.
    if (property->atom == m_workAreaAtom || property->atom == m_clientListAtom)
        m_panelsChanged.start();
    return false;
}

void X11OverlaySurface::restack()
{
    QWindow *overlay = m_window->windowHandle();
    if (!overlay || !m_window->isVisible())
        return;
    const xcb_window_t overlayId = xcb_window_t(overlay->winId());

    xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree)
        return;
    QHash<xcb_window_t, int> stackPosition; // 0 at the bottom
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0, n = xcb_query_tree_children_length(tree); i < n; ++i)
        stackPosition.insert(children[i], i);
    free(tree);

    QList<QPair<int, StackedWindow>> own;
    for (QWindow *window : ownWindows(overlay)) {
        const xcb_window_t top = topLevelOf(m_connection, xcb_window_t(window->winId()), m_root);
        if (top == XCB_WINDOW_NONE || top == overlayId || !stackPosition.contains(top))
            continue;
        own.append({stackPosition.value(top), {top, xcbWindowBounds(m_connection, top, m_root)}});
    }
    std::sort(own.begin(), own.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<StackedWindow> bottomToTop;
    for (const auto &entry : own)
        bottomToTop.append(entry.second);

    const auto under
        = windowToStayUnder(bottomToTop, xcbWindowBounds(m_connection, overlayId, m_root));
    const quint32 onTop[] = {XCB_STACK_MODE_ABOVE};
    const quint32 below[] = {under.value_or(0), XCB_STACK_MODE_BELOW};
    // Checked: the sibling may have gone meanwhile; Qt would print the error.
    xcb_generic_error_t *error = xcb_request_check(
        m_connection,
        under ? xcb_configure_window_checked(
            m_connection, overlayId, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
            below)
              : xcb_configure_window_checked(m_connection, overlayId, XCB_CONFIG_WINDOW_STACK_MODE,
                                             onTop));
    free(error);
}

QRect X11OverlaySurface::workArea(const QScreen &monitor) const
{
    if (!m_connection)
        return OverlaySurface::workArea(monitor);
    // Struts are in device pixels from the screen's corner; Qt keeps a
    // monitor's corner and divides sizes and offsets within it by its scale.
    const qreal scale = monitor.devicePixelRatio();
    const QRect logical = monitor.geometry();
    const auto toDevice = [&](const QRect &r) {
        return QRect(logical.topLeft() + (r.topLeft() - logical.topLeft()) * scale,
                     (QSizeF(r.size()) * scale).toSize());
    };
    QSize screen;
    if (xcb_get_geometry_reply_t *root
        = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr)) {
        screen = QSize(root->width, root->height);
        free(root);
    }
    const QRect device
        = monitorWorkArea(toDevice(logical), toDevice(monitor.availableGeometry()), screen,
                          readStruts(m_connection, m_root, m_clientListAtom));
    return QRect(logical.topLeft() + (device.topLeft() - logical.topLeft()) / scale,
                 (QSizeF(device.size()) / scale).toSize());
}

void X11OverlaySurface::updateShape(const QImage &frame, const QRegion &changed)
{
    if (m_compositor->isCompositing()) {
        m_window->clearMask();
        return;
    }
    if (frame.isNull())
        return;
    // The shape is kept and edited where the frame changed; a new size
    // starts it again from the whole frame.
    QRegion area = changed & frame.rect();
    if (frame.size() != m_shapeSize) {
        m_shapeSize = frame.size();
        m_shape = QRegion();
        area = QRegion(frame.rect());
    }
    if (area.isEmpty())
        return;
    const QRegion before = m_shape;
    for (const QRect &r : area) {
        m_shape -= r;
        m_shape += drawnRegion(frame, r);
    }
    if (m_shape != before) {
        // The widget's mask is in its own, device-independent pixels; the
        // server's shape is that mask at the device pixel ratio again.
        const qreal ratio = m_window->devicePixelRatioF();
        const QRegion mask = scaledRegion(m_shape, 1 / ratio);
        m_serverShape = scaledRegion(mask, ratio);
        m_window->setMask(mask);
    }
    // Each frame's region comes in another size, which leaves the heap
    // fragmented: without this the resident size crept up by megabytes a minute.
    if (!m_sinceMemoryRelease.isValid() || m_sinceMemoryRelease.hasExpired(10'000)) {
        releaseFreeMemory();
        m_sinceMemoryRelease.start();
    }
}
