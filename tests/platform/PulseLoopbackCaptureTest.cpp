// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse/PulseLoopbackCapture.h"
#include "common/PulseServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QThread>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Set by PulseEnvironment before the first test and cleared after the last. The process behind it
// is shared, so a default, a module or a kill that one test leaves behind is still there for the
// next. That is why several tests end by restoring it.
PulseServer *Server = nullptr;

// One server for every test of this program.
class PulseEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Server = new PulseServer;
        // A fatal failure here makes GoogleTest skip the tests but still run TearDown, so the
        // object is deleted on that path too.
        ASSERT_TRUE(Server->start()) << Server->log().toStdString();
    }
    void TearDown() override
    {
        delete Server;
        Server = nullptr;
    }
};
// Runs during static initialisation, ahead of RUN_ALL_TESTS. GoogleTest takes ownership of the
// environment and deletes it, so this pointer must not be freed.
const auto *const Environment = ::testing::AddGlobalTestEnvironment(new PulseEnvironment);

struct Peak {
    int bin;
    float value;
};

// max_element keeps the first of equal values, so an all-zero frame gives bin 0 with value 0.
// Callers that look for a tone therefore check the value as well as the bin.
Peak peakOf(const FftFrame &bins)
{
    const auto top = std::max_element(bins.begin(), bins.end());
    return {int(top - bins.begin()), *top};
}

// The multiplication is done in double so that the quotient rounds instead of truncating. With an
// FftSize of 2048 at 48000 Hz, 1000 Hz gives 42.67 and so bin 43, where integer division would
// give 42. The bin depends on the rate, so callers must pass that of the stream being analysed.
int toneBin(int hz, int rate)
{
    return int(std::lround(double(hz) * FftSize / rate));
}

// GoogleTest builds a new fixture for each test, so `capture` and `frame` start fresh while the
// server carries on from the test before. Tones are stopped in TearDown because they belong to
// that shared server.
class PulseLoopbackCaptureTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Server->stopTones();
        capture.freeDevice();
    }

    // The ASSERT macros return from this helper alone: after a failure the test is marked failed,
    // but its body goes on behind the call.
    void open()
    {
        ASSERT_EQ(capture.initDevice(), CaptureStatus::Ok);
        ASSERT_EQ(capture.openLoopback(), CaptureStatus::Ok);
        ASSERT_TRUE(capture.isStarted());
    }

    // Fetches as the poll does until the frame satisfies `wanted`; the first
    // data of a new stream may take two seconds on an idle null sink.
    template<typename Wanted>
    bool fetchUntil(Wanted wanted, int timeoutMs = 4000)
    {
        // qWaitFor runs the event loop between tries, so queued signals such as captureLost are
        // delivered while a test waits here. `frame` keeps the last data fetched, which is what
        // the "peak at" messages print after a timeout. When a test expects false, the call takes
        // the whole timeout.
        return QTest::qWaitFor(
            [&] {
                capture.lock();
                const bool fetched = capture.fetchFft(frame.data());
                capture.unlock();
                return fetched && wanted(frame);
            },
            timeoutMs);
    }

    bool toneAt(int bin, int timeoutMs = 4000)
    {
        // The 0.1 floor keeps a stray maximum in a near-silent frame from passing as a tone. The
        // weakest tone used has amplitude 0.2, and even halfway between two bins a Hann window
        // leaves about 85% of it, or 0.17.
        return fetchUntil(
            [bin](const FftFrame &f) { return peakOf(f).bin == bin && peakOf(f).value > 0.1f; },
            timeoutMs);
    }

    bool silent()
    {
        return fetchUntil([](const FftFrame &f) { return peakOf(f).value < 1e-6f; });
    }

    // The index pactl gives a module whose arguments mention `needle`.
    QString moduleIndex(const QString &needle)
    {
        QByteArray modules;
        // The short listing has one module per line, with the index, name and arguments separated
        // by tabs, so field 0 is the index. The first matching line wins, so the needle must be
        // specific enough; without a match the result is empty.
        Server->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")},
                      &modules);
        for (const QByteArray &line : modules.split('\n'))
            if (line.contains(needle.toUtf8()))
                return QString::fromUtf8(line.split('\t').value(0));
        return {};
    }

    // Our stream among the server's recorders: the keep-alive ones record s16.
    QString ourSourceOutput()
    {
        // Matches on the sample format, because the index is new for every stream. The result is
        // empty while no float stream exists, which callers use to see that a killed stream has
        // not been replaced yet.
        QByteArray outputs;
        Server->pactl(
            {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")},
            &outputs);
        for (const QByteArray &line : outputs.split('\n'))
            if (line.contains("float32le"))
                return QString::fromUtf8(line.split('\t').value(0));
        return {};
    }

    PulseLoopbackCapture capture;
    // Shared by the fetch helpers and the failure messages; each fetch overwrites it.
    FftFrame frame{};
};

