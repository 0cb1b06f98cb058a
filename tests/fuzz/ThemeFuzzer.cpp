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

PenLook penLookOf(const Stroke &pen)
{
    const Gradient &g = pen.gradient();
    return {pen.style(),
            pen.solidColor(),
            pen.patternColor(),
            g.startColor(),
            g.stopColor(),
            pen.patternStyle(),
            g.style(),
            g.direction(),
            g.startPosition().x(),
            g.startPosition().y(),
            g.stopPosition().x(),
            g.stopPosition().y(),
            pen.cap(),
            pen.dash(),
            pen.join(),
            pen.size()};
}

// The look the session's last read gave; while the designer is open that
// read also dropped the attributes that hold their default.
Look lookOf(ThemeSession &session)
{
    SpectrumItem &spectrum = session.spectrum();
    return {session.placement().alignStyle,
            session.placement().alignPercent,
            session.placement().excludeTaskBarArea,
            spectrum.itemCount(),
            spectrum.itemHeight(),
            spectrum.style(),
            penLookOf(spectrum.linePen()),
            penLookOf(spectrum.blockPen()),
            spectrum.isDisplayBlock(),
            spectrum.blockSize(),
            spectrum.dotSize(),
            spectrum.blockSpeed(),
            spectrum.lineBmpSrc()};
}

// Loud frames, then silence, so peak blocks rise and fall.
void draw(ThemeSession &session)
{
    std::array<float, FftBinCount> loud{};
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = 1.0f / float(1 + i % 7);
    const std::array<float, FftBinCount> silent{};
    const float *frames[] = {loud.data(), loud.data(), silent.data(), silent.data()};
    for (const float *frame : frames) {
        session.spectrum().updateLevels(frame, FftBinCount - 1);
        QCoreApplication::sendPostedEvents(&session.scene(), Scene::RedrawEvent);
    }
}

// A small scene, sized before the theme's look is read, as on screen.
ThemeLoadOutcome loadSmall(ThemeSession &session, const QByteArray &bytes)
{
    session.onPlacementRead = [&session] { session.scene().setBounds(QRect(0, 0, 64, 64)); };
    return session.loadFromBytes(bytes, ThemeFolder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    startFuzzApplication<QGuiApplication>((*argv)[0]);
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
    if (loadSmall(session, fuzzBytes(data, size)) != ThemeLoadOutcome::Ok)
        return 0;

    const Look look = lookOf(session);
    (void)overlayBounds(WorkArea, look.alignStyle, look.alignPercent);
    draw(session);

    ThemeSession saved;
    FUZZ_CHECK(loadSmall(saved, session.theme().serialize()) == ThemeLoadOutcome::Ok);
    FUZZ_CHECK(lookOf(saved) == look);

    DesignerOpen = true;
    session.applyTheme();
    FUZZ_CHECK(lookOf(session) == look);
    DesignerOpen = false;
    ThemeSession shortened;
    FUZZ_CHECK(loadSmall(shortened, session.theme().serialize()) == ThemeLoadOutcome::Ok);
    FUZZ_CHECK(lookOf(shortened) == look);
    return 0;
}
