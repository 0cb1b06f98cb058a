// SPDX-License-Identifier: GPL-3.0-or-later
// sonalume-render: draws what the overlay would show for a theme and a few
// FFT frames, as a PNG with its alpha. For theme authors, previews and tests.
#include "WavReader.h"

#include "core/capture/CapturedSpectrum.h"
#include "core/spectrum/OverlayPlacement.h"
#include "core/themes/ThemeSession.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Frame = std::vector<float>;

// Ends the process with exit code 2, so callers need no return after it and may treat whatever
// they checked as true from there on.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "sonalume-render: %s\n", qPrintable(message));
    std::exit(2);
}

// Takes the place of a window as the scene's layer target. Each push replaces the one before, so
// after a draw the frame holds the latest image; region, position and opacity are ignored.
class FrameKeeper : public LayerTarget {
public:
    QImage frame;
    void pushLayer(const QImage &image, const QRegion &, QPoint, quint8) override
    {
        // A deep copy gives the frame pixels of its own, so it does not depend on what happens to
        // the passed image after this call.
        frame = image.copy();
    }
};

QSize parseSize(const QString &text)
{
    // At most five digits a side keeps toInt from overflowing, so the range test below sees the
    // real number: 99999x10 matches here and is then refused for being over 16384.
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(text);
    if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(2).toInt() < 1
        || m.captured(1).toInt() > 16384 || m.captured(2).toInt() > 16384)
        fail(QStringLiteral("--size wants WIDTHxHEIGHT between 1 and 16384, not \"%1\"").arg(text));
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

std::vector<Frame> framesFromText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    std::vector<Frame> frames;
    QTextStream in(&file);
    const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    // Counts blank and comment lines too, so the number in an error message is the one an editor
    // shows.
    for (int lineNumber = 1; !in.atEnd(); ++lineNumber) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        Frame frame;
        // Runs of spaces, commas and semicolons count as one separator, so "1, 2;3" gives three
        // values. A line of separators alone gives no values and ends up as a frame of zeros.
        for (const QString &token : line.split(separators, Qt::SkipEmptyParts)) {
            bool ok = false;
            const float value = token.toFloat(&ok);
            if (!ok)
                fail(QStringLiteral("%1:%2: \"%3\" is not a number")
                         .arg(path)
                         .arg(lineNumber)
                         .arg(token));
            frame.push_back(value);
        }
        if (frame.size() > size_t(FftBinCount))
            fail(QStringLiteral("%1:%2: %3 values, at most %4 per frame")
                     .arg(path)
                     .arg(lineNumber)
                     .arg(frame.size())
                     .arg(FftBinCount));
        // Short lines are padded with zeros and longer ones were refused above, so each frame has
        // exactly FftBinCount values, the length the main loop relies on when it passes a bare
        // pointer.
        frame.resize(FftBinCount, 0.0f);
        frames.push_back(std::move(frame));
    }
    if (frames.empty())
        fail(QStringLiteral("%1 holds no frame").arg(path));
    return frames;
}