TEST_F(PulseLoopbackCaptureTest, ASineShowsAtItsBinAndSilenceReadsZero)
{
    open();
    // The level expected below holds only at this rate, since the rate decides how far 1000 Hz
    // lies from a bin centre.
    ASSERT_EQ(capture.sampleRate(), PulseServer::MainRate);
    ASSERT_TRUE(Server->playTone(1000, 0.5));
    const int bin = toneBin(1000, capture.sampleRate());
    ASSERT_TRUE(toneAt(bin)) << "peak at " << peakOf(frame).bin;
    // Once the onset has left the window: 1000 Hz lies a third of a bin
    // from the centre of bin 43, where the Hann window's scalloping loss
    // makes amplitude 0.5 read 0.465.
    QTest::qWait(100);
    capture.fetchFft(frame.data());
    // A Hann window reads sin(πd)/(πd)/(1-d²) of the amplitude at d bins from the centre. For d =
    // 1/3 that is 0.827/0.889 = 0.930, and 0.5 times 0.930 is 0.465.
    EXPECT_NEAR(frame[bin], 0.465, 0.01);

    Server->stopTones();
    ASSERT_TRUE(silent()) << "peak " << peakOf(frame).value;
    QTest::qWait(100);
    FftFrame again{};
    capture.lock();
    capture.fetchFft(frame.data());
    capture.fetchFft(again.data());
    capture.unlock();
    // Comparing bytes is stricter than comparing floats, as it also tells -0.0 from 0.0: silence
    // has to give the very same frame twice.
    EXPECT_EQ(std::memcmp(frame.data(), again.data(), sizeof frame), 0);
}

// The server moves playback on the default sink along with the default, so
// the quiet tone follows and the loud one stays where it was started.
TEST_F(PulseLoopbackCaptureTest, FollowsTheDefaultSinkWhenTheUserSwitchesOutputs)
{
    open();
    // The levels differ on purpose. Once both tones play on one sink, the louder 1000 Hz is the
    // peak, so the peak alone tells which sink is recorded.
    ASSERT_TRUE(Server->playTone(3000, 0.2, QLatin1String(PulseServer::MainSink)));
    ASSERT_TRUE(Server->playTone(1000, 0.5, QLatin1String(PulseServer::OtherSink)));
    EXPECT_TRUE(toneAt(toneBin(3000, PulseServer::MainRate))) << "peak at " << peakOf(frame).bin;

    ASSERT_TRUE(
        Server->pactl({QStringLiteral("set-default-sink"), QLatin1String(PulseServer::OtherSink)}));
    // The expected bin is worked out with the new sink's rate. A capture that still reported the
    // old rate would fail the next check.
    EXPECT_TRUE(toneAt(toneBin(1000, PulseServer::OtherRate))) << "peak at " << peakOf(frame).bin;
    EXPECT_EQ(capture.sampleRate(), PulseServer::OtherRate);
    EXPECT_EQ(capture.sourceName(),
              QLatin1String(PulseServer::OtherSink) + QStringLiteral(".monitor"));

    ASSERT_TRUE(
        Server->pactl({QStringLiteral("set-default-sink"), QLatin1String(PulseServer::MainSink)}));
    // By now both tones play on the default sink, so both come along on the way back and 1000 Hz
    // stays the peak, this time at MainRate's bin.
    EXPECT_TRUE(toneAt(toneBin(1000, PulseServer::MainRate))) << "peak at " << peakOf(frame).bin;
    EXPECT_EQ(capture.sampleRate(), PulseServer::MainRate);
    EXPECT_TRUE(capture.isStarted());
}

