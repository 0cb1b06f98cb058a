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

// Drives a Scene by sending posted events in place of a running event loop, then inspects its
// image and the pushes a RecordingLayerTarget collects. Repaint and AddUpdateRect queue
// rectangles; Flush runs the posted redraw, which clears them, paints the objects they touch and
// hands image, changed region, offset and alpha to the target. Tests flush and empty the pushes
// beforehand so that the next flush shows just the effect under test. A painted pixel reads
// Opaque, a cleared one 0.
constexpr QRgb Opaque = 0xFF00FF00;

// A top-level object that fills its bounds and notes what it was asked.
class Probe : public SceneItem {
public:
    // When false, Paint draws nothing and a redraw leaves the probe's area at 0.
    bool fills = true;
    int paints = 0;
    float thicknessAtStart = 0;
    DashStyle dashAtStart = DashStyle::Solid;
    FillKind strokeStyleAtStart = FillKind::None;
    FillKind fillStyleAtStart = FillKind::None;

protected:
    void Paint(Canvas &canvas) override
    {
        ++paints;
        // Read before the changes below, so these values are what the scene handed over.
        thicknessAtStart = canvas.StrokeThickness();
        dashAtStart = canvas.StrokeDash();
        strokeStyleAtStart = canvas.tmpStroke().Style();
        fillStyleAtStart = canvas.tmpFill().Style();
        if (!fills)
            return;
        canvas.tmpStroke().SetStyle(FillKind::Solid);
        canvas.tmpStroke().SetSolidColor(Opaque);
        // A line as thick as the item is high, drawn along its middle, covers the bounds: a height
        // of 50 gives a 50 thick line at y = 25.
        canvas.SetStrokeThickness(Height());
        canvas.DrawLine({0, Height() / 2}, {Width(), Height() / 2}, 1);
    }
};

class WispMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.SetBounds(QRect(5, 7, 200, 100));
        scene.SetLayerTarget(&target);
        // Runs any redraw left by the setup, so a test starts with nothing pending.
        Flush();
        target.pushes.clear();
    }
    void TearDown() override
    {
        // probes is declared after scene and is therefore destroyed first, so the objects are
        // taken out while both still exist.
        for (Probe &p : probes)
            scene.RemoveObject(&p);
    }
    static void Flush() { QCoreApplication::sendPostedEvents(); }
    Probe &AddProbe(int index, float left, float top, float w, float h)
    {
        // A test that needs two objects must pass 0 and 1; the same index again would move the
        // first probe instead of adding another.
        Probe &p = probes[size_t(index)];
        p.SetBounds(left, top, w, h);
        scene.AddObject(&p);
        return p;
    }
    QRgb Pixel(int x, int y) const { return scene.Image().pixel(x, y); }

    Scene scene;
    RecordingLayerTarget target;
    std::array<Probe, 2> probes;
};

TEST_F(WispMainTest, RepaintsBeforeTheLoopRunsCostOneRedraw)
{
    Probe &a = AddProbe(0, 0, 0, 50, 50);
    Probe &b = AddProbe(1, 100, 50, 50, 50);
    Flush();
    target.pushes.clear();
    a.paints = b.paints = 0;

    a.Repaint();
    b.Repaint();
    EXPECT_TRUE(scene.RedrawPending());
    // The two probes do not touch, so their rectangles stay separate entries, yet both are served
    // by one push.
    EXPECT_EQ(scene.UpdateList().size(), 2u);
    Flush();
    ASSERT_EQ(target.pushes.size(), 1u);
    EXPECT_EQ(a.paints, 1);
    EXPECT_EQ(b.paints, 1);
    EXPECT_EQ(target.pushes[0].image.pixel(10, 10), Opaque);
    EXPECT_EQ(target.pushes[0].image.pixel(120, 60), Opaque);
    EXPECT_TRUE(scene.UpdateList().empty());
    EXPECT_FALSE(scene.RedrawPending());
}

