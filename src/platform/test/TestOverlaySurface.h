// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An overlay surface that keeps what it was asked to do, for the tests of
// the overlay window; the program never links it.
#include "platform/OverlaySurface.h"

#include <vector>

struct TestOverlaySurfaceLog {
    std::vector<OverlayPlace> places;
    std::vector<bool> shown;
    int presents = 0;
    QImage lastFrame;
    QRegion lastChanged;
    quint8 lastAlpha = 0;
    int raises = 0;
};

class TestOverlaySurface final : public OverlaySurface {
public:
    explicit TestOverlaySurface(TestOverlaySurfaceLog &log) : m_log(log) { }

    bool usesWidgetWindow() const override { return false; }
    void place(const OverlayPlace &place) override { m_log.places.push_back(place); }
    void setShown(bool shown) override { m_log.shown.push_back(shown); }
    void present(const QImage &frame, const QRegion &changed, quint8 constantAlpha) override
    {
        ++m_log.presents;
        m_log.lastChanged = changed;
        m_log.lastFrame = frame.copy();
        m_log.lastAlpha = constantAlpha;
    }
    void raise() override { ++m_log.raises; }
    QRect workArea(const QScreen &monitor) const override
    {
        return reportedWorkArea.isValid() ? reportedWorkArea : OverlaySurface::workArea(monitor);
    }
    // As an output of that scale; 0 takes Qt's.
    qreal devicePixelRatio(const QScreen &monitor) const override
    {
        return reportedPixelRatio > 0 ? reportedPixelRatio
                                      : OverlaySurface::devicePixelRatio(monitor);
    }
    qreal reportedPixelRatio = 0;

    // As a desktop whose panel came or went.
    void changeWorkArea(const QRect &area)
    {
        reportedWorkArea = area;
        if (onWorkAreaChanged)
            onWorkAreaChanged();
    }
    QRect reportedWorkArea;

    // As a compositor that stretches the band: the size it gives back.
    void chooseSize(QSize size)
    {
        if (onSizeChosen)
            onSizeChosen(size);
    }

private:
    TestOverlaySurfaceLog &m_log;
};

// A factory for the overlay window that hands out such surfaces.
inline OverlaySurfaceFactory testOverlaySurfaceFactory(TestOverlaySurfaceLog &log,
                                                       TestOverlaySurface **made = nullptr)
{
    return [&log, made](QWidget *) {
        auto surface = std::make_unique<TestOverlaySurface>(log);
        if (made)
            *made = surface.get();
        return std::unique_ptr<OverlaySurface>(std::move(surface));
    };
}
