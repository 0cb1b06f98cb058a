// SPDX-License-Identifier: GPL-3.0-or-later
// The transparent scene: update list, collapsed redraws, clearing and the
// hand-over to the window.
#include "RecordingLayerTarget.h"

#include "core/scene/SpectrumItem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Alpha is 255, so the value reads the same from a premultiplied image as from a plain one, and
// tests can compare pixels exactly. A cleared pixel reads 0.
constexpr QRgb Opaque = 0xFF00FF00;

// A top-level object that fills its bounds and notes what it was asked.
class Probe : public SceneItem {
public:
    // When false, paint still counts the call and notes the state but draws nothing, so a redraw
    // leaves its rectangles cleared.
    bool fills = true;
    bool dashed = false; // drawn by QPainter instead of straight into the pixels
    int paints = 0;
    // The state found on entry to paint. Thickness 0 and the two None kinds differ from the reset
    // state, so a probe that was never painted cannot pass for one that was.
    float thicknessAtStart = 0;
    DashStyle dashAtStart = DashStyle::Solid;
    FillKind strokeStyleAtStart = FillKind::None;
    FillKind fillStyleAtStart = FillKind::None;

protected:
    void paint(Canvas &canvas) override
    {
        ++paints;
        thicknessAtStart = canvas.strokeThickness();
        dashAtStart = canvas.strokeDash();
        strokeStyleAtStart = canvas.stroke().style();
        fillStyleAtStart = canvas.fill().style();
        if (!fills)
            return;
        canvas.stroke().setStyle(FillKind::Solid);
        canvas.stroke().setSolidColor(Opaque);
        // One horizontal line through the middle, as thick as the item is high, covers the whole
        // item: at 50 x 50 it runs along y = 25 with thickness 50 and so reaches from 0 to 50.
        canvas.setStrokeThickness(height());
        if (dashed)
            canvas.setStrokeDash(DashStyle::Dash);
        canvas.drawLine({0, height() / 2}, {width(), height() / 2}, 1);
    }
};

// A 200 x 100 scene with a recording target and two probes that a test may add. Each test starts
// with its first redraw already done and no pushes recorded.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The origin is not 0,0, so a mix-up of window and scene coordinates shows: probes and
        // pixels count from the scene's own corner, and 5,7 turns up only as the offset of a push.
        scene.setBounds(QRect(5, 7, 200, 100));
        scene.setLayerTarget(&target);
        flush();
        target.pushes.clear();
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so the probes go before the scene and must leave
        // it first. Both are removed, even those the test never added.
        for (Probe &p : probes)
            scene.removeObject(&p);
    }
    // Stands in for one turn of the event loop. It delivers posted events to all receivers, so it
    // also draws scenes that a test creates itself.
    static void flush() { QCoreApplication::sendPostedEvents(); }
    // The index is 0 or 1 and picks a probe owned by the fixture, so the returned reference stays
    // valid for the whole test.
    Probe &addProbe(int index, float left, float top, float w, float h)
    {
        Probe &p = probes[size_t(index)];
        p.setBounds(left, top, w, h);
        scene.addObject(&p);
        return p;
    }
    QRgb pixel(int x, int y) const { return scene.image().pixel(x, y); }

    Scene scene;
    RecordingLayerTarget target;
    std::array<Probe, 2> probes;
};

TEST_F(SceneTest, RepaintsBeforeTheLoopRunsCostOneRedraw)
{
    Probe &a = addProbe(0, 0, 0, 50, 50);
    Probe &b = addProbe(1, 100, 50, 50, 50);
    flush();
    // Adding the probes has already caused a paint and a push. Both counts start again here, so
    // that 1 below means the two repaints alone.
    target.pushes.clear();
    a.paints = b.paints = 0;

    a.repaint();
    b.repaint();
    EXPECT_TRUE(scene.redrawPending());
    EXPECT_EQ(scene.updateList().size(), 2u);
    flush();
    ASSERT_EQ(target.pushes.size(), 1u);
    EXPECT_EQ(a.paints, 1);
    EXPECT_EQ(b.paints, 1);
    EXPECT_EQ(target.pushes[0].image.pixel(10, 10), Opaque);
    EXPECT_EQ(target.pushes[0].image.pixel(120, 60), Opaque);
    EXPECT_TRUE(scene.updateList().empty());
    EXPECT_FALSE(scene.redrawPending());
}

