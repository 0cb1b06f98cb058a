// SPDX-License-Identifier: GPL-3.0-or-later
// Every bundled theme in every style, fed a fixed run of FFT frames: each
// frame the scene redraws only what changed must equal, pixel for pixel, a
// scene that redraws everything, and the run must match the recorded digests.
// SONALUME_RECORD_FRAMES=<file> writes the digests instead of checking them.
#include "core/spectrum/OverlayPlacement.h"
#include "core/themes/ThemeSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

const QString ThemesFolder = QStringLiteral(SONALUME_SOURCE_DIR "/res/Res/Themes/");
const QString DigestsFile
    = QStringLiteral(SONALUME_SOURCE_DIR "/tests/core/scene/scene_frames.txt");
// Small enough for a quick run, wide enough that bars are several pixels apart.
const QRect Screen(0, 0, 960, 540);
constexpr int FrameCount = 32;

struct FrameKeeper : LayerTarget {
    int pushes = 0;
    void pushLayer(const QImage &, const QRegion &, QPoint, quint8) override { ++pushes; }
};

// Music-like frames from integer arithmetic only, so they are the same on
// every machine: a falling slope with random swing, loud and quiet stretches,
// and a few silent frames in which the peak blocks fall.
std::vector<FftFrame> frames()
{
    std::vector<FftFrame> frames(FrameCount);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    for (int f = 0; f < FrameCount; ++f) {
        FftFrame &frame = frames[size_t(f)];
        frame.fill(0);
        if (f % 16 >= 12)
            continue; // silence
        const float loudness = float(1 + (f % 16)) / 12.0f;
        for (int k = 1; k < FftBinCount; ++k)
            frame[size_t(k)] = loudness * float(next() % 1000) / (4000.0f * float(k));
        frame[size_t(3 + f % 7)] += loudness * 0.3f; // a moving bass note
    }
    return frames;
}

void addPixels(QCryptographicHash &digest, const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        digest.addData(QByteArrayView(image.constScanLine(y), qsizetype(image.width()) * 4));
}

// The first pixel that differs, as "x,y a:b", or empty.
QString firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    const size_t rowBytes = size_t(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) == 0)
            continue;
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("%1,%2 %3:%4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y), 8, 16, QLatin1Char('0'));
    }
    return {};
}

struct Shown {
    ThemeSession session;
    FrameKeeper keeper;

    Shown(const QString &theme, SpectrumStyle style)
    {
        session.onPlacementRead = [this] {
            session.scene().setLayerTarget(&keeper);
            session.scene().setBounds(overlayBounds(Screen, session.placement().alignStyle,
                                                    session.placement().alignPercent));
        };
        EXPECT_EQ(session.load(ThemesFolder + theme + QLatin1Char('/')), ThemeLoadOutcome::Ok);
        session.spectrum().setStyle(style);
        QCoreApplication::sendPostedEvents(&session.scene(), Scene::RedrawEvent);
    }
};

// The C library picks its sine and cosine by processor (with or without FMA),
// and Qt its blending routines: their last bits move ring items and
// antialiased edges by a level here and there. Recorded digests only mean
// something where these angles and this small drawing come out as they did
// when the digests were made.
const QString RasterProbeKey = QStringLiteral("raster probe");

QString rasterProbeDigest()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(QPointF(32, 32), 30);
    gradient.setColorAt(0, QColor(255, 120, 40, 220));
    gradient.setColorAt(1, QColor(40, 120, 255, 90));
    painter.setPen(QPen(QBrush(gradient), 3.3));
    painter.drawEllipse(QPointF(32.3, 31.7), 24.6, 19.2);
    painter.end();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    addPixels(digest, image);
    for (int i = 0; i < 4096; ++i) {
        const double angle = i * 0.0015339807878856412 + 0.1; // as ring items step round
        const double values[] = {std::sin(angle), std::cos(angle), double(std::sin(float(angle)))};
        digest.addData(QByteArrayView(reinterpret_cast<const char *>(values), sizeof values));
    }
    return QString::fromLatin1(digest.result().toHex().left(32));
}

QMap<QString, QString> recordedDigests()
{
    QMap<QString, QString> digests;
    QFile file(DigestsFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return digests;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
        if (tab > 0)
            digests.insert(line.left(tab), line.mid(tab + 1));
    }
    return digests;
}

