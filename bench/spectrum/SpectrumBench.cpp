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
    void PushLayer(const QImage &image, const QRegion &, QPoint, quint8) override
    {
        benchmark::DoNotOptimize(image.constBits());
    }
};

// The look of the bundled default theme.
void DefaultLook(SpectrumItem &spect)
{
    spect.SetItemCount(20);
    spect.LinePen().SetSolidColor(0xB400FF00);
    spect.SetLineSize(10);
    spect.SetIsDisplayBlock(true);
}

void BM_UpdateLevels(benchmark::State &state)
{
    SpectrumItem spect;
    spect.SetSize(1920, 324);
    spect.SetItemCount(int(state.range(0)));
    const SpectrumFrame frames[2] = {MusicLikeFrame(1), MusicLikeFrame(2)};
    int i = 0;
    for (auto _ : state) {
        spect.UpdateLevels(frames[++i & 1]);
        benchmark::DoNotOptimize(spect.ItemLevels().data());
    }
}
BENCHMARK(BM_UpdateLevels)->Arg(20)->Arg(100)->Arg(4000);

// Args: style, items, width, height.
void BM_PaintStyle(benchmark::State &state)
{
    SpectrumItem spect;
    DefaultLook(spect);
    spect.SetStyle(SpectrumStyle(state.range(0)));
    spect.SetItemCount(int(state.range(1)));
    spect.SetSize(float(state.range(2)), float(state.range(3)));
    QImage image(int(state.range(2)), int(state.range(3)), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    PainterCanvas canvas;
    const SpectrumFrame frames[2] = {MusicLikeFrame(1), MusicLikeFrame(9)};
    int i = 0;
    for (auto _ : state) {
        spect.UpdateLevels(frames[++i & 1]); // alternating, so blocks fall
        canvas.Begin(image);
        canvas.ResetStrokeState();
        spect.PaintTree(canvas);
        canvas.End();
    }
    QCoreApplication::removePostedEvents(nullptr);
}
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
    scene.SetBounds(QRect(0, 0, int(state.range(0)), int(state.range(1))));
    scene.SetLayerTarget(&target);
    SpectrumItem spect;
    DefaultLook(spect);
    const bool painted = state.range(2) != 0;
    if (painted) {
        spect.SetParent(&scene.Root());
        spect.SetAlign(ItemAlign::FillParent);
    }
    QCoreApplication::sendPostedEvents();
    const SpectrumFrame frames[2] = {MusicLikeFrame(1), MusicLikeFrame(9)};
    int i = 0;
    const AllocationCount counted(state);
    for (auto _ : state) {
        if (painted)
            spect.UpdateLevels(frames[++i & 1]);
        else
            scene.Root().Repaint();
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
    scene.SetBounds(QRect(0, 0, 1080, 1080));
    scene.SetLayerTarget(&target);
    SpectrumItem spect;
    DefaultLook(spect);
    spect.SetItemCount(4000);
    spect.SetLineSize(1);
    spect.SetStyle(SpectrumStyle(state.range(0)));
    spect.SetParent(&scene.Root());
    spect.SetAlign(ItemAlign::FillParent);
    const SpectrumFrame frames[2] = {MusicLikeFrame(1), MusicLikeFrame(9)};
    int i = 0;
    for (auto _ : state) {
        spect.UpdateLevels(frames[++i & 1]);
        QCoreApplication::sendPostedEvents(&scene, Scene::RedrawEvent);
    }
}
BENCHMARK(BM_DrawSceneRing4000)->ArgName("style")->DenseRange(4, 7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