TEST_F(SceneTest, RectanglesMergeIntoFewPiecesThatDoNotOverlap)
{
    // The probe covers the whole scene, so after it is blanked, green marks exactly the pixels
    // that a later redraw touched.
    Probe &p = addProbe(0, 0, 0, 200, 100);
    enum Outcome { Kept, FewPieces, Box };
    struct Case {
        const char *what;
        std::vector<QRect> rects;
        Outcome outcome;
        QPoint between; // in the box, in no listed rectangle
    };
    std::vector<QRect> clusters, many, narrow;
    // Ten strips one pixel wide with one-pixel gaps, at x = 0 to 18 and again at 150 to 168. The
    // wide gap between the clusters must survive the merging.
    for (int i = 0; i < 10; ++i) {
        clusters.push_back(QRect(i * 2, 0, 1, 50));
        clusters.push_back(QRect(150 + i * 2, 0, 1, 50));
    }
    // Two full rows of 90 and one of 77 make 257 single pixels, just one over the limit of 256.
    for (int i = 0; i < 257; ++i)
        many.push_back(QRect(i % 90 * 2, i / 90 * 20, 1, 1));
    for (int i = 0; i < 90; ++i)
        narrow.push_back(QRect(i * 2, 0, 1, 50));
    const Case cases[] = {
        {"three strips far apart stay apart",
         {QRect(0, 0, 2, 50), QRect(90, 0, 2, 50), QRect(180, 0, 2, 50)},
         Kept,
         {45, 10}},
        {"two clusters of strips become a few pieces each", clusters, FewPieces, {80, 10}},
        {"overlapping rectangles become one",
         {QRect(0, 0, 50, 50), QRect(40, 40, 50, 50)},
         Box,
         {80, 10}},
        {"narrow strips that fill their box become it", narrow, Box, {1, 1}},
        {"more than 256 pieces become their box", many, Box, {1, 1}},
    };
    for (const Case &c : cases) {
        // A full redraw with drawing turned off leaves every pixel at 0. Drawing is turned on
        // again only after the flush, so nothing of the previous case remains.
        p.fills = false;
        p.repaint();
        flush();
        target.pushes.clear();
        p.fills = true;
        QRegion listed;
        for (const QRect &r : c.rects) {
            // The right and bottom edges end half a pixel early and must be widened back to the
            // whole pixel: a strip 2 wide is passed as 0 to 1.5 and still covers columns 0 and 1.
            scene.addUpdateRect(QRectF(r).adjusted(0, 0, -0.5, -0.5));
            listed += r;
        }
        flush();
        ASSERT_EQ(target.pushes.size(), 1u) << c.what;
        const QRegion pushed = target.pushes[0].changed;
        const QRect box = listed.boundingRect();
        switch (c.outcome) {
        case Kept:
            EXPECT_EQ(pushed, listed) << c.what;
            break;
        case FewPieces:
            // How the clusters are split is left open: the result may have up to MaxUpdatePieces
            // rectangles but must cover everything listed.
            EXPECT_LE(size_t(pushed.rectCount()), Scene::MaxUpdatePieces) << c.what;
            EXPECT_EQ(pushed & listed, listed) << c.what;
            break;
        case Box:
            EXPECT_EQ(pushed, QRegion(box)) << c.what;
            break;
        }
        EXPECT_EQ(pixel(0, 0), Opaque) << c.what;
        // A pixel that no case lists: green proves the whole box was redrawn, 0 proves the gap was
        // left alone.
        EXPECT_EQ(pixel(c.between.x(), c.between.y()), c.outcome == Box ? Opaque : 0u) << c.what;
        EXPECT_EQ(pixel(box.right() + 2, box.bottom() + 2), 0u) << c.what; // outside the box
    }
}

