// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay window over a surface of its own (as a Wayland layer surface
// is): what it asks of the surface, and how the layer surface is anchored.
#include "common/TempTree.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "platform/test/TestOverlaySurface.h"
#include "platform/wayland/LayerShellOverlaySurface.h"
#include "ui/spectrum/OverlayWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The overlay and its surface are built anew for each test, so counts in `log` start from nothing.
// A test shows the overlay and then loads the theme by its folder name, "Band"; what reached the
// surface is read from `log`, and `surface` is used to play the desktop's part.
class OwnSurfaceOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadStartupSettings(tree.sources());
        QDir().mkpath(applicationFolders().themesFolder + QStringLiteral("Band"));
        TempTree::write(applicationFolders().themesFolder + QStringLiteral("Band/theme.snt"),
                        "<theme><spectrum itemCount='20' alignStyle='1' alignPercent='25' "
                        "excludeTaskBarArea='0'/>"
                        "</theme>");
    }
    void TearDown() override { closeSettingsFile(); }

    TempTree tree;
    TestOverlaySurfaceLog log;
    TestOverlaySurface *surface = nullptr;
    // Declared after `log` and `surface` because its factory is handed both: members are built in
    // this order and destroyed in reverse, so both outlive the overlay.
    OverlayWindow overlay{Settings::instance(), testOverlaySurfaceFactory(log, &surface)};
};

TEST_F(OwnSurfaceOverlayTest, TheSurfaceGetsThePlaceTheFramesAndTheVisibility)
{
    overlay.show();
    overlay.loadTheme(QStringLiteral("Band"), false);
    EXPECT_TRUE(overlay.isVisible()) << "the rest of the program sees a shown overlay";
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_DontShowOnScreen)) << "its own window is never mapped";
    // Exactly one entry: loading a theme into a shown overlay must not show the surface a second
    // time.
    EXPECT_EQ(log.shown, std::vector<bool>{true});

    // Fatal, because back() on an empty log would be undefined.
    ASSERT_FALSE(log.places.empty());
    const OverlayPlace &place = log.places.back();
    const QScreen *screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(place.monitor, screen->geometry());
    EXPECT_EQ(place.area, screen->geometry()) << "the theme does not exclude the taskbar area";
    EXPECT_EQ(place.bounds, overlay.geometry());
    EXPECT_EQ(place.alignStyle, 1);
    EXPECT_FALSE(place.excludeTaskBarArea);

    overlay.scene().setOpacity(0.5f);
    overlay.spectrum().repaint();
    ASSERT_GT(log.presents, 0);
    EXPECT_EQ(log.lastFrame.size(), place.bounds.size());
    // Opacity reaches the surface as a byte: 0.5 * 255 = 127.5, rounded up to 128.
    EXPECT_EQ(log.lastAlpha, 128);

    overlay.hide();
    EXPECT_EQ(log.shown, (std::vector<bool>{true, false}));
}

TEST_F(OwnSurfaceOverlayTest, ASizeTheDesktopChoosesIsTheSizeDrawn)
{
    overlay.show();
    overlay.loadTheme(QStringLiteral("Band"), false);
    // Loading the theme may already have presented frames, so only growth beyond this count proves
    // a redraw at the new size.
    const int presents = log.presents;
    // Stretched between two edges clear of a panel: narrower than the monitor.
    surface->chooseSize(QSize(1000, 120));
    QCoreApplication::processEvents(); // the scene redraws on a posted event
    // The chosen size has to arrive in both the scene and the window, or the frame drawn and the
    // geometry others read would differ.
    EXPECT_EQ(overlay.scene().bounds().size(), QSize(1000, 120));
    EXPECT_EQ(overlay.size(), QSize(1000, 120));
    EXPECT_GT(log.presents, presents);
    EXPECT_EQ(log.lastFrame.size(), QSize(1000, 120));
}

// A fade step is the alpha alone: no pixel is sent again, and the frames
// that follow keep it over the theme's own opacity.
TEST_F(OwnSurfaceOverlayTest, FadingChangesOnlyTheSurfacesAlpha)
{
    overlay.show();
    overlay.loadTheme(QStringLiteral("Band"), false);
    QCoreApplication::processEvents();
    const int presents = log.presents;
    overlay.setFadeLevel(0.5f);
    EXPECT_EQ(log.presents, presents + 1);
    EXPECT_TRUE(log.lastChanged.isEmpty());
    EXPECT_EQ(log.lastAlpha, 128);
    overlay.setFadeLevel(0.5f);
    EXPECT_EQ(log.presents, presents + 1) << "the same level is not sent again";

    overlay.scene().setOpacity(0.5f);
    EXPECT_EQ(log.lastAlpha, 64);
    overlay.setFadeLevel(1);
    EXPECT_EQ(log.lastAlpha, 128);
}