// The default source may be a microphone, or another sink's monitor as
// here: only the default sink's monitor is recorded, and a stream that
// someone moves elsewhere goes back to it.
TEST_F(PulseLoopbackCaptureTest, RecordsTheDefaultSinksMonitorWhateverTheDefaultSource)
{
    const QString other = QLatin1String(PulseServer::OtherSink) + QStringLiteral(".monitor");
    const QString main = QLatin1String(PulseServer::MainSink) + QStringLiteral(".monitor");
    ASSERT_TRUE(Server->pactl({QStringLiteral("set-default-source"), other}));
    ASSERT_TRUE(Server->playTone(1000, 0.5, QLatin1String(PulseServer::OtherSink)));
    open();
    EXPECT_EQ(capture.sourceName(), main);
    // The tone is playing on the other sink all this while, so the helper has to run out its 1500
    // ms without finding it.
    EXPECT_FALSE(toneAt(toneBin(1000, PulseServer::MainRate), 1500))
        << "peak at " << peakOf(frame).bin;

    ASSERT_TRUE(Server->pactl({QStringLiteral("move-source-output"), ourSourceOutput(), other}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return capture.sourceName() == main; }, 3000))
        << capture.sourceName().toStdString();
    // The 1000 Hz tone could only come from the other sink. A new tone, played on the default
    // sink, shows that sound really arrives from there and not just that the name is right.
    Server->stopTones();
    ASSERT_TRUE(Server->playTone(3000, 0.5));
    EXPECT_TRUE(toneAt(toneBin(3000, PulseServer::MainRate))) << "peak at " << peakOf(frame).bin;
    // The default source belongs to the shared server, so it is put back for the tests that
    // follow.
    Server->pactl({QStringLiteral("set-default-source"), main});
}

// What the server does to a stream on its own is no reason to stop showing
// the spectrum.
TEST_F(PulseLoopbackCaptureTest, AKilledStreamOrARemovedSinkIsReplacedQuietly)
{
    int lost = 0;
    QObject::connect(&capture, &LoopbackCapture::captureLost, [&] { ++lost; });
    open();
    // The old index is kept because a replacement is recognised by having a different one.
    const QString killed = ourSourceOutput();
    ASSERT_FALSE(killed.isEmpty());
    const auto answer = Server->pacmd({QStringLiteral("kill-source-output"), killed});
    // Success is an answer that exists and is empty; any text in it is the server's complaint and
    // is printed.
    ASSERT_TRUE(answer && answer->isEmpty()) << answer.value_or("no answer").constData();
    // Both conditions are needed: the list may still show the old stream, or none at all, before
    // the new one appears.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !ourSourceOutput().isEmpty() && ourSourceOutput() != killed; }, 3000));
    // Only the new stream can bring the tone.
    ASSERT_TRUE(Server->playTone(1000, 0.5));
    EXPECT_TRUE(toneAt(toneBin(1000, PulseServer::MainRate)));
    EXPECT_TRUE(capture.isStarted());

    // A third sink becomes the default and then disappears while recorded.
    ASSERT_TRUE(Server->pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                               QStringLiteral("sink_name=ci_extra")}));
    ASSERT_TRUE(Server->pactl({QStringLiteral("set-default-sink"), QStringLiteral("ci_extra")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return capture.sourceName() == QStringLiteral("ci_extra.monitor"); }, 3000));
    ASSERT_TRUE(
        Server->pactl({QStringLiteral("unload-module"), moduleIndex(QStringLiteral("ci_extra"))}));
    // The server picks the next default itself, so the test asks for it instead of assuming one.
    // The output ends in a newline, which must go before ".monitor" is appended.
    QByteArray fallback;
    Server->pactl({QStringLiteral("get-default-sink")}, &fallback);
    fallback = fallback.trimmed();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return capture.sourceName().toUtf8() == fallback + ".monitor"; }, 3000))
        << fallback.constData();
    Server->stopTones();
    ASSERT_TRUE(Server->playTone(2000, 0.5, QString::fromUtf8(fallback)));
    // The fallback may be either sink, so the bin comes from the rate the capture reports.
    EXPECT_TRUE(toneAt(toneBin(2000, capture.sampleRate()))) << fallback.constData();
    EXPECT_TRUE(capture.isStarted());
    // Delivers whatever is still queued, so that a late captureLost would be counted before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(lost, 0);
    Server->pactl({QStringLiteral("set-default-sink"), QLatin1String(PulseServer::MainSink)});
}