TEST_F(SceneTest, UpdateRectanglesAreWidenedClippedOrDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        // Given as left, top, right and bottom edges, not as a width and height. The first case
        // runs from 10.7 to 20.1 and so touches columns 10 to 20.
        RectF rect;
        std::optional<QRect> queued;
    };
    const Case cases[] = {
        {{10.7f, 5.2f, 20.1f, 8.9f}, QRect(QPoint(10, 5), QPoint(20, 8))},
        {{190.5f, 90, 300, 300}, QRect(QPoint(190, 90), QPoint(199, 99))},
        {{-30, -20, 3.5f, 2}, QRect(QPoint(0, 0), QPoint(3, 2))},
        {{-50, -50, -10, -10}, std::nullopt}, // outside the scene
        {{300, 10, 400, 20}, std::nullopt},
        {{5, 5, 5, 20}, std::nullopt}, // no width
        {{5, 5, 20, 5}, std::nullopt}, // no height
        {{nan, 0, 10, 10}, std::nullopt},
        {{-1e30f, -1e30f, 1e30f, 1e30f}, QRect(0, 0, 200, 100)},
    };
    for (const Case &c : cases) {
        scene.addUpdateRect(c.rect);
        if (c.queued) {
            ASSERT_EQ(scene.updateList().size(), 1u) << c.rect.left;
            EXPECT_EQ(scene.updateList()[0], *c.queued);
            EXPECT_TRUE(scene.redrawPending());
        } else {
            EXPECT_TRUE(scene.updateList().empty()) << c.rect.left;
            EXPECT_FALSE(scene.redrawPending());
        }
        // Empties the update list, so the next case again starts with nothing queued or pending.
        flush();
    }
}

TEST_F(SceneTest, RedrawClearsItsRectanglesAndSkipsObjectsOutsideThem)
{
    Probe &a = addProbe(0, 0, 0, 50, 50);
    Probe &b = addProbe(1, 100, 50, 50, 50);
    flush();
    a.paints = b.paints = 0;

    // Hiding queues the probe's own rectangle, with no repaint call needed. The redraw clears it,
    // and the hidden probe is not asked to paint.
    a.setVisible(false);
    flush();
    EXPECT_EQ(pixel(10, 10), 0u);      // cleared, not painted over
    EXPECT_EQ(pixel(120, 60), Opaque); // outside the rectangle: kept
    EXPECT_EQ(b.paints, 0);
    EXPECT_EQ(a.paints, 0);
}

TEST_F(SceneTest, EveryRedrawStartsFromTheResetStrokeState)
{
    Probe &a = addProbe(0, 0, 0, 50, 50);
    Canvas &canvas = scene.canvas();
    // The redraw queued by addProbe is still waiting here, so these values are in place when it
    // begins. All four differ from the reset state and must be replaced before the probe paints.
    canvas.setStrokeThickness(7);
    canvas.setStrokeDash(DashStyle::Dot);
    canvas.stroke().setStyle(FillKind::Pattern);
    canvas.fill().setStyle(FillKind::None);
    flush();
    EXPECT_EQ(a.thicknessAtStart, 1);
    EXPECT_EQ(a.dashAtStart, DashStyle::Solid);
    EXPECT_EQ(a.strokeStyleAtStart, FillKind::Solid);
    EXPECT_EQ(a.fillStyleAtStart, FillKind::Solid);
}

TEST_F(SceneTest, ConstantAlphaFollowsOpacityAndLayerVisible)
{
    struct Case {
        float opacity;
        bool visible;
        quint8 alpha;
    };
    // Opacity is held to at most 1 and scaled to 255: 0.25 gives 63.75, rounded to 64, and 3 gives
    // 255. A hidden layer gives 0 whatever its opacity.
    const Case cases[] = {
        {1, true, 255},    {0.5f, true, 128}, // 127.5 to the even neighbour
        {0.25f, true, 64}, {0, true, 0},      {3, true, 255}, {0.5f, false, 0}, {1, false, 0},
    };
    for (const Case &c : cases) {
        scene.setOpacity(c.opacity);
        scene.setLayerVisible(c.visible);
        EXPECT_EQ(scene.constantAlpha(), c.alpha) << c.opacity << ' ' << c.visible;
    }
    // The last case left the layer hidden, so both values are set again before the push is
    // checked.
    scene.setOpacity(0.5f);
    scene.setLayerVisible(true);
    target.pushes.clear();
    scene.addUpdateRect(RectF{0, 0, 10, 10});
    flush();
    ASSERT_EQ(target.pushes.size(), 1u);
    EXPECT_EQ(target.pushes[0].constantAlpha, 128);
    EXPECT_EQ(target.pushes[0].offset, QPoint(5, 7));
    EXPECT_EQ(target.pushes[0].image.size(), QSize(200, 100)); // always the whole image
}

