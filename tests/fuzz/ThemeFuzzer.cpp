// A theme file as the overlay loads it: parsed, applied to the spectrum
// widget and drawn for a few frames on a small scene; then saved as it is
// and as the designer saves it, and each saved file must give the same look.
#include "FuzzSupport.h"

#include "spectrum/OverlayPlacement.h"
#include "spectrum/WispMain.h"
#include "spectrum/WsSpect.h"
#include "themes/ThemeReader.h"
#include "themes/ThemeXml.h"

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
    TvxBrushStyle style;
    TvxColor solid, pattern, gradientStart, gradientStop;
    qint32 patternStyle;
    TvxGradientStyle gradientStyle;
    TvxGradientDirection direction;
    float startX, startY, stopX, stopY;
    TvxStrokeCap cap;
    TvxStrokeDash dash;
    TvxStrokeJoin join;
    qint32 size;
    bool operator==(const PenLook &) const = default;
};

struct Look {
    int alignStyle, alignPercent;
    bool excludeTaskBarArea;
    int itemCount, itemHeight;
    TSpectStyle style;
    PenLook line, block;
    bool displayBlock;
    float blockSize, dotSize;
    int blockSpeed;
    QString bitmap;
    bool operator==(const Look &) const = default;
};

PenLook PenLookOf(const TvxPen &pen)
{
    const TvxGradient &g = pen.Gradient();
    return {pen.Style(), pen.SolidColor(), pen.PatternColor(), g.StartColor(), g.StopColor(),
            pen.PatternStyle(), g.Style(), g.Direction(), g.StartPosition().X(), g.StartPosition().Y(),
            g.StopPosition().X(), g.StopPosition().Y(), pen.Cap(), pen.Dash(), pen.Join(), pen.Size()};
}

// Reads as the overlay does; while the designer is open this also drops
// the attributes that hold their default.
Look ReadLook(ThemeDocument &document)
{
    const pugi::xml_node element = document.SpectrumElement();
    const OverlayPlacement placement = ReadPlacementAttributes(element);
    TwsSpect spectrum;
    ReadSpectrumAttributes(element, spectrum, ThemeFolder);
    return {placement.alignStyle, placement.alignPercent, placement.excludeTaskBarArea,
            spectrum.ItemCount(), spectrum.ItemHeight(), spectrum.Style(),
            PenLookOf(spectrum.LinePen()), PenLookOf(spectrum.BlockPen()), spectrum.IsDisplayBlock(),
            spectrum.BlockSize(), spectrum.DotSize(), spectrum.BlockSpeed(), spectrum.LineBmpSrc()};
}

// Loud frames, then silence, so peak blocks rise and fall.
void Draw(const pugi::xml_node element)
{
    std::array<float, FftBinCount> loud{};
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = 1.0f / float(1 + i % 7);
    const std::array<float, FftBinCount> silent{};
    const float *frames[] = {loud.data(), loud.data(), silent.data(), silent.data()};

    TWispMain scene;
    scene.SetBounds(QRect(0, 0, 64, 64));
    TwsSpect spectrum;
    spectrum.SetParent(&scene.Root());
    spectrum.SetAlign(vaClient);
    ReadSpectrumAttributes(element, spectrum, ThemeFolder);
    for (const float *frame : frames) {
        spectrum.UpdateLevels(frame, FftBinCount - 1);
        QCoreApplication::sendPostedEvents(&scene, TWispMain::RedrawEvent);
    }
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
    ThemeDocument document;
    if (document.LoadFromBytes(FuzzBytes(data, size)) != ThemeParseResult::Ok)
        return 0;

    const Look look = ReadLook(document);
    (void)OverlayBounds(WorkArea, look.alignStyle, look.alignPercent);
    Draw(document.SpectrumElement());

    ThemeDocument saved;
    FUZZ_CHECK(saved.LoadFromBytes(document.Serialize()) == ThemeParseResult::Ok);
    FUZZ_CHECK(ReadLook(saved) == look);

    DesignerOpen = true;
    FUZZ_CHECK(ReadLook(document) == look);
    DesignerOpen = false;
    ThemeDocument shortened;
    FUZZ_CHECK(shortened.LoadFromBytes(document.Serialize()) == ThemeParseResult::Ok);
    FUZZ_CHECK(ReadLook(shortened) == look);
    return 0;
}