// A chosen output is recorded whatever the default; one that goes away is
// stood in for by the default output, quietly, until it is back.
TEST_F(PulseLoopbackCaptureTest, AChosenDeviceIsRecordedAndTheDefaultStandsInWhileItIsAway)
{
    int lost = 0;
    QObject::connect(&capture, &LoopbackCapture::captureLost, [&] { ++lost; });
    const QString main = QLatin1String(PulseServer::MainSink) + QStringLiteral(".monitor");
    const auto recording = [&](const QString &source) {
        return QTest::qWaitFor([&] { return capture.sourceName() == source; }, 3000);
    };
    // The choice is made by the sink's name, while sourceName() reports the monitor that is
    // recorded for it.
    capture.setSource(QLatin1String(PulseServer::OtherSink));
    open();
    EXPECT_EQ(capture.sourceName(), QLatin1String(PulseServer::OtherSink) + ".monitor");
    ASSERT_TRUE(Server->playTone(3000, 0.5, QLatin1String(PulseServer::MainSink)));
    ASSERT_TRUE(Server->playTone(1000, 0.5, QLatin1String(PulseServer::OtherSink)));
    EXPECT_TRUE(toneAt(toneBin(1000, PulseServer::OtherRate))) << "peak at " << peakOf(frame).bin;

    // Chosen while open: an output that comes and goes, and an input.
    ASSERT_TRUE(Server->pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                               QStringLiteral("sink_name=ci_chosen")}));
    capture.setSource(QStringLiteral("ci_chosen"));
    EXPECT_TRUE(recording(QStringLiteral("ci_chosen.monitor")))
        << capture.sourceName().toStdString();
    ASSERT_TRUE(
        Server->pactl({QStringLiteral("unload-module"), moduleIndex(QStringLiteral("ci_chosen"))}));
    EXPECT_TRUE(recording(main)) << capture.sourceName().toStdString();
    // A stream the server rescued there keeps its rate.
    EXPECT_TRUE(toneAt(toneBin(3000, capture.sampleRate()))) << "peak at " << peakOf(frame).bin;
    ASSERT_TRUE(Server->pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                               QStringLiteral("sink_name=ci_chosen")}));
    // No setSource call comes before this: the choice outlives the output's absence, and the
    // capture returns to it by itself.
    EXPECT_TRUE(recording(QStringLiteral("ci_chosen.monitor")))
        << capture.sourceName().toStdString();

    ASSERT_TRUE(Server->pactl({QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                               QStringLiteral("source_name=ci_mic")}));
    capture.setSource(QStringLiteral("ci_mic"));
    EXPECT_TRUE(recording(QStringLiteral("ci_mic"))) << capture.sourceName().toStdString();
    // An empty name means the default output again.
    capture.setSource({});
    EXPECT_TRUE(recording(main)) << capture.sourceName().toStdString();
    EXPECT_TRUE(capture.isStarted());

    // Outputs first, by their sinks' names; monitors are not inputs; the
    // tone's player last.
    const QList<SoundDevice> devices = capture.listDevices();
    QStringList listed;
    for (const SoundDevice &device : devices)
        listed << (device.application ? QStringLiteral("app:")
                       : device.input ? QStringLiteral("in:")
                                      : QStringLiteral("out:"))
                + device.name;
    // Two tones are playing, both from paplay, yet the application is listed once.
    EXPECT_EQ(listed,
              (QStringList{"out:ci_sink", "out:ci_other", "out:ci_chosen", "in:ci_mic",
                           "app:application:paplay"}))
        << listed.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(devices.value(0).description.isEmpty());

    // A stored choice that is absent at start-up opens on the default.
    capture.setSource(QStringLiteral("ci_absent"));
    // Opening again over the running stream stands for a start-up with that stored name; it
    // succeeds on the default instead of failing.
    ASSERT_EQ(capture.openLoopback(), CaptureStatus::Ok);
    EXPECT_EQ(capture.sourceName(), main);
    QCoreApplication::processEvents();
    EXPECT_EQ(lost, 0);
    capture.freeDevice();
    EXPECT_TRUE(capture.listDevices().isEmpty());
    // The modules would otherwise stay loaded in the shared server and show up in later listings.
    for (const char *module : {"ci_chosen", "ci_mic"})
        Server->pactl({QStringLiteral("unload-module"), moduleIndex(QLatin1String(module))});
}