TEST_F(SceneTest, ResizeStartsTransparentAndKeepsTheMinimumSize)
{
    // Larger than every size below, so the pixel at 10,10 is painted after each resize.
    addProbe(0, 0, 0, 500, 500);
    flush();
    ASSERT_EQ(pixel(10, 10), Opaque);

    struct Case {
        QRect bounds;
        QSize size;
    };
    // Each side is lifted to 32 on its own: -50 x 40 becomes 32 x 40. Zero and negative sizes
    // still give an image.
    const Case cases[] = {
        {QRect(0, 0, 300, 150), QSize(300, 150)},
        {QRect(0, 0, 300, 10), QSize(300, 32)},
        {QRect(0, 0, 0, 0), QSize(32, 32)},
        {QRect(0, 0, -50, 40), QSize(32, 40)},
    };
    for (const Case &c : cases) {
        scene.setBounds(c.bounds);
        EXPECT_EQ(scene.image().size(), c.size);
        // Read before the flush: the new image must already be transparent when setBounds returns.
        // The redraw that paints it again is queued by setBounds itself.
        EXPECT_EQ(pixel(10, 10), 0u); // nothing of the old picture
        EXPECT_EQ(scene.root().width(), float(c.size.width()));
        flush();
        EXPECT_EQ(pixel(10, 10), Opaque);
    }
}

TEST_F(SceneTest, SceneWithoutBitmapIgnoresUpdatesUntilResized)
{
    scene.setBounds(QRect(0, 0, 30000, 30000)); // far more than a bitmap may take
    EXPECT_TRUE(scene.image().isNull());
    scene.addUpdateRect(RectF{0, 0, 10, 10});
    EXPECT_FALSE(scene.redrawPending());
    // A direct call, with no event behind it, must also cope with the null image.
    scene.drawScene();
    scene.setBounds(QRect(0, 0, 64, 64));
    EXPECT_EQ(scene.image().size(), QSize(64, 64));
    EXPECT_TRUE(scene.redrawPending());
}

// On a 2x monitor the scene keeps its size and coordinates and draws twice
// the pixels: an edge on a half pixel falls on a whole device pixel.
TEST_F(SceneTest, AtTwiceTheDevicePixelsHalfPixelEdgesAreSharp)
{
    // Reads one pixel of the fixture's last push, not of the local target in the loop. It is used
    // for the 1x check at the end.
    const auto columnAt = [&](int x, int y) { return target.pushes.back().image.pixel(x, y); };
    for (bool dashed : {false, true}) {
        Scene sharp;
        RecordingLayerTarget shown;
        sharp.setBounds(QRect(5, 7, 200, 100));
        sharp.setDevicePixelRatio(2);
        EXPECT_EQ(sharp.bounds(), QRect(5, 7, 200, 100));
        EXPECT_EQ(sharp.image().size(), QSize(400, 200));
        sharp.setLayerTarget(&shown);
        Probe probe;
        probe.dashed = dashed;
        probe.setBounds(10.5f, 20.5f, 30, 20);
        sharp.addObject(&probe);
        flush();
        ASSERT_FALSE(shown.pushes.empty());
        const QImage &image = shown.pushes.back().image;
        // The edges 10.5 and 40.5 fall on device pixels 21 and 81, and so do 20.5 and 40.5
        // downwards for the top 41 and bottom 81. Pixels 21 to 80 across and 41 to 80 down are
        // covered, and their neighbours stay 0.
        EXPECT_EQ(image.pixel(21, 50), Opaque) << dashed;
        EXPECT_EQ(image.pixel(30, 41), Opaque) << dashed;
        EXPECT_EQ(image.pixel(30, 80), Opaque) << dashed;
        EXPECT_EQ(image.pixel(20, 50), 0u) << dashed;
        EXPECT_EQ(image.pixel(30, 40), 0u) << dashed;
        EXPECT_EQ(image.pixel(30, 81), 0u) << dashed;
        if (!dashed) {
            EXPECT_EQ(image.pixel(80, 60), Opaque);
            EXPECT_EQ(image.pixel(81, 60), 0u);
        }
        // What changed is told in the image's own pixels.
        EXPECT_TRUE(shown.pushes.back().changed.contains(QRect(21, 41, 60, 40))) << dashed;
        sharp.removeObject(&probe);
    }

    // At 1x the same edge is half a pixel, half covered.
    addProbe(0, 10.5f, 20.5f, 30, 20);
    flush();
    // Column 10 spans 10 to 11 and the probe starts at 10.5, so the pixel is neither clear nor
    // full.
    const QRgb edge = columnAt(10, 30);
    EXPECT_NE(edge, Opaque);
    EXPECT_NE(edge, 0u);
}