// Every theme in every style run once through the frames, both ways; the
// first difference between the partial and the full redraw (if any) and the
// digest of each run's frames, by "<theme> style <n>".
struct ThemeRuns {
    QStringList themes;
    QStringList differences;
    QMap<QString, QString> digests;
};

const ThemeRuns &runEveryThemeAndStyle()
{
    static const ThemeRuns runs = [] {
        ThemeRuns result;
        result.themes = QDir(ThemesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const std::vector<FftFrame> music = frames();
        for (const QString &theme : std::as_const(result.themes)) {
            for (int s = int(SpectrumStyle::BarsUp); s <= int(SpectrumStyle::BarsLeftAndRight);
                 ++s) {
                const QString key = QStringLiteral("%1 style %2").arg(theme).arg(s);
                Shown partial(theme, SpectrumStyle(s));
                Shown full(theme, SpectrumStyle(s));
                QCryptographicHash digest(QCryptographicHash::Sha256);
                for (size_t f = 0; f < music.size(); ++f) {
                    // As on screen: a frame draws only when the spectrum asked
                    // for it, and then the other scene redraws all of itself.
                    partial.session.spectrum().updateLevels(music[f]);
                    const bool asked = partial.session.scene().redrawPending();
                    QCoreApplication::sendPostedEvents(&partial.session.scene(),
                                                       Scene::RedrawEvent);
                    full.session.spectrum().updateLevels(music[f]);
                    if (asked)
                        full.session.scene().addUpdateRect(RectF{0, 0, 65535, 65535});
                    QCoreApplication::sendPostedEvents(&full.session.scene(), Scene::RedrawEvent);
                    const QImage &image = partial.session.scene().image();
                    const QString difference = firstDifference(image, full.session.scene().image());
                    if (!difference.isEmpty()) {
                        result.differences
                            << QStringLiteral("%1, frame %2: %3").arg(key).arg(f).arg(difference);
                        break;
                    }
                    addPixels(digest, image);
                }
                result.digests.insert(key, QString::fromLatin1(digest.result().toHex().left(32)));
            }
        }
        return result;
    }();
    return runs;
}

TEST(SceneFramesTest, PartialRedrawsMatchFullRedraws)
{
    const ThemeRuns &runs = runEveryThemeAndStyle();
    ASSERT_GE(runs.themes.size(), 7);
    EXPECT_TRUE(runs.differences.isEmpty())
        << runs.differences.join(QLatin1Char('\n')).toStdString();
}

// The recorded digests guard every theme's look against unmeant changes. They
// are compared only where the processor rounds as the recording one did; a
// machine that rounds otherwise skips this test, visibly.
TEST(SceneFramesTest, FramesMatchTheRecordedDigests)
{
    const ThemeRuns &runs = runEveryThemeAndStyle();
    const QString probe = rasterProbeDigest();
    const QString recordTo = qEnvironmentVariable("SONALUME_RECORD_FRAMES");
    if (!recordTo.isEmpty()) {
        QStringList written{RasterProbeKey + QLatin1Char('\t') + probe};
        for (auto it = runs.digests.cbegin(); it != runs.digests.cend(); ++it)
            written << it.key() + QLatin1Char('\t') + it.value();
        QFile out(recordTo);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
        out.write((written.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return;
    }
    ASSERT_TRUE(QFile::exists(DigestsFile)) << "no recorded digests: " << DigestsFile.toStdString();
    const QMap<QString, QString> recorded = recordedDigests();
    ASSERT_TRUE(recorded.contains(RasterProbeKey))
        << "no raster probe in " << DigestsFile.toStdString();
    if (recorded.value(RasterProbeKey) != probe)
        GTEST_SKIP() << "this processor rounds sines or blends differently from the one that "
                        "recorded the digests (raster probe "
                     << probe.toStdString() << ", recorded "
                     << recorded.value(RasterProbeKey).toStdString() << ")";
    for (auto it = runs.digests.cbegin(); it != runs.digests.cend(); ++it)
        EXPECT_EQ(recorded.value(it.key()).toStdString(), it.value().toStdString())
            << it.key().toStdString();
}

} // namespace