TEST_F(PulseLoopbackCaptureTest, AnApplicationsStreamsAloneAreRecordedMixed)
{
    const QString playerA = QStringLiteral("PlayerA");
    // PlayerB's tone starts first, so there is sound on the default sink that the capture must
    // leave out.
    ASSERT_TRUE(Server->playTone(3000, 0.5, {}, QStringLiteral("PlayerB")));
    capture.setSource(applicationSourceName(playerA));
    open();
    EXPECT_FALSE(fetchUntil([](const FftFrame &f) { return peakOf(f).value > 0.01f; }, 1500))
        << "another application's tone, peak at " << peakOf(frame).bin;

    ASSERT_TRUE(Server->playTone(1000, 0.5, {}, playerA));
    EXPECT_TRUE(toneAt(toneBin(1000, PulseServer::MainRate))) << "peak at " << peakOf(frame).bin;
    EXPECT_LT(frame[toneBin(3000, PulseServer::MainRate)], 0.01f);
    // A second stream of it is mixed in, on another sink too.
    ASSERT_TRUE(Server->playTone(5000, 0.5, QLatin1String(PulseServer::OtherSink), playerA));
    // Two tones of equal amplitude give no dependable peak, so each bin is checked on its own.
    // Both use MainRate's bins although the second stream plays on the other sink, as the mix has
    // a single rate.
    EXPECT_TRUE(fetchUntil([](const FftFrame &f) {
        return f[toneBin(1000, PulseServer::MainRate)] > 0.1f
            && f[toneBin(5000, PulseServer::MainRate)] > 0.1f;
    })) << "peak at "
        << peakOf(frame).bin;

    QStringList applications;
    for (const SoundDevice &device : capture.listDevices())
        if (device.application)
            applications << device.name + QLatin1Char('=') + device.description;
    // PlayerA has two streams but one entry, and PlayerB, which began playing first, is listed
    // first.
    EXPECT_EQ(applications,
              (QStringList{"application:PlayerB=PlayerB", "application:PlayerA=PlayerA"}));

    // Back to the default output: everything playing shows again.
    capture.setSource({});
    EXPECT_TRUE(fetchUntil(
        [](const FftFrame &f) { return f[toneBin(3000, PulseServer::MainRate)] > 0.1f; }));
    Server->stopTones();
    EXPECT_TRUE(silent());
}

TEST_F(PulseLoopbackCaptureTest, ServerDeathIsReportedOnceAndAReopenWorks)
{
    int lost = 0;
    QObject::connect(&capture, &LoopbackCapture::captureLost, [&] { ++lost; });
    open();
    Server->kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lost > 0; }, 3000));
    EXPECT_FALSE(capture.isStarted());
    // Leaves time for a second report, which would make the count 2.
    QTest::qWait(100);
    EXPECT_EQ(lost, 1);

    // The owner's reopen, while the server is still gone and once it is back.
    capture.freeLoopback();
    capture.freeDevice();
    // With the server gone, the failure shows at initDevice already, before any stream is opened.
    EXPECT_EQ(capture.initDevice(), CaptureStatus::DeviceInitFailed);
    ASSERT_TRUE(Server->start()) << Server->log().toStdString();
    open();
    ASSERT_TRUE(Server->playTone(1000, 0.5));
    EXPECT_TRUE(toneAt(toneBin(1000, PulseServer::MainRate)));

    // A report still queued when the owner already freed the device is dropped.
    Server->kill();
    QElapsedTimer clock;
    clock.start();
    // Sleeps instead of using qWaitFor, because the event loop must not run here: it would deliver
    // the queued report before freeDevice, and the case under test would never arise. The qWait
    // after freeDevice then gives a report that was not dropped its chance to arrive.
    while (capture.isStarted() && clock.elapsed() < 3000)
        QThread::msleep(10);
    capture.freeDevice();
    QTest::qWait(100);
    EXPECT_EQ(lost, 1);
    ASSERT_TRUE(Server->start()) << Server->log().toStdString();
}