// Whatever the ratio, a redraw of part of the scene clears and repaints the
// same device pixels: the image is what a whole redraw makes.
TEST_F(SceneTest, APartialRedrawAtAnyRatioMatchesAWholeOne)
{
    // At 1.5 and 1.25 a whole scene coordinate can fall inside a device pixel: 21 x 1.5 is 31.5.
    // Clearing and painting must then agree on that shared pixel, or a seam would remain.
    for (const qreal ratio : {1.5, 2.0, 1.25}) {
        for (const bool dashed : {false, true}) {
            Scene scaled;
            RecordingLayerTarget shown;
            scaled.setBounds(QRect(0, 0, 90, 40));
            scaled.setDevicePixelRatio(ratio);
            scaled.setLayerTarget(&shown);
            Probe probe;
            probe.dashed = dashed;
            probe.setBounds(3.3f, 2.7f, 80, 30);
            scaled.addObject(&probe);
            flush();
            // A deep copy, because the partial redraws below change the scene's image.
            const QImage whole = scaled.image().copy();
            for (const RectF &part : {RectF{10.3f, 5.1f, 20.7f, 9.9f}, RectF{41, 0, 42, 40}}) {
                scaled.addUpdateRect(part);
                flush();
            }
            EXPECT_EQ(scaled.image(), whole) << ratio << (dashed ? " dashed" : "");
            scaled.removeObject(&probe);
        }
    }
}

TEST_F(SceneTest, ImageKeptByTheWindowIsNotDrawnOver)
{
    // A window that keeps the pushed image as is (a shallow copy).
    struct KeepingTarget : LayerTarget {
        QImage kept;
        void pushLayer(const QImage &image, const QRegion &, QPoint, quint8) override
        {
            kept = image;
        }
    } keeping;
    scene.setLayerTarget(&keeping);
    flush();
    const QImage before = keeping.kept.copy();
    Probe &p = addProbe(0, 0, 0, 50, 50);
    keeping.kept = QImage(); // only the next push may change it
    scene.updateLayer();
    // A second share of the pushed image, since the next push replaces the one in keeping. If the
    // redraw wrote into shared pixels, this one would turn green and differ from the picture
    // before.
    const QImage held = keeping.kept;
    flush();
    EXPECT_EQ(held, before);
    EXPECT_EQ(keeping.kept.pixel(10, 10), Opaque);
    scene.removeObject(&p);
    // The scene outlives this local target, so it must let go of the pointer before the test
    // returns.
    scene.setLayerTarget(nullptr);
}

TEST_F(SceneTest, SpectrumFrameReachesTheWindow)
{
    SpectrumItem spect;
    spect.setParent(&scene.root());
    spect.setAlign(ItemAlign::FillParent);
    spect.setItemCount(20);
    std::array<float, 1024> frame{};
    frame.fill(0.05f);
    flush();
    target.pushes.clear();
    spect.updateLevels(frame);
    spect.updateLevels(frame);
    flush();
    ASSERT_EQ(target.pushes.size(), 1u);
    EXPECT_EQ(spect.width(), 200);
    // Twenty items across 200 pixels are 10 apart, so x = 51 is just inside item 5, in the bottom
    // row. Only alpha is compared, which leaves the bar's colour open.
    EXPECT_EQ(qAlpha(target.pushes[0].image.pixel(51, 99)), 255); // item 5 at x = 50
}

} // namespace
