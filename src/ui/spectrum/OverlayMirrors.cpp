// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spectrum/OverlayMirrors.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

// Repeats the overlay's frames in extra windows on other monitors, stretching them where a
// window's pixel size differs. Calling follow stores which monitors are wanted and runs refollow,
// which also runs when a screen is added or removed; it drops, creates and places the windows,
// then replays the last frame, alpha and visibility to them. Later frames, fade steps and
// visibility changes are passed on to each window and its surface. Frames are kept by pointer, so
// an image given to present must stay alive while it can still be shown or replayed.
OverlayCopyWindow::OverlayCopyWindow(QScreen *monitor, const OverlaySurfaceFactory &surfaceFactory)
    // The overlay's own kind of window: see OverlayWindow.
    : QWidget(nullptr,
              Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool
                  | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
                  | Qt::X11BypassWindowManagerHint),
      m_monitor(monitor)
{
    setObjectName(QStringLiteral("OverlayCopyWindow"));
    setWindowTitle(QStringLiteral("Sonalume Spectrum"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(monitor->geometry().x(), monitor->geometry().y(), 1, 1);
    m_surface = surfaceFactory(this);
    // Needs the surface made just above, since the surface decides whether Qt's backing store is
    // bypassed.
    setAttribute(Qt::WA_PaintOnScreen, m_surface->paintsWidgetWindow());
    if (!m_surface->usesWidgetWindow())
        setAttribute(Qt::WA_DontShowOnScreen);
    // A layer surface stretched between two edges: frames are stretched to what it got.
    m_surface->onSizeChosen = [this](QSize chosen) { resize(chosen); };
    m_surface->onWorkAreaChanged = [this] {
        if (onWorkAreaChanged)
            onWorkAreaChanged();
    };
}

OverlayCopyWindow::~OverlayCopyWindow()
{
    m_surface.reset(); // before the widget it may point at
}

void OverlayCopyWindow::place(const OverlayPlace &place)
{
    m_surface->place(place);
    setGeometry(place.bounds);
}

void OverlayCopyWindow::present(const QImage &frame, quint8 constantAlpha)
{
    // The monitor pointer turns null once its screen is destroyed, and the ratio then falls back
    // to 1.
    m_pixelRatio = m_monitor ? m_surface->devicePixelRatio(*m_monitor) : 1;
    // The frame is compared in device pixels: a window of 800 x 100 at ratio 1.5 needs 1200 x 150.
    const QSize pixels = (QSizeF(size()) * m_pixelRatio).toSize();
    if (frame.size() == pixels) {
        m_shown = &frame;
        // Frees an earlier stretched copy, which nothing points at any more.
        m_stretched = QImage();
    } else {
        m_stretched = frame.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_shown = &m_stretched;
    }
    // The whole frame: a copy may have been stretched, and it is shown only
    // where the user asked for every monitor.
    m_surface->present(*m_shown, QRegion(m_shown->rect()), constantAlpha);
}

void OverlayCopyWindow::setAlpha(quint8 constantAlpha)
{
    // The empty region says that no pixel changed. Before the first frame there is nothing to
    // fade.
    if (m_shown)
        m_surface->present(*m_shown, QRegion(), constantAlpha);
}

QPaintEngine *OverlayCopyWindow::paintEngine() const
{
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void OverlayCopyWindow::paintEvent(QPaintEvent *event)
{
    if (!m_shown)
        return;
    if (m_surface->paintsWidgetWindow()) {
        m_surface->repaintExposed(event->region());
        return;
    }
    QPainter painter(this);
    // Replaces the old pixels, alpha included; blending would let translucent frames build up over
    // each other.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = m_pixelRatio;
    // Widget rectangles are logical and the frame is in device pixels: at ratio 2, a 30 x 40 area
    // at (10, 20) is read from (20, 40) as 60 x 80.
    for (const QRect &rect : event->region())
        painter.drawImage(QRectF(rect), *m_shown,
                          QRectF(rect.topLeft() * ratio, QSizeF(rect.size()) * ratio));
}

void OverlayCopyWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_surface->setShown(true);
    m_surface->raise();
}

void OverlayCopyWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_surface->setShown(false);
}

OverlayMirrors::OverlayMirrors(OverlaySurfaceFactory surfaceFactory, Placement placeOn,
                               QObject *parent)
    : QObject(parent), m_surfaceFactory(std::move(surfaceFactory)), m_placeOn(std::move(placeOn))
{
    // Queued: Qt first moves windows off a monitor that goes.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &OverlayMirrors::refollow,
            Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &OverlayMirrors::refollow,
            Qt::QueuedConnection);
}

OverlayMirrors::~OverlayMirrors() = default;

void OverlayMirrors::follow(bool every, QScreen *own)
{
    m_every = every;
    m_own = own;
    refollow();
}

void OverlayMirrors::refollow()
{
    const QList<QScreen *> monitors = QGuiApplication::screens();
    const auto wanted = [&](QScreen *monitor) {
        // A mirror's monitor may be null or no longer listed after a screen is removed; either way
        // its window is dropped.
        return m_every && monitor && monitor != m_own && monitors.contains(monitor);
    };
    std::erase_if(m_mirrors, [&](const auto &mirror) { return !wanted(mirror->monitor()); });
    for (QScreen *monitor : monitors) {
        if (!wanted(monitor))
            continue;
        const bool present = std::any_of(m_mirrors.begin(), m_mirrors.end(),
                                         [&](const auto &m) { return m->monitor() == monitor; });
        if (present)
            continue;
        auto mirror = std::make_unique<OverlayCopyWindow>(monitor, m_surfaceFactory);
        OverlayCopyWindow *window = mirror.get();
        // A panel there that comes or goes moves this band only.
        window->onWorkAreaChanged = [this, window] {
            // The screen can vanish before the queued refollow removes this window, so the monitor
            // is tested first.
            if (window->monitor())
                if (const auto place = m_placeOn(*window->monitor(), *window))
                    window->place(*place);
        };
        m_mirrors.push_back(std::move(mirror));
    }
    // Kept and new mirrors alike are placed before the frame is presented, because the window's
    // size decides whether it is stretched. A placement without a value leaves the window where it
    // is.
    for (const auto &mirror : m_mirrors) {
        if (const auto place = m_placeOn(*mirror->monitor(), *mirror))
            mirror->place(*place);
        if (m_lastFrame)
            mirror->present(*m_lastFrame, m_lastAlpha);
        mirror->setVisible(m_shown);
    }
}

void OverlayMirrors::present(const QImage &frame, quint8 constantAlpha)
{
    m_lastFrame = &frame;
    m_lastAlpha = constantAlpha;
    for (const auto &mirror : m_mirrors)
        mirror->present(frame, constantAlpha);
}

void OverlayMirrors::setAlpha(quint8 constantAlpha)
{
    // Remembered even with no mirrors, so that one made in the middle of a fade starts at the
    // current alpha.
    m_lastAlpha = constantAlpha;
    for (const auto &mirror : m_mirrors)
        mirror->setAlpha(constantAlpha);
}

void OverlayMirrors::setShown(bool shown)
{
    m_shown = shown;
    for (const auto &mirror : m_mirrors)
        mirror->setVisible(shown);
}

void OverlayMirrors::restack()
{
    for (const auto &mirror : m_mirrors)
        mirror->restack();
}