TEST_F(PulseLoopbackCaptureTest, NoDefaultSinkIsALoopbackFailure)
{
    // The "sink_name=" prefix picks the module that creates the sink rather than one whose
    // arguments merely mention it.
    for (const char *sink : {PulseServer::MainSink, PulseServer::OtherSink})
        ASSERT_TRUE(
            Server->pactl({QStringLiteral("unload-module"),
                           moduleIndex(QStringLiteral("sink_name=") + QLatin1String(sink))}));
    // The server still answers, so the connection succeeds and only opening the stream fails.
    EXPECT_EQ(capture.initDevice(), CaptureStatus::Ok);
    EXPECT_EQ(capture.openLoopback(), CaptureStatus::LoopbackStartFailed);
    EXPECT_FALSE(capture.isStarted());
    capture.freeLoopback();
    capture.freeDevice();
    // Later tests need the sinks unloaded above, so the server is started again.
    ASSERT_TRUE(Server->start()) << Server->log().toStdString();
}

TEST_F(PulseLoopbackCaptureTest, AnUnreachableServerFailsInitWithoutHanging)
{
    QLocalServer mute; // accepts connections and never answers
    QTemporaryDir folder;
    ASSERT_TRUE(mute.listen(folder.filePath(QStringLiteral("mute"))));
    // The client library reads PULSE_SERVER when it connects, so the real address is kept and put
    // back after the loop. The loop uses only EXPECT, so a failing case cannot leave the test
    // before that.
    const QByteArray real = qgetenv("PULSE_SERVER");
    struct Case {
        QByteArray server;
        qint64 atMostMs;
    };
    // The mute server gets the longer limit because connecting to it works and only a timeout can
    // end the wait for its answer.
    const Case cases[] = {
        {"unix:/nonexistent/native", 1000},
        {"unix:" + folder.filePath(QStringLiteral("mute")).toUtf8(), 4000},
        {"not a server address", 1000},
    };
    for (const Case &c : cases) {
        qputenv("PULSE_SERVER", c.server);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(capture.initDevice(), CaptureStatus::DeviceInitFailed) << c.server.constData();
        EXPECT_LT(clock.elapsed(), c.atMostMs) << c.server.constData();
        EXPECT_EQ(capture.openLoopback(), CaptureStatus::LoopbackStartFailed);
        EXPECT_FALSE(capture.isStarted());
        EXPECT_FALSE(capture.fetchFft(frame.data()));
    }
    qputenv("PULSE_SERVER", real);
    // The same object must still open normally after three failed attempts.
    open();
}

TEST_F(PulseLoopbackCaptureTest, CallsInAnyOrderAreHarmless)
{
    capture.lock();
    capture.unlock();
    capture.stop();
    capture.freeLoopback();
    capture.freeDevice();
    EXPECT_EQ(capture.openLoopback(), CaptureStatus::LoopbackStartFailed);

    open();
    EXPECT_EQ(capture.initDevice(), CaptureStatus::Ok) << "a second init keeps the live connection";
    EXPECT_EQ(capture.openLoopback(), CaptureStatus::Ok) << "a second open replaces the stream";
    capture.stop();
    capture.stop();
    EXPECT_FALSE(capture.isStarted());
    // Filled with ones so that a fetch which returned true without writing the frame would be
    // caught by the zero check.
    frame.fill(1);
    capture.lock();
    // A stopped capture still delivers a frame, of silence. After freeDevice, as at the end of
    // this test, the fetch returns false instead.
    EXPECT_TRUE(capture.fetchFft(frame.data()));
    capture.unlock();
    EXPECT_EQ(peakOf(frame).value, 0.0f) << "a stopped capture has dropped its samples";
    EXPECT_EQ(capture.openLoopback(), CaptureStatus::Ok);
    capture.freeDevice();
    // freeDevice drops the connection too, so initDevice has to come before the next openLoopback.
    EXPECT_EQ(capture.openLoopback(), CaptureStatus::LoopbackStartFailed);
    EXPECT_FALSE(capture.fetchFft(frame.data()));
}

} // namespace