TEST_F(WispMainTest, RectanglesMergeIntoFewPiecesThatDoNotOverlap)
{
    // The probe covers the whole scene, so after a redraw a pixel is opaque just where the merged
    // region allowed painting.
    Probe &p = AddProbe(0, 0, 0, 200, 100);
    enum Outcome { Kept, FewPieces, Box };
    struct Case {
        const char *what;
        std::vector<QRect> rects;
        Outcome outcome;
        QPoint between; // in the box, in no listed rectangle
    };
    std::vector<QRect> clusters, many, narrow;
    for (int i = 0; i < 10; ++i) {
        // Strips 1 wide with gaps of 1, at x = 0 to 18 and 150 to 168. The wide empty middle holds
        // the point 80, 10.
        clusters.push_back(QRect(i * 2, 0, 1, 50));
        clusters.push_back(QRect(150 + i * 2, 0, 1, 50));
    }
    // One piece above the limit of 256, 90 to a row: i = 256 lands at x = 152, y = 40.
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
        {"overlapping rectangles become one", {QRect(0, 0, 50, 50), QRect(40, 40, 50, 50)}, Box,
         {80, 10}},
        {"narrow strips that fill their box become it", narrow, Box, {1, 1}},
        {"more than 256 pieces become their box", many, Box, {1, 1}},
    };
    for (const Case &c : cases) {
        // Redrawing with fills off wipes the image, so opaque pixels seen later come from this
        // case's rectangles and not from the previous case.
        p.fills = false;
        p.Repaint();
        Flush();
        target.pushes.clear();
        p.fills = true;
        QRegion listed;
        for (const QRect &r : c.rects) {
            // The pixel that holds the right or bottom edge is included. QRect(0, 0, 2, 50) ends
            // at x = 2 and would take in column 2; half a pixel less ends at 1.5 and gives back
            // exactly columns 0 and 1.
            scene.AddUpdateRect(QRectF(r).adjusted(0, 0, -0.5, -0.5));
            listed += r;
        }
        Flush();
        ASSERT_EQ(target.pushes.size(), 1u) << c.what;
        const QRegion pushed = target.pushes[0].changed;
        const QRect box = listed.boundingRect();
        switch (c.outcome) {
        case Kept:
            EXPECT_EQ(pushed, listed) << c.what;
            break;
        case FewPieces:
            EXPECT_LE(size_t(pushed.rectCount()), Scene::MaxUpdatePieces) << c.what;
            // Merging may add pixels between strips but must not lose a listed one.
            EXPECT_EQ(pushed & listed, listed) << c.what;
            break;
        case Box:
            EXPECT_EQ(pushed, QRegion(box)) << c.what;
            break;
        }
        EXPECT_EQ(Pixel(0, 0), Opaque) << c.what;
        // Tells a few pieces from one big box: only Box may have painted the gap.
        EXPECT_EQ(Pixel(c.between.x(), c.between.y()), c.outcome == Box ? Opaque : 0u) << c.what;
        EXPECT_EQ(Pixel(box.right() + 2, box.bottom() + 2), 0u) << c.what; // outside the box
    }
}

TEST_F(WispMainTest, UpdateRectanglesAreWidenedClippedOrDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        RectF rect;
        std::optional<QRect> queued;
    };
    // Left and top round down, and the pixel holding the right or bottom edge is included: 10.7 to
    // 20.1 queues columns 10 to 20, and a bottom of exactly 2 still queues row 2. The result is
    // then cut to the 200 by 100 scene, so 300 ends at column 199.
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
        scene.AddUpdateRect(c.rect);
        if (c.queued) {
            ASSERT_EQ(scene.UpdateList().size(), 1u) << c.rect.left;
            EXPECT_EQ(scene.UpdateList()[0], *c.queued);
            EXPECT_TRUE(scene.RedrawPending());
        } else {
            EXPECT_TRUE(scene.UpdateList().empty()) << c.rect.left;
            EXPECT_FALSE(scene.RedrawPending());
        }
        // Empties the list, so the next case again finds either one entry or none.
        Flush();
    }
}

TEST_F(WispMainTest, RedrawClearsItsRectanglesAndSkipsObjectsOutsideThem)
{
    Probe &a = AddProbe(0, 0, 0, 50, 50);
    Probe &b = AddProbe(1, 100, 50, 50, 50);
    Flush();
    a.paints = b.paints = 0;

    // Hiding queues the area the object covered, although the object itself is no longer painted.
    a.SetVisible(false);
    Flush();
    EXPECT_EQ(Pixel(10, 10), 0u);      // cleared, not painted over
    EXPECT_EQ(Pixel(120, 60), Opaque); // outside the rectangle: kept
    EXPECT_EQ(b.paints, 0);
    EXPECT_EQ(a.paints, 0);
}

TEST_F(WispMainTest, EveryRedrawStartsFromTheResetStrokeState)
{
    Probe &a = AddProbe(0, 0, 0, 50, 50);
    Canvas &canvas = scene.tmpCanvas();
    // Set after the probe's redraw was posted and before it runs, so the canvas holds these values
    // when the redraw begins.
    canvas.SetStrokeThickness(7);
    canvas.SetStrokeDash(DashStyle::Dot);
    canvas.tmpStroke().SetStyle(FillKind::Pattern);
    canvas.tmpFill().SetStyle(FillKind::None);
    Flush();
    EXPECT_EQ(a.thicknessAtStart, 1);
    EXPECT_EQ(a.dashAtStart, DashStyle::Solid);
    EXPECT_EQ(a.strokeStyleAtStart, FillKind::Solid);
    EXPECT_EQ(a.fillStyleAtStart, FillKind::Solid);
}

