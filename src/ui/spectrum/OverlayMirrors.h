// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// With "every monitor": one more overlay window on each monitor besides the
// overlay's own, showing the overlay's frames (stretched where the band there
// has another size), placed by the same theme placement on its monitor, shown
// and hidden with the overlay, and made and dropped as monitors come and go.
#include "platform/OverlaySurface.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OverlayCopyWindow final : public QWidget {
    Q_OBJECT
public:
    OverlayCopyWindow(QScreen *monitor, const OverlaySurfaceFactory &surfaceFactory);
    ~OverlayCopyWindow() override;

    QScreen *monitor() const { return m_monitor; }
    void place(const OverlayPlace &place);
    // The scene's image stays the scene's: kept by pointer while the sizes
    // agree, so the scene never has to copy its pixels for us.
    void present(const QImage &frame, quint8 constantAlpha);
    // A fade step: the alpha alone, the frame shown as it is.
    void setAlpha(quint8 constantAlpha);
    void restack() { m_surface->raise(); }
    QRect workArea(const QScreen &monitor) const { return m_surface->workArea(monitor); }
    std::function<void()> onWorkAreaChanged;

protected:
    void paintEvent(QPaintEvent *event) override;
    // None where the surface paints the window itself.
    QPaintEngine *paintEngine() const override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QScreen> m_monitor;
    std::unique_ptr<OverlaySurface> m_surface;
    QImage m_stretched;
    const QImage *m_shown = nullptr;
    qreal m_pixelRatio = 1; // of the frame shown
};

class OverlayMirrors final : public QObject {
    Q_OBJECT
public:
    // placeOn: where the theme puts the band on a monitor, measured with the
    // work area the mirror's surface reports.
    using Placement
        = std::function<std::optional<OverlayPlace>(QScreen &, const OverlayCopyWindow &)>;
    OverlayMirrors(OverlaySurfaceFactory surfaceFactory, Placement placeOn,
                   QObject *parent = nullptr);
    ~OverlayMirrors() override;

    // One mirror on every monitor but `own` while `every`, none otherwise;
    // each placed again.
    void follow(bool every, QScreen *own);
    void present(const QImage &frame, quint8 constantAlpha);
    void setAlpha(quint8 constantAlpha);
    void setShown(bool shown);
    void restack();
    const std::vector<std::unique_ptr<OverlayCopyWindow>> &windows() const { return m_mirrors; }

private:
    void refollow();

    OverlaySurfaceFactory m_surfaceFactory;
    Placement m_placeOn;
    std::vector<std::unique_ptr<OverlayCopyWindow>> m_mirrors;
    bool m_every = false;
    bool m_shown = false;
    QPointer<QScreen> m_own;
    const QImage *m_lastFrame = nullptr;
    quint8 m_lastAlpha = 255;
};
