// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loopback capture through a pulseAudio server (or PipeWire's pulse server):
// a context is the device, a record stream on the default sink's monitor is
// the loopback. The monitor is named explicitly, as the server reports it,
// and the stream follows the default sink when the user switches outputs.
// A chosen device is recorded instead while the server has it.
#include "core/capture/CapturedSpectrum.h"
#include "core/capture/LoopbackCapture.h"
#include "core/capture/StreamMix.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_source_info;
struct pa_operation;

class PulseLoopbackCapture final : public LoopbackCapture {
    Q_OBJECT
public:
    explicit PulseLoopbackCapture(QObject *parent = nullptr);
    ~PulseLoopbackCapture() override;

    CaptureStatus initDevice() override;
    CaptureStatus openLoopback() override;
    bool isStarted() const override { return m_started; }
    void setSource(const QString &device) override;
    QList<SoundDevice> listDevices() override;
    void lock() override;
    void unlock() override;
    bool fetchFft(float *bins) override;
    void stop() override;
    void freeLoopback() override;
    void freeDevice() override;

    // The stream now recorded: its sample rate (0 when none) and its source.
    int sampleRate() const;
    QString sourceName() const;

private:
    // All below run with the main loop's lock held.
    template<typename Done>
    bool waitFor(Done done);
    // Waits, bounded, for a query's answers; takes the operation over.
    void finish(pa_operation *op);
    bool contextReady() const;
    QByteArray queryDefaultSink();
    QByteArray queryMonitorOf(const QByteArray &sink);
    bool connectStream();
    void closeStream();
    QByteArray queryChosen();
    bool isChosen(const pa_source_info *info) const;
    bool askForTarget();
    void askForDefaultSink();
    void followDefaultSink(const char *sinkName);
    void recordFrom(const QByteArray &monitor);
    void keepOnMonitor();
    void onStreamEnded();
    // An application as the source: one record stream per sink input of it,
    // each on its sink's monitor (pa_stream_set_monitor_stream), mixed.
    void askForApplication();
    void followApplication();
    void closeApplicationStreams();
    void closeApplicationStream(qsizetype at);
    // Hands each chunk the server has for the stream to take(samples,
    // frames, channels), and notes the stream's rate.
    template<typename Take>
    void readChunks(pa_stream *stream, Take take);
    void giveUp();
    void reportLost();

    friend struct PulseCallbacks;

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    CapturedSpectrum m_spectrum;

    QByteArray m_sinkName;    // the default sink whose monitor we record
    QByteArray m_monitorName; // that monitor; empty: "@DEFAULT_MONITOR@"
    QByteArray m_queriedSink;
    QByteArray m_chosen;      // setSource's device; empty: the default output
    QByteArray m_application; // the application m_chosen names; empty: a device
    struct ApplicationStream {
        quint32 sinkInput = 0;
        quint32 sink = 0;
        pa_stream *stream = nullptr;
        int slot = -1; // in m_mix
    };
    QList<ApplicationStream> m_applicationStreams;
    StreamMix m_mix;
    int m_applicationQueries = 0;              // sink and sink input lists asked, unanswered
    QHash<quint32, QByteArray> m_sinkMonitors; // from the newest lists
    QSet<quint64> m_applicationInputs;         // its sink inputs: index << 32 | sink
    QSet<quint32> m_failedInputs;              // sink inputs whose stream the server refused
    QByteArray m_chosenFound;                  // the source recording it, from the newest query
    int m_chosenQueries = 0;                   // source lists asked by the follower, unanswered
    QList<SoundDevice> m_listed;               // listDevices' answers
    QSet<QString> m_listedApplications;
    bool m_onPipeWire = false;     // its record streams want smaller fragments
    QByteArray m_queriedMonitor;   // openLoopback's answer
    QByteArray m_followedMonitor;  // the newest answer while following
    int m_monitorQueries = 0;      // sink queries of the follower still unanswered
    int m_moves = 0;               // moves back to the monitor for this stream
    bool m_following = false;      // a stream on the default monitor is wanted
    bool m_streamWasReady = false; // the current stream delivered once
    bool m_retriedStream = false;  // one reopen after a stream failure, then give up
    bool m_forceReopen = false;
    bool m_contextWasReady = false;
    bool m_lostReported = false;
    std::atomic<bool> m_started = false;
    std::atomic<int> m_generation = 0; // drops a loss report that outlived its device
};
