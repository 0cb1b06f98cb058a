// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the spectrum's frame: level computation, one paint per style, and
// a whole scene redraw against its floor (clearing and handing over only).
#include "SyntheticSpectrum.h"

#include "AllocationCount.h"

#include "core/scene/Scene.h"
#include "core/scene/SpectrumItem.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// The window's side of the hand-over is not measured here.
struct NullTarget : LayerTarget {
    void pushLayer(const QImage &image, const QRegion &, QPoint, quint8) override
    {
        // Marks the pixels as used without copying them, so the hand-over adds next to nothing to
        // the measured time.
        benchmark::DoNotOptimize(image.constBits());
    }
};

// The look of the bundled default theme.
void defaultLook(SpectrumItem &spect)
{
    // Call this before setting anything special: BM_PaintStyle and BM_DrawSceneRing4000 replace
    // the item count afterwards.
    spect.setItemCount(20);
    spect.linePen().setSolidColor(0xB400FF00);
    spect.setLineSize(10);
    spect.setIsDisplayBlock(true);
}

void BM_UpdateLevels(benchmark::State &state)
{
    SpectrumItem spect;
    spect.setSize(1920, 324);
    spect.setItemCount(int(state.range(0)));
    // Made before the timed loop, because one frame takes 3 * 12 = 36 exponentials for each of
    // 1023 bins, which would swamp the result.
    const SpectrumFrame frames[2] = {musicLikeFrame(1), musicLikeFrame(2)};
    int i = 0;
    for (auto _ : state) {
        // The index runs 1, 0, 1, 0, so each update gets values that differ from the last.
        spect.updateLevels(frames[++i & 1]);
        benchmark::DoNotOptimize(spect.itemLevels().data());
    }
}
BENCHMARK(BM_UpdateLevels)->Arg(20)->Arg(100)->Arg(4000);

// Args: style, items, width, height.
void BM_PaintStyle(benchmark::State &state)
{
    SpectrumItem spect;
    defaultLook(spect);
    spect.setStyle(SpectrumStyle(state.range(0)));
    spect.setItemCount(int(state.range(1)));
    spect.setSize(float(state.range(2)), float(state.range(3)));
    QImage image(int(state.range(2)), int(state.range(3)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. It is cleared only this once: later paints go over
    // earlier ones, and clearing is not part of the time.
    image.fill(0);
    PainterCanvas canvas;
    const SpectrumFrame frames[2] = {musicLikeFrame(1), musicLikeFrame(9)};
    int i = 0;
    for (auto _ : state) {
        spect.updateLevels(frames[++i & 1]); // alternating, so blocks fall
        canvas.begin(image);
        canvas.resetStrokeState();
        spect.paintTree(canvas);
        canvas.end();
    }
    // Nothing in the loop delivers events, so those the updates may have posted are dropped here
    // instead of reaching a later benchmark's sendPostedEvents().
    QCoreApplication::removePostedEvents(nullptr);
}
// Two products of ten styles each, 20 runs in all: 20 items on a wide band, then 4000 on a square.
BENCHMARK(BM_PaintStyle)
    ->ArgNames({"style", "items", "w", "h"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {20}, {1920}, {324}})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {4000}, {1080}, {1080}})
    ->Unit(benchmark::kMicrosecond);

// Args: width, height, whether the spectrum takes part.
void BM_DrawScene(benchmark::State &state)
{
    Scene scene;
    NullTarget target;
    scene.setBounds(QRect(0, 0, int(state.range(0)), int(state.range(1))));
    scene.setLayerTarget(&target);
    SpectrumItem spect;
    defaultLook(spect);
    // Without the spectrum the item stays outside the tree, and only the root is repainted: that
    // run is the floor.
    const bool painted = state.range(2) != 0;
    if (painted) {
        spect.setParent(&scene.root());
        spect.setAlign(ItemAlign::FillParent);
    }
    // Delivers what the set-up posted, so the first timed iteration does not pay for it.
    QCoreApplication::sendPostedEvents();
    const SpectrumFrame frames[2] = {musicLikeFrame(1), musicLikeFrame(9)};
    int i = 0;
    // Made last, so allocations during set-up stay out of the count.
    const AllocationCount counted(state);
    for (auto _ : state) {
        if (painted)
            spect.updateLevels(frames[++i & 1]);
        else
            scene.root().repaint();
        // Draws within the timed iteration, as no event loop runs. Only this scene's redraw events
        // are delivered.
        QCoreApplication::sendPostedEvents(&scene, Scene::RedrawEvent);
    }
}
BENCHMARK(BM_DrawScene)
    ->ArgNames({"w", "h", "spectrum"})
    ->ArgsProduct({{1920}, {324, 1080}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_DrawSceneRing4000(benchmark::State &state)
{
    Scene scene;
    NullTarget target;
    scene.setBounds(QRect(0, 0, 1080, 1080));
    scene.setLayerTarget(&target);
    SpectrumItem spect;
    defaultLook(spect);
    spect.setItemCount(4000);
    spect.setLineSize(1);
    // The argument is cast straight to the enum, and DenseRange includes both ends, giving styles
    // 4, 5, 6 and 7. Reordering SpectrumStyle would change what is measured.
    spect.setStyle(SpectrumStyle(state.range(0)));
    spect.setParent(&scene.root());
    spect.setAlign(ItemAlign::FillParent);
    const SpectrumFrame frames[2] = {musicLikeFrame(1), musicLikeFrame(9)};
    int i = 0;
    for (auto _ : state) {
        spect.updateLevels(frames[++i & 1]);
        QCoreApplication::sendPostedEvents(&scene, Scene::RedrawEvent);
    }
}
BENCHMARK(BM_DrawSceneRing4000)->ArgName("style")->DenseRange(4, 7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Replaces any value from the environment, so the runs need no display. It must precede
    // QGuiApplication, which in turn must exist before the benchmarks run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