// One frame per poll: the FFT of the newest samples at each tick, as live capture takes them.
std::vector<Frame> framesFromWav(const QString &path, double start, int intervalMs, int count)
{
    MonoSamples wav;
    QString error;
    if (!readWavAsMono(path, &wav, &error))
        fail(error);
    SpectrumFft fft;
    std::vector<float> window(FftSize);
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        // Index just past the newest sample of this frame. With start 1, an interval of 500 ms and
        // 48000 Hz, frame 0 ends at 48000 and frame 1 at 72000. Computing it from i each time
        // keeps rounding from adding up over a long run.
        const qint64 end = qint64((start + i * intervalMs / 1000.0) * wav.sampleRate);
        for (int k = 0; k < FftSize; ++k) {
            // The window runs from end - FftSize to end - 1, and positions before or after the
            // recording read as silence. With start 0 the whole first window is therefore silent,
            // and frames past the end of the file are still produced.
            const qint64 at = end - FftSize + k;
            window[size_t(k)]
                = at >= 0 && at < qint64(wav.samples.size()) ? wav.samples[size_t(at)] : 0.0f;
        }
        Frame frame(FftBinCount);
        fft.magnitudes(window.data(), frame.data());
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the application object, which picks its platform plugin while it is
    // constructed. With the offscreen plugin no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sonalume-render"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws the overlay's frame for a theme folder and FFT frames, as a PNG with alpha.\n"
        "Frames come from a text file (1024 magnitudes per line, one line per poll) or from a WAV\n"
        "file (one frame per poll interval from the start time, through the live capture's FFT).\n"
        "Every frame is drawn in turn, so peak blocks fall as they would on screen."));
    parser.addHelpOption();
    const QCommandLineOption themeOption(QStringLiteral("theme"),
                                         QStringLiteral("Theme folder holding theme.snt."),
                                         QStringLiteral("folder"));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("Overlay size, e.g. 1920x324."),
                                        QStringLiteral("WxH"));
    const QCommandLineOption screenOption(
        QStringLiteral("screen"),
        QStringLiteral("Instead of --size: a screen of this size, with the overlay placed on it as "
                       "the theme says."),
        QStringLiteral("WxH"));
    const QCommandLineOption framesOption(QStringLiteral("frames"),
                                          QStringLiteral("Text file of FFT frames."),
                                          QStringLiteral("file"));
    const QCommandLineOption wavOption(QStringLiteral("wav"),
                                       QStringLiteral("WAV file to take frames from."),
                                       QStringLiteral("file"));
    const QCommandLineOption startOption(
        QStringLiteral("start"),
        QStringLiteral("WAV: time of the first frame in seconds (default 1)."),
        QStringLiteral("seconds"), QStringLiteral("1"));
    // Used with both sources: it spaces the windows taken from a WAV file, and it is also the step
    // of the clock that drives the drawing loop, so it matters for text frames as well.
    const QCommandLineOption intervalOption(
        QStringLiteral("interval"),
        QStringLiteral("Poll interval in ms between frames (default 50)."), QStringLiteral("ms"),
        QStringLiteral("50"));
    const QCommandLineOption countOption(QStringLiteral("count"),
                                         QStringLiteral("WAV: number of frames (default 1)."),
                                         QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("PNG file for the last frame."),
                                          QStringLiteral("file"));
    const QCommandLineOption sequenceOption(
        QStringLiteral("sequence"), QStringLiteral("Also write every frame as <output>-NNNN.png."));
    parser.addOptions({themeOption, sizeOption, screenOption, framesOption, wavOption, startOption,
                       intervalOption, countOption, outputOption, sequenceOption});
    // parse() only reports problems, where process() would print and exit by itself. Errors thus
    // leave through fail() with its prefix and exit code, and help has to be handled by hand
    // below.
    if (!parser.parse(QCoreApplication::arguments()))
        fail(parser.errorText());
    // Comes before the checks for required options, so that --help works on its own.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    for (const QCommandLineOption *required : {&themeOption, &outputOption})
        if (!parser.isSet(*required))
            fail(QStringLiteral("--%1 is required (see --help)").arg(required->names().first()));
    // Equal flags mean both or neither was given, so one comparison catches the two mistakes. The
    // same test follows for the frame sources.
    if (parser.isSet(sizeOption) == parser.isSet(screenOption))
        fail(QStringLiteral("give exactly one of --size and --screen"));
    if (parser.isSet(framesOption) == parser.isSet(wavOption))
        fail(QStringLiteral("give exactly one of --frames and --wav"));

    // Ends in a slash because the messages below append "theme.snt" directly to it.
    const QString folder = QDir(parser.value(themeOption)).absolutePath() + QLatin1Char('/');
    // On a screen, the band goes where the overlay would sit on a monitor of that size.
    const bool onScreen = parser.isSet(screenOption);
    QSize screen;
    QRect band;
    FrameKeeper keeper;
    ThemeSession session;
    // Set before load() because this is the only place where screen and band get their values, and
    // the code after the load takes the output size from band. It also gives the scene its target
    // and bounds before anything is drawn.
    session.onPlacementRead = [&] {
        screen = onScreen ? parseSize(parser.value(screenOption)) : QSize();
        band = onScreen ? overlayBounds(QRect(QPoint(0, 0), screen), session.placement().alignStyle,
                                        session.placement().alignPercent)
                        : QRect(QPoint(0, 0), parseSize(parser.value(sizeOption)));
        const QSize size = band.size();
        // parseSize has already limited a --size value, but with --screen the band is worked out
        // from the theme's own alignment values, so its result needs a check of its own.
        if (size.width() < 1 || size.height() < 1 || size.width() > 16384 || size.height() > 16384)
            fail(QStringLiteral("the theme places a %1x%2 overlay, which cannot be drawn")
                     .arg(size.width())
                     .arg(size.height()));
        session.scene().setLayerTarget(&keeper);
        // The scene draws from its own origin even with --screen. The band's offset is applied
        // only at the end, when the last frame is pasted onto the screen image.
        session.scene().setBounds(QRect(QPoint(0, 0), size));
    };
    // Each failing case ends in fail(), which does not return, so no break is needed after it and
    // the code below runs only with a loaded theme.
    switch (session.load(folder)) {
    case ThemeLoadOutcome::Ok:
        break;
    case ThemeLoadOutcome::MissingFile:
    case ThemeLoadOutcome::Unreadable:
        fail(QStringLiteral("cannot read or parse %1theme.snt").arg(folder));
    case ThemeLoadOutcome::NoRoot:
        fail(QStringLiteral("%1theme.snt has no root element").arg(folder));
    case ThemeLoadOutcome::NoSpectrum:
        fail(QStringLiteral("%1theme.snt has no spectrum element").arg(folder));
    }
    const QSize size = band.size();

    std::vector<Frame> frames;
    if (parser.isSet(framesOption)) {
        frames = framesFromText(parser.value(framesOption));
    } else {
        bool okStart = false, okInterval = false, okCount = false;
        const double start = parser.value(startOption).toDouble(&okStart);
        const int interval = parser.value(intervalOption).toInt(&okInterval);
        const int count = parser.value(countOption).toInt(&okCount);
        if (!okStart || start < 0 || !okInterval || interval < 1 || !okCount || count < 1
            || count > 100000)
            fail(QStringLiteral("--start, --interval and --count want a time >= 0, an interval >= "
                                "1 and 1 to 100000 frames"));
        frames = framesFromWav(parser.value(wavOption), start, interval, count);
    }

    Scene &scene = session.scene();
    SpectrumItem &spectrum = session.spectrum();

    const QString output = parser.value(outputOption);
    // Keeps the folder and drops only the last suffix: "shots/a.b.png" gives "shots/a.b", and its
    // sequence starts at "shots/a.b-0001.png".
    const QString stem
        = QFileInfo(output).path() + QLatin1Char('/') + QFileInfo(output).completeBaseName();
    // Frames are a poll interval apart, however fast they are drawn here: a
    // theme's smoothing and gravity move as they would on screen.
    const int frameMs = parser.value(intervalOption).toInt();
    std::chrono::nanoseconds frameTime{};
    // The clock reads frameTime by reference, so changing the variable is all it takes to move the
    // spectrum's time. It must be set before the first updateLevels.
    spectrum.setClock([&frameTime] { return frameTime; });
    for (size_t i = 0; i < frames.size(); ++i) {
        // Advanced before the levels are updated, so at 50 ms the first frame is drawn at time 50
        // and the third at 150. The interval is validated only for WAV input; with text frames a
        // value that is zero, negative or not a number becomes 1 ms here, so time still moves
        // forward.
        frameTime += std::chrono::milliseconds(std::max(frameMs, 1));
        spectrum.updateLevels(frames[i].data(), FftBinCount - 1);
        scene.drawScene();
        // Saved as the scene delivered it: the crop and the placing on a screen below apply to the
        // last frame only. Numbers start at 1 and are padded to four digits, growing to five from
        // frame 10000.
        if (parser.isSet(sequenceOption)
            && !keeper.frame.save(
                QStringLiteral("%1-%2.png").arg(stem).arg(i + 1, 4, 10, QLatin1Char('0'))))
            fail(QStringLiteral("cannot write the frame sequence beside %1").arg(output));
    }
    // A frame smaller than the scene's 32 x 32 minimum is cut to the asked size.
    QImage last = keeper.frame.copy(QRect(QPoint(0, 0), size));
    if (onScreen) {
        QImage whole(screen, QImage::Format_ARGB32_Premultiplied);
        // A QImage created from a size has undefined pixels, so it is cleared to keep everything
        // outside the band transparent.
        whole.fill(Qt::transparent);
        // The temporary painter ends with this statement, so the drawing is finished before the
        // image is assigned to last.
        QPainter(&whole).drawImage(band.topLeft(), last);
        last = whole;
    }
    // The format is named outright, so the output is a PNG whatever suffix the given file name
    // has.
    if (!last.save(output, "PNG"))
        fail(QStringLiteral("cannot write %1").arg(output));
    return 0;
}
