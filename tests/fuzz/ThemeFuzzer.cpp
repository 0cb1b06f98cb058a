// SPDX-License-Identifier: GPL-3.0-or-later
// A theme file as the overlay loads it: parsed through a theme session and
// drawn for a few frames on a small scene; then saved as it is
// and as the designer saves it, and each saved file must give the same look.
#include "FuzzSupport.h"

#include "core/spectrum/OverlayPlacement.h"
#include "core/themes/ThemeSession.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <array>

namespace {

// Theme files are a few hundred bytes; the cap keeps iterations quick.
constexpr size_t MaxThemeBytes = 64 * 1024;
const QRect WorkArea(0, 0, 1920, 1040);

QString ThemeFolder;

struct PenLook {
    FillKind style;
    Argb solid, pattern, gradientStart, gradientStop;
    qint32 patternStyle;
    GradientShape gradientStyle;
    GradientDirection direction;
    float startX, startY, stopX, stopY;
    LineCap cap;
    DashStyle dash;
    LineJoin join;
    qint32 size;
    bool operator==(const PenLook &) const = default;
};

struct Look {
    int alignStyle, alignPercent;
    bool excludeTaskBarArea;
    int itemCount, itemHeight;
    SpectrumStyle style;
    PenLook line, block;
    bool displayBlock;
    float blockSize, dotSize;
    int blockSpeed;
    QString bitmap;
    bool operator==(const Look &) const = default;
};

PenLook PenLookOf(const Stroke &pen)
{
    const Gradient &g = pen.tmpGradient();
    return {pen.Style(),
            pen.SolidColor(),
            pen.PatternColor(),
            g.StartColor(),
            g.StopColor(),
            pen.PatternStyle(),
            g.Style(),
            g.Direction(),
            g.StartPosition().X(),
            g.StartPosition().Y(),
            g.StopPosition().X(),
            g.StopPosition().Y(),
            pen.Cap(),
            pen.Dash(),
            pen.Join(),
            pen.Size()};
}

// The look the session's last read gave; while the designer is open that
// read also dropped the attributes that hold their default.
Look LookOf(ThemeSession &session)
{
    SpectrumItem &spectrum = session.Spectrum();
    return {session.AlignStyle,
            session.AlignPercent,
            session.ExcludeTaskBarArea,
            spectrum.ItemCount(),
            spectrum.ItemHeight(),
            spectrum.Style(),
            PenLookOf(spectrum.LinePen()),
            PenLookOf(spectrum.BlockPen()),
            spectrum.IsDisplayBlock(),
            spectrum.BlockSize(),
            spectrum.DotSize(),
            spectrum.BlockSpeed(),
            spectrum.LineBmpSrc()};
}

// Loud frames, then silence, so peak blocks rise and fall.
void Draw(ThemeSession &session)
{
    std::array<float, FftBinCount> loud{};
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = 1.0f / float(1 + i % 7);
    const std::array<float, FftBinCount> silent{};
    const float *frames[] = {loud.data(), loud.data(), silent.data(), silent.data()};
    for (const float *frame : frames) {
        session.Spectrum().UpdateLevels(frame, FftBinCount - 1);
        QCoreApplication::sendPostedEvents(&session.tmpScene(), Scene::RedrawEvent);
    }
}

// A small scene, sized before the theme's look is read, as on screen.
ThemeLoadOutcome LoadSmall(ThemeSession &session, const QByteArray &bytes)
{
    session.onPlacementRead = [&session] { session.tmpScene().SetBounds(QRect(0, 0, 64, 64)); };
    return session.LoadFromBytes(bytes, ThemeFolder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    StartFuzzApplication<QGuiApplication>((*argv)[0]);
    // A line bitmap for themes that name "line.png" beside them.
    static QTemporaryDir folder;
    ThemeFolder = folder.path() + QLatin1Char('/');
    QImage bitmap(3, 5, QImage::Format_ARGB32);
    bitmap.fill(0x80FF8000);
    bitmap.setPixel(1, 2, 0xFF0000FF);
    FUZZ_CHECK(bitmap.save(ThemeFolder + QStringLiteral("line.png")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > MaxThemeBytes)
        return -1;
    DesignerOpen = false;
    ThemeSession session;
    if (LoadSmall(session, FuzzBytes(data, size)) != ThemeLoadOutcome::Ok)
        return 0;

    const Look look = LookOf(session);
    (void)OverlayBounds(WorkArea, look.alignStyle, look.alignPercent);
    Draw(session);

    ThemeSession saved;
    FUZZ_CHECK(LoadSmall(saved, session.Theme().Serialize()) == ThemeLoadOutcome::Ok);
    FUZZ_CHECK(LookOf(saved) == look);

    DesignerOpen = true;
    session.ApplyTheme();
    FUZZ_CHECK(LookOf(session) == look);
    DesignerOpen = false;
    ThemeSession shortened;
    FUZZ_CHECK(LoadSmall(shortened, session.Theme().Serialize()) == ThemeLoadOutcome::Ok);
    FUZZ_CHECK(LookOf(shortened) == look);
    return 0;
}
