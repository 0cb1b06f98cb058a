// SPDX-License-Identifier: GPL-3.0-or-later
// The theme session: the shipped themes draw what they drew before the
// session took over loading, failed loads leave the look alone, and the
// designer's writes follow the attribute table.
#include "core/themes/ThemeSession.h"
#include "../../../bench/spectrum/SyntheticSpectrum.h"
#include "common/TempTree.h"
#include "core/spectrum/OverlayPlacement.h"
#include "core/themes/ThemeAttributes.h"
#include "core/themes/ThemeLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// The build passes the source tree's path in as a macro, so themes and reference files are found
// whatever directory the test binary is started from.
const QString SourceDir = QStringLiteral(SONALUME_SOURCE_DIR);

// Stands in for the overlay window at the end of the drawing path: the scene pushes its finished
// image here and the test compares what was kept. A later push replaces the earlier one, so after
// a run of frames the last one is left. The region, offset and opacity arguments are ignored.
class FrameKeeper : public LayerTarget {
public:
    QImage frame;
    void pushLayer(const QImage &image, const QRegion &, QPoint, quint8) override
    {
        // A deep copy, so the kept pixels do not depend on what the caller does with its buffer
        // once this returns.
        frame = image.copy();
    }
};

// Reads one spectrum per line, as numbers separated by blanks; empty lines and lines starting with
// # are skipped. A failed open is reported with EXPECT, because ASSERT cannot be used in a
// function that returns a value. The caller therefore has to check the number of frames before it
// uses them.
std::vector<std::vector<float>> referenceFrames()
{
    QFile file(SourceDir + QStringLiteral("/tests/core/themes/reference/frames.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<std::vector<float>> frames;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        std::vector<float> frame;
        for (const QString &token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            frame.push_back(token.toFloat());
        // Short lines are padded with silence and longer ones cut, so a frame has exactly
        // FftBinCount values. The test later hands updateLevels a bare pointer and a count of
        // FftBinCount - 1, which this length has to cover.
        frame.resize(FftBinCount, 0.0f);
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The C library and Qt's raster engine pick their routines by the processor
// they run on (FMA, AVX2...), and the last bits move antialiased edges by one
// level, so a frame counts as the same when no channel differs by more.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    // 256 is more than two 8-bit channels can differ, so images of different size fail any
    // tolerance, and the loops below may use one size for both.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        // The cast reads four bytes per pixel, so both images must be in a 32-bit format; the
        // caller converts them to ARGB32 first.
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The shifts pick blue, green, red and alpha out of a QRgb. For 0xff102030 against
            // 0xff112030 the step at shift 16 gives 0x10 - 0x11, a difference of 1, and the other
            // three give 0.
            for (int shift : {0, 8, 16, 24}) {
                // Both sides become int before the subtraction: QRgb is unsigned, and 3 - 5 would
                // wrap to a huge number instead of -2.
                const int da = int((lineA[x] >> shift) & 0xff) - int((lineB[x] >> shift) & 0xff);
                largest = std::max(largest, std::abs(da));
            }
        }
    }
    return largest;
}

// Each shipped theme for the frames of frames.txt, on a fixed band and on a
// screen where the theme places the band, against the frames sonalume-render
// drew with the code that came before the session. The program's default
// sensitivity is set as the overlay sets it, and the poll's repeated ticks
// come between the frames: at the defaults neither may change a pixel.
TEST(ThemeSession, ShippedThemesDrawTheSameFramesAsBefore)
{
    QStringList folders;
    const QDir themes(SourceDir + QStringLiteral("/res/Res/Themes"));
    for (const QString &name : themes.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << themes.filePath(name);
    folders << SourceDir + QStringLiteral("/res/Res/Template");
    // Guards against a wrong path or an empty listing, with which the loops below would compare
    // next to nothing and still pass.
    ASSERT_GE(folders.size(), 8);
    const auto frames = referenceFrames();
    ASSERT_EQ(frames.size(), 3u);

    struct Mode {
        const char *name;
        bool onScreen;
        QSize size;
    };
    // The band mode gives the scene the full 480 by 160 area. The screen mode lets overlayBounds
    // cut a band out of 640 by 400 from the theme's own alignment, so it covers the placement as
    // well as the drawing.
    const Mode modes[] = {{"band", false, QSize(480, 160)}, {"screen", true, QSize(640, 400)}};
    for (const QString &folder : folders) {
        for (const Mode &mode : modes) {
            const QString name
                = QDir(folder).dirName() + QLatin1Char('.') + QLatin1String(mode.name);
            // Declared before the session, so it is destroyed after it: the scene holds a plain
            // pointer to this target.
            FrameKeeper keeper;
            ThemeSession session;
            QRect band;
            // Has to be set before load, which calls it once the theme's placement can be read.
            // The band depends on that placement, so neither it nor the scene's bounds can be
            // fixed any earlier, and the code after load relies on the band having been filled in
            // here.
            session.onPlacementRead = [&] {
                band = mode.onScreen
                    ? overlayBounds(QRect(QPoint(0, 0), mode.size), session.placement().alignStyle,
                                    session.placement().alignPercent)
                    : QRect(QPoint(0, 0), mode.size);
                session.scene().setLayerTarget(&keeper);
                // The scene gets the band's size but starts at the origin. The band's position on
                // the screen matters only later, for cutting the matching piece out of the
                // reference image.
                session.scene().setBounds(QRect(QPoint(0, 0), band.size()));
            };
            ASSERT_EQ(session.load(folder + QLatin1Char('/')), ThemeLoadOutcome::Ok)
                << qPrintable(name);
            SpectrumItem &spectrum = session.spectrum();
            // The references were drawn without smoothing or gravity, so a shipped theme that
            // switched either on could not be expected to match them.
            EXPECT_EQ(spectrum.smoothing(), 0) << qPrintable(name);
            EXPECT_EQ(spectrum.gravity(), 0) << qPrintable(name);
            spectrum.setSensitivity(0, false);
            // Time moves only where the test adds to this variable, because the clock captures it
            // by reference. A frame adds 50 ms and its three repeated ticks add 48, so frames come
            // at 50, 148 and 246 ms on every machine, however slowly the test runs.
            std::chrono::nanoseconds now{};
            spectrum.setClock([&now] { return now; });
            for (const auto &frame : frames) {
                now += std::chrono::milliseconds(50);
                spectrum.updateLevels(frame.data(), FftBinCount - 1);
                session.scene().drawScene();
                // A copy taken before the repeated ticks, since itemLevels gives the spectrum's
                // current state and would otherwise be compared with itself.
                const std::vector<int> shown(spectrum.itemLevels().begin(),
                                             spectrum.itemLevels().end());
                for (int repeat = 0; repeat < 3; ++repeat) {
                    now += std::chrono::milliseconds(16);
                    spectrum.advanceLevels();
                }
                // The form with four iterators also fails when the number of levels has changed,
                // not just when a value has.
                EXPECT_TRUE(std::equal(shown.begin(), shown.end(), spectrum.itemLevels().begin(),
                                       spectrum.itemLevels().end()))
                    << qPrintable(name);
            }
            // Reference files are named after the folder and the mode, with blanks turned into
            // hyphens: a folder "A B" in screen mode looks for A-B.screen.png. The replacement
            // works on a copy, so failure messages keep the folder's real name.
            const QImage reference(SourceDir + QStringLiteral("/tests/core/themes/reference/")
                                   + QString(name).replace(QLatin1Char(' '), QLatin1Char('-'))
                                   + QStringLiteral(".png"));
            ASSERT_FALSE(reference.isNull()) << qPrintable(name);
            // The reference shows the whole area of the mode, so the band is cut out at its place
            // on the screen, while the drawn frame is cut at the origin. Both end up with the
            // band's size and in the format the comparison reads.
            const QImage expected = reference.copy(band).convertToFormat(QImage::Format_ARGB32);
            const QImage drawn = keeper.frame.copy(QRect(QPoint(0, 0), band.size()))
                                     .convertToFormat(QImage::Format_ARGB32);
            EXPECT_LE(largestChannelDifference(drawn, expected), 1)
                << qPrintable(name) << " differs from its reference";
        }
    }
}

// Each shipped theme's lengths for 60 music-like frames, with the program's
// default sensitivity and the poll's repeated ticks in between, against the
// lengths the level code computed before it had a gain, smoothing or
// gravity (reference/levels.txt). Machine-independent where pixels of
// gradients are not.
TEST(ThemeSession, ShippedThemesComputeTheSameLengthsAsBeforeAtTheDefaults)
{
    // A recorded line holds the theme's name with hyphens for blanks, the frame number and then
    // the lengths, separated by single blanks. Lines are compared by position, so the file must
    // follow the order of the loops below: the theme folders as listed by name, the template last,
    // and 60 frames for each.
    QFile file(SourceDir + QStringLiteral("/tests/core/themes/reference/levels.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList recorded;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            recorded << line;
    // Eight folders with 60 frames each make 480 lines. A theme added to the shipped ones makes
    // 540 computed lines, so the count check at the end fails until its lengths are recorded too.
    ASSERT_EQ(recorded.size(), 8 * 60);

    std::vector<SpectrumFrame> frames;
    for (int i = 0; i < 60; ++i)
        frames.push_back(musicLikeFrame(i));
    QStringList computed;
    const QDir themes(SourceDir + QStringLiteral("/res/Res/Themes"));
    QStringList folders;
    for (const QString &name : themes.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << themes.filePath(name);
    folders << SourceDir + QStringLiteral("/res/Res/Template");
    for (const QString &folder : folders) {
        ThemeSession session;
        // One fixed area for every theme, so the recorded lengths do not depend on where a theme
        // would place its band.
        session.onPlacementRead = [&] { session.scene().setBounds(QRect(0, 0, 960, 264)); };
        ASSERT_EQ(session.load(folder + QLatin1Char('/')), ThemeLoadOutcome::Ok);
        SpectrumItem &spectrum = session.spectrum();
        spectrum.setSensitivity(0, false);
        std::chrono::nanoseconds now{};
        spectrum.setClock([&now] { return now; });
        for (int i = 0; i < 60; ++i) {
            // A repeated tick comes 16 ms into each interval and the new frame 34 ms later, which
            // makes 50 ms per frame. In the first round the tick runs before any frame has
            // arrived, so that case is covered as well.
            now += std::chrono::milliseconds(16);
            spectrum.advanceLevels();
            now += std::chrono::milliseconds(34);
            spectrum.updateLevels(frames[size_t(i)].data(), FftBinCount - 1);
            // Builds the text in the format of the recorded file, such as "Template 0 12 7" for
            // frame 0 with two lengths of 12 and 7. A mismatch then prints the theme and frame
            // along with the numbers.
            QString line = QDir(folder).dirName().replace(QLatin1Char(' '), QLatin1Char('-'))
                + QLatin1Char(' ') + QString::number(i);
            for (int level : spectrum.itemLevels())
                line += QLatin1Char(' ') + QString::number(level);
            computed << line;
        }
    }
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(computed.size(), recorded.size());
    for (qsizetype i = 0; i < computed.size(); ++i)
        EXPECT_EQ(computed[i], recorded[i]);
}

// Builds theme folders in a temporary directory. Folder paths end in a slash, the form the tests
// give to load, and the file inside is named theme.snt.
struct Tree {
    TempTree temp;
    QString folder(const char *name) const
    {
        return temp.path(QLatin1String(name)) + QLatin1Char('/');
    }
    void theme(const char *name, const QByteArray &content) const
    {
        // The folder is made first, since writing a file does not in general create its parent
        // directory.
        QDir().mkpath(folder(name));
        TempTree::write(folder(name) + QStringLiteral("theme.snt"), content);
    }
};

// One good theme is loaded, then six failing ones in a row without loading the good one again, so
// each failure also has to leave intact what the failures before it left. The look and the
// placement stay those of the good theme, but file() names the path that was just tried and the
// document's spectrum element is gone.
TEST(ThemeSession, FailedLoadsSayWhyAndKeepTheLook)
{
    Tree tree;
    tree.theme(
        "Good",
        "<theme><spectrum itemCount='33' style='4' alignStyle='2' alignPercent='25'/></theme>");
    tree.theme("Broken", "<theme><spectrum></theme>");
    tree.theme("Rootless", "<?xml version='1.0'?>");
    tree.theme("NoSpectrum", "<theme><other/></theme>");
    QDir().mkpath(tree.folder("Empty"));
    // A directory that bears the file's name exists but cannot be read as a theme, so checking
    // that the path exists is not enough: it has to count as a missing file.
    QDir().mkpath(tree.folder("FolderNamedLikeTheFile") + QStringLiteral("theme.snt"));

    ThemeSession session;
    int placements = 0;
    session.onPlacementRead = [&] { ++placements; };
    ASSERT_EQ(session.load(tree.folder("Good")), ThemeLoadOutcome::Ok);
    EXPECT_EQ(placements, 1);
    EXPECT_EQ(session.file(), tree.folder("Good") + QStringLiteral("theme.snt"));

    struct Case {
        const char *theme;
        ThemeLoadOutcome outcome;
    };
    const Case cases[] = {
        {"Missing", ThemeLoadOutcome::MissingFile},
        {"Empty", ThemeLoadOutcome::MissingFile},
        {"FolderNamedLikeTheFile", ThemeLoadOutcome::MissingFile},
        {"Broken", ThemeLoadOutcome::Unreadable},
        {"Rootless", ThemeLoadOutcome::NoRoot},
        {"NoSpectrum", ThemeLoadOutcome::NoSpectrum},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(session.load(tree.folder(c.theme)), c.outcome) << c.theme;
        EXPECT_EQ(session.file(), tree.folder(c.theme) + QStringLiteral("theme.snt")) << c.theme;
        EXPECT_FALSE(session.spectrumElement()) << c.theme;
        EXPECT_EQ(session.spectrum().itemCount(), 33) << c.theme;
        EXPECT_EQ(session.spectrum().style(), SpectrumStyle::RingOut) << c.theme;
        EXPECT_EQ(session.placement().alignStyle, 2) << c.theme;
        EXPECT_EQ(session.placement().alignPercent, 25) << c.theme;
    }
    // Still the one call from the good theme: a failed load must not announce a placement, or the
    // band would move for a theme that is not shown.
    EXPECT_EQ(placements, 1);
}

// A theme that failed gives way to the first one that loads: Default first,
// then the library's order; none, and the look stays.
TEST(ThemeSession, AFallbackIsTheFirstThemeThatLoads)
{
    const QByteArray good = "<theme><spectrum itemCount='40' alignStyle='3'/></theme>";
    const QByteArray broken = "<theme><spectrum></theme>";
    struct Case {
        const char *name;
        // The themes are written in this order, but the fallback follows the library's order, so
        // the sequence here carries no meaning.
        std::vector<std::pair<const char *, QByteArray>> themes;
        const char *failed;
        QString expected; // "first good" stands for the library's first good theme
    };
    const QString firstGood = QStringLiteral("first good");
    const Case cases[] = {
        {"Default first", {{"Alpha", good}, {"Default", good}, {"Zed", good}}, "Gone", "Default"},
        {"Default itself failed",
         {{"Default", broken}, {"Alpha", good}, {"Beta", good}},
         "Default",
         firstGood},
        {"a broken Default is passed over",
         {{"Default", broken}, {"Alpha", broken}, {"Beta", good}},
         "Gone",
         "Beta"},
        {"the failed theme is not tried again", {{"Chosen", good}}, "Chosen", QString()},
        {"nothing loads", {{"Default", broken}, {"Alpha", "<theme/>"}}, "Gone", QString()},
    };
    for (const Case &c : cases) {
        Tree tree;
        QString expected = c.expected;
        for (const auto &[name, content] : c.themes)
            tree.theme(name, content);
        // The path must end in a slash, because names such as Missing/ are appended to it
        // directly.
        const QString library = tree.temp.path(QString());
        if (expected == firstGood) {
            // Works out the expected name from listThemes instead of fixing it. When Default is
            // broken and both Alpha and Beta are good, either may come first, and the fallback has
            // to agree with the listing. Comparing the file's bytes with the good text leaves out
            // the broken themes.
            for (const QString &name : listThemes(library)) {
                if (name != QLatin1String(c.failed)
                    && TempTree::read(library + name + QStringLiteral("/theme.snt")) == good) {
                    expected = name;
                    break;
                }
            }
        }
        ThemeSession session;
        // Starts from a look with 7 items, which no theme in the library has. The failing load
        // after it then clears the document but keeps the 7, as when a chosen theme cannot be
        // read. Afterwards 40 items prove that a fallback was loaded and 7 that none was.
        ASSERT_EQ(session.loadFromBytes("<theme><spectrum itemCount='7'/></theme>", library),
                  ThemeLoadOutcome::Ok);
        ASSERT_EQ(session.load(library + QStringLiteral("Missing/")),
                  ThemeLoadOutcome::MissingFile);
        EXPECT_EQ(session.loadFallback(library, QLatin1String(c.failed)), expected) << c.name;
        EXPECT_EQ(session.spectrum().itemCount(), expected.isEmpty() ? 7 : 40) << c.name;
        // The document follows the result: a fallback brings its own spectrum element, and without
        // one the element stays empty after the failed load.
        EXPECT_EQ(bool(session.spectrumElement()), !expected.isEmpty()) << c.name;
        if (!expected.isEmpty()) {
            EXPECT_EQ(session.file(),
                      tree.folder(expected.toUtf8().constData()) + QStringLiteral("theme.snt"))
                << c.name;
        }
    }
}

TEST(ThemeSession, SaveWritesTheLoadedFileBack)
{
    Tree tree;
    tree.theme("T", "<theme><spectrum itemCount='33'/></theme>");
    ThemeSession session;
    ASSERT_EQ(session.load(tree.folder("T")), ThemeLoadOutcome::Ok);
    // Changes the loaded document in memory; save then writes that document to the path the
    // session loaded from. The value is checked through a second session, so the 64 can have come
    // only from the file.
    writeThemeInteger(session.spectrumElement(), ThemeAttrs::ItemCount, 64);
    ASSERT_TRUE(session.save());
    ThemeSession again;
    ASSERT_EQ(again.load(tree.folder("T")), ThemeLoadOutcome::Ok);
    EXPECT_EQ(again.spectrum().itemCount(), 64);
}

// An edited file shows when it makes a theme; until then the last good look
// and document stay, and the same bytes are tried again.
TEST(ThemeSession, AChangedFileReloadsOnlyWhenItMakesATheme)
{
    Tree tree;
    const QString file = tree.folder("T") + QStringLiteral("theme.snt");
    tree.theme("T", "<theme><spectrum itemCount='33' alignStyle='2'/></theme>");
    ThemeSession session;
    int placements = 0;
    session.onPlacementRead = [&] { ++placements; };
    ASSERT_EQ(session.load(tree.folder("T")), ThemeLoadOutcome::Ok);
    // Right after a load the file still holds the bytes that were read, so there is nothing to
    // reload.
    EXPECT_EQ(session.reloadChanged(), ThemeReloadOutcome::Unchanged);

    struct Step {
        const char *content; // nullptr: the file is removed
        ThemeReloadOutcome outcome;
        int itemCount;
    };
    // The steps build on each other. The same cut-off text is given twice and is unusable both
    // times, so a failed attempt must not be remembered as the current content. A removed file
    // counts as unusable too. The complete text reloads once, and the same text again is
    // unchanged.
    const Step steps[] = {
        {"<theme><spectrum itemCount='33'", ThemeReloadOutcome::Unusable, 33},
        {"<theme><spectrum itemCount='33'", ThemeReloadOutcome::Unusable, 33},
        {"<theme><other/></theme>", ThemeReloadOutcome::Unusable, 33},
        {nullptr, ThemeReloadOutcome::Unusable, 33},
        {"<theme><spectrum itemCount='40' alignStyle='3'/></theme>", ThemeReloadOutcome::Reloaded,
         40},
        {"<theme><spectrum itemCount='40' alignStyle='3'/></theme>", ThemeReloadOutcome::Unchanged,
         40},
    };
    for (const Step &step : steps) {
        if (step.content)
            TempTree::write(file, step.content);
        else
            QFile::remove(file);
        EXPECT_EQ(session.reloadChanged(), step.outcome) << (step.content ? step.content : "gone");
        EXPECT_EQ(session.spectrum().itemCount(), step.itemCount);
        // Differs from load, which clears the element when it fails: here the old document must
        // survive an unusable file, because the designer may be editing it.
        EXPECT_TRUE(session.spectrumElement()) << "the designer's document stays whole";
    }
    EXPECT_EQ(session.placement().alignStyle, 3);
    // One call from the first load and one from the single step that reloaded; the four unusable
    // steps before it add none.
    EXPECT_EQ(placements, 2);

    // What the program saved itself is no change to reload.
    writeThemeInteger(session.spectrumElement(), ThemeAttrs::ItemCount, 64);
    ASSERT_TRUE(session.save());
    EXPECT_EQ(session.reloadChanged(), ThemeReloadOutcome::Unchanged);
}

// The designer writes through the table: the file text for a value, and for
// the default while the designer is open, per kind of attribute.
TEST(ThemeAttributes, DesignerWritesFollowTheTable)
{
    using namespace ThemeAttrs;
    enum Kind { Int, Flag, Decimal, Text };
    struct Case {
        const char *what;
        ThemeField field;
        Kind kind;
        double number;
        const char *text;
        const char *written;          // the attribute's text afterwards; nullptr: no attribute
        const char *writtenAsDefault; // after writing the default with the designer open
    };
    // The second row is the exception: the pen's gradient style is written even when it equals the
    // default, so its "0" stays while the designer is open. In the other rows, writing the default
    // removes the attribute.
    const Case cases[] = {
        {"integer", ItemCount, Int, 64, nullptr, "64", nullptr},
        {"integer, always", {LinePen, PenGradientStyle}, Int, 0, nullptr, "0", "0"},
        {"flag", ExcludeTaskBarArea, Flag, 0, nullptr, "false", nullptr},
        {"decimal, read whole", LineSize, Decimal, 2.5, nullptr, "2.5", nullptr},
        {"decimal", DotSize, Decimal, 4, nullptr, "4", nullptr},
        {"pen colour", {BlockPen, PenColor}, Text, 0, "1,2,3,4", "1,2,3,4", nullptr},
        {"pattern colour",
         {LinePen, PenPatternColor},
         Text,
         0,
         "0,255,0,255",
         "0,255,0,255",
         nullptr},
    };
    // Chooses the write function for the kind of attribute. With asDefault the value comes from
    // the field's own default instead of the row, so the table need not repeat the defaults.
    auto write = [](const Case &c, pugi::xml_node element, bool asDefault) {
        switch (c.kind) {
        case Int:
            writeThemeInteger(element, c.field,
                              asDefault ? c.field.integerDefault() : int(c.number));
            break;
        case Flag:
            writeThemeBool(element, c.field, asDefault ? c.field.boolDefault() : c.number != 0);
            break;
        case Decimal:
            writeThemeFloat(element, c.field, asDefault ? c.field.floatDefault() : c.number);
            break;
        case Text:
            writeThemeText(element, c.field,
                           asDefault ? c.field.textDefault() : QString::fromLatin1(c.text));
            break;
        }
    };
    for (const Case &c : cases) {
        ThemeDocument document;
        ASSERT_EQ(document.loadFromBytes("<theme><spectrum/></theme>"), ThemeParseResult::Ok);
        const pugi::xml_node element = document.spectrumElement();
        // The first write happens with the designer closed and puts the attribute there; the
        // second, with it open, has something to remove. DesignerOpen is global, so it goes back
        // to false at once and later tests start with it closed.
        write(c, element, false);
        EXPECT_STREQ(element.attribute(c.field.name()).value(), c.written) << c.what;
        DesignerOpen = true;
        write(c, element, true);
        DesignerOpen = false;
        // Looked up again after the second write, because that write may have removed the
        // attribute an earlier handle pointed to.
        const pugi::xml_attribute attr = element.attribute(c.field.name());
        if (c.writtenAsDefault)
            EXPECT_STREQ(attr.value(), c.writtenAsDefault) << c.what;
        else
            EXPECT_FALSE(attr) << c.what;
    }
}

TEST(ThemeAttributes, PenAttributesTakeThePensPrefixAndColour)
{
    using namespace ThemeAttrs;
    // The pen supplies the prefix and the default colour, the attribute supplies the rest of the
    // name. The line pen's colours default to an alpha of 180 and the block pen's to 255, and the
    // block pen's gradient start falls back to the same text as its plain colour.
    const ThemeField line(LinePen, PenPatternColor), block(BlockPen, PenColor),
        start(BlockPen, PenGradientStartColor);
    EXPECT_STREQ(line.name(), "linePen.patternColor");
    EXPECT_EQ(line.textDefault(), QStringLiteral("0,255,0,180"));
    EXPECT_STREQ(block.name(), "blockPen.color");
    EXPECT_EQ(block.textDefault(), QStringLiteral("0,255,0,255"));
    EXPECT_EQ(start.textDefault(), QStringLiteral("0,255,0,255"));
}

} // namespace
