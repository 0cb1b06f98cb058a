// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11OverlaySurface.h"

#include "foundation/ReleaseFreeMemory.h"
#include "platform/x11/CompositorWatch.h"

#include <QBitmap>
#include <QWidget>
#include <QWindow>

X11OverlaySurface::X11OverlaySurface(QWidget *window)
    : QObject(window), m_window(window), m_compositor(new CompositorWatch(this))
{
    connect(m_compositor, &CompositorWatch::compositingChanged, this, [this] {
        if (m_lastFrame)
            updateShape(*m_lastFrame);
    });
}

void X11OverlaySurface::present(const QImage &frame, quint8 constantAlpha)
{
    m_lastFrame = &frame;
    const qreal opacity = constantAlpha / 255.0;
    if (!qFuzzyCompare(m_window->windowOpacity(), opacity))
        m_window->setWindowOpacity(opacity);
    if (!m_compositor->IsCompositing())
        updateShape(frame);
    m_window->update();
}

void X11OverlaySurface::raise()
{
    if (QWindow *window = m_window->windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, true);
    m_window->raise();
}

void X11OverlaySurface::updateShape(const QImage &frame)
{
    if (m_compositor->IsCompositing()) {
        m_window->clearMask();
        return;
    }
    if (frame.isNull())
        return;
    m_window->setMask(
        QBitmap::fromImage(frame.createAlphaMask(Qt::MonoOnly | Qt::ThresholdAlphaDither)));
    // Each frame's mask and region come in other sizes, which leaves the heap
    // fragmented: without this the resident size crept up by megabytes a minute.
    if (!m_sinceMemoryRelease.isValid() || m_sinceMemoryRelease.hasExpired(10'000)) {
        ReleaseFreeMemory();
        m_sinceMemoryRelease.start();
    }
}