TEST_F(WispMainTest, ConstantAlphaFollowsOpacityAndLayerVisible)
{
    struct Case {
        float opacity;
        bool visible;
        quint8 alpha;
    };
    // Opacity is limited to 1 and multiplied by 255, then rounded: 0.25 gives 63.75 and so 64,
    // while 3 counts as 1. A hidden layer gives 0 whatever its opacity.
    const Case cases[] = {
        {1, true, 255},    {0.5f, true, 128}, // 127.5 to the even neighbour
        {0.25f, true, 64}, {0, true, 0},      {3, true, 255}, {0.5f, false, 0}, {1, false, 0},
    };
    for (const Case &c : cases) {
        scene.SetOpacity(c.opacity);
        scene.SetLayerVisible(c.visible);
        EXPECT_EQ(scene.ConstantAlpha(), c.alpha) << c.opacity << ' ' << c.visible;
    }
    scene.SetOpacity(0.5f);
    scene.SetLayerVisible(true);
    // Drops whatever the setters may have pushed, so the single push counted below belongs to the
    // update rectangle.
    target.pushes.clear();
    scene.AddUpdateRect(RectF{0, 0, 10, 10});
    Flush();
    ASSERT_EQ(target.pushes.size(), 1u);
    EXPECT_EQ(target.pushes[0].constantAlpha, 128);
    EXPECT_EQ(target.pushes[0].offset, QPoint(5, 7));
    EXPECT_EQ(target.pushes[0].image.size(), QSize(200, 100)); // always the whole image
}

TEST_F(WispMainTest, ResizeStartsTransparentAndKeepsTheMinimumSize)
{
    // Larger than every size below, so pixel 10, 10 is covered after each redraw.
    AddProbe(0, 0, 0, 500, 500);
    Flush();
    ASSERT_EQ(Pixel(10, 10), Opaque);

    struct Case {
        QRect bounds;
        QSize size;
    };
    // A side below 32 becomes 32, each side on its own: -50 by 40 gives 32 by 40.
    const Case cases[] = {
        {QRect(0, 0, 300, 150), QSize(300, 150)},
        {QRect(0, 0, 300, 10), QSize(300, 32)},
        {QRect(0, 0, 0, 0), QSize(32, 32)},
        {QRect(0, 0, -50, 40), QSize(32, 40)},
    };
    for (const Case &c : cases) {
        scene.SetBounds(c.bounds);
        // Read before the flush: SetBounds itself replaces the image, and only the redraw fills
        // it.
        EXPECT_EQ(scene.Image().size(), c.size);
        EXPECT_EQ(Pixel(10, 10), 0u); // nothing of the old picture
        EXPECT_EQ(scene.Root().Width(), float(c.size.width()));
        Flush();
        EXPECT_EQ(Pixel(10, 10), Opaque);
    }
}

TEST_F(WispMainTest, SceneWithoutBitmapIgnoresUpdatesUntilResized)
{
    scene.SetBounds(QRect(0, 0, 30000, 30000)); // far more than a bitmap may take
    EXPECT_TRUE(scene.Image().isNull());
    scene.AddUpdateRect(RectF{0, 0, 10, 10});
    EXPECT_FALSE(scene.RedrawPending());
    scene.DrawScene();
    scene.SetBounds(QRect(0, 0, 64, 64));
    EXPECT_EQ(scene.Image().size(), QSize(64, 64));
    // The update above was ignored, so this redraw comes from the resize.
    EXPECT_TRUE(scene.RedrawPending());
}

TEST_F(WispMainTest, ImageKeptByTheWindowIsNotDrawnOver)
{
    // A window that keeps the pushed image as is (a shallow copy).
    struct KeepingTarget : LayerTarget {
        QImage kept;
        void PushLayer(const QImage &image, const QRegion &, QPoint, quint8) override { kept = image; }
    } keeping;
    scene.SetLayerTarget(&keeping);
    Flush();
    // QImage copies share pixels, so a deep copy is needed for a reference that later drawing
    // cannot alter.
    const QImage before = keeping.kept.copy();
    Probe &p = AddProbe(0, 0, 0, 50, 50);
    keeping.kept = QImage(); // only the next push may change it
    // Pushes the picture while the probe's redraw is still pending, so held shares the scene's
    // pixels when the flush starts to draw.
    scene.UpdateLayer();
    const QImage held = keeping.kept;
    Flush();
    EXPECT_EQ(held, before);
    EXPECT_EQ(keeping.kept.pixel(10, 10), Opaque);
    scene.RemoveObject(&p);
    // keeping is a local and dies before the scene, which must not be left pointing at it.
    scene.SetLayerTarget(nullptr);
}

TEST_F(WispMainTest, SpectrumFrameReachesTheWindow)
{
    SpectrumItem spect;
    spect.SetParent(&scene.Root());
    spect.SetAlign(ItemAlign::FillParent);
    spect.SetItemCount(20);
    std::array<float, 1024> frame{};
    frame.fill(0.05f);
    Flush();
    target.pushes.clear();
    // Two frames before one flush still cost a single push.
    spect.UpdateLevels(frame);
    spect.UpdateLevels(frame);
    Flush();
    ASSERT_EQ(target.pushes.size(), 1u);
    EXPECT_EQ(spect.Width(), 200);
    // 200 pixels over 20 items give 10 each, and bars grow up from the bottom row, 99.
    EXPECT_EQ(qAlpha(target.pushes[0].image.pixel(51, 99)), 255); // item 5 at x = 50
}

} // namespace