// An output at scale 2: the band keeps its place and size, the frames come
// at twice its pixels.
TEST_F(OwnSurfaceOverlayTest, FramesComeAtTheSurfacesPixelRatio)
{
    surface->reportedPixelRatio = 2;
    overlay.show();
    overlay.loadTheme(QStringLiteral("Band"), false);
    QCoreApplication::processEvents();
    ASSERT_FALSE(log.places.empty());
    const QRect band = log.places.back().bounds;
    EXPECT_EQ(overlay.geometry(), band);
    EXPECT_EQ(overlay.scene().bounds().size(), band.size());
    EXPECT_EQ(log.lastFrame.size(), band.size() * 2);
}

TEST_F(OwnSurfaceOverlayTest, ABandInTheWorkAreaFollowsThePanels)
{
    // Replaces the fixture's theme. With excludeTaskBarArea left out, the band is placed in the
    // work area and not over the whole monitor.
    TempTree::write(applicationFolders().themesFolder + QStringLiteral("Band/theme.snt"),
                    "<theme><spectrum alignStyle='1' alignPercent='25'/></theme>");
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    // Set before show(), so the first placement already finds a panel 40 pixels high at the bottom
    // edge.
    surface->reportedWorkArea = monitor.adjusted(0, 0, 0, -40);
    overlay.show();
    overlay.loadTheme(QStringLiteral("Band"), false);
    EXPECT_EQ(overlay.geometry().bottom(), monitor.bottom() - 40);

    // A taller panel starts: the band moves up with the work area's edge.
    surface->changeWorkArea(monitor.adjusted(0, 0, 0, -60));
    EXPECT_EQ(overlay.geometry().bottom(), monitor.bottom() - 60);
    EXPECT_EQ(log.places.back().area, monitor.adjusted(0, 0, 0, -60));

    // News that moves nothing places nothing.
    const size_t places = log.places.size();
    surface->changeWorkArea(monitor.adjusted(0, 0, 0, -60));
    EXPECT_EQ(log.places.size(), places);

    // A band over the whole monitor ignores the panels.
    TempTree::write(applicationFolders().themesFolder + QStringLiteral("Band/theme.snt"),
                    "<theme><spectrum alignStyle='1' alignPercent='25' "
                    "excludeTaskBarArea='0'/></theme>");
    overlay.loadTheme(QStringLiteral("Band"), false);
    // 90 differs from the last reported 60, so this is real news: the band stays because of its
    // theme, not because the report was a repeat.
    surface->changeWorkArea(monitor.adjusted(0, 0, 0, -90));
    EXPECT_EQ(overlay.geometry().bottom(), monitor.bottom());
}

TEST(LayerSurfaceGeometry, AnchorsSizesAndZonesFollowThePlacement)
{
    // The anchor bits of the layer-shell protocol: top, bottom, left, right.
    constexpr quint32 T = 1, B = 2, L = 4, R = 8;
    // Width and height differ, so a mix-up of the two axes shows.
    const QRect band(100, 800, 1700, 250);
    struct Case {
        int alignStyle;
        bool excludeTaskBarArea;
        quint32 anchor;
        QSize size;
        int zone;
    };
    // An axis anchored at both edges gets size 0, which leaves its length to the compositor; any
    // other axis keeps the band's own length. Style 1 holds bottom, left and right, so the width
    // is 0 and the height 250. Style 5 has no anchor and keeps 1700 x 250. Zone 0 makes way for
    // panels, -1 ignores them. The unknown style 99 is treated like style 0.
    const Case cases[] = {
        {0, true, T | B | L | R, {0, 0}, 0}, {1, true, B | L | R, {0, 250}, 0},
        {1, false, B | L | R, {0, 250}, -1}, {2, true, T | L | R, {0, 250}, 0},
        {3, true, T | B | L, {1700, 0}, 0},  {4, false, T | B | R, {1700, 0}, -1},
        {5, true, 0, {1700, 250}, 0},        {6, true, L | R, {0, 250}, 0},
        {7, true, T | B, {1700, 0}, 0},      {99, true, T | B | L | R, {0, 0}, 0},
    };
    for (const Case &c : cases) {
        OverlayPlace place;
        place.bounds = band;
        place.alignStyle = c.alignStyle;
        place.excludeTaskBarArea = c.excludeTaskBarArea;
        const auto geometry = LayerShellOverlaySurface::geometryFor(place);
        EXPECT_EQ(geometry.anchor, c.anchor) << c.alignStyle;
        EXPECT_EQ(geometry.size, c.size) << c.alignStyle;
        EXPECT_EQ(geometry.exclusiveZone, c.zone) << c.alignStyle;
    }
}

TEST(LayerSurfaceGeometry, NoCompositorNamedMeansNoLayerSurface)
{
    // Without WAYLAND_DISPLAY libwayland would try "wayland-0" of whatever
    // runtime folder: an X11 session must keep its X11 overlay.
    const QByteArray saved = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(LayerShellOverlaySurface::connectToCompositor(), nullptr);
    // A null array means the variable was not set at all; putting it back then would leave it set
    // but empty for later tests.
    if (!saved.isNull())
        qputenv("WAYLAND_DISPLAY", saved);
}

} // namespace
