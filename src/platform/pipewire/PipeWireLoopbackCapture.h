// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loopback capture spoken to PipeWire itself: a connection to the daemon is
// the device, a passive capture stream on the default sink's monitor is the
// loopback. Passive, so the sink may suspend while nothing plays and no
// sample (nor wake-up) reaches us until something does. The default sink is
// followed through the "default" metadata; a chosen device is recorded
// instead while the graph has it.
#include "core/capture/CapturedSpectrum.h"
#include "core/capture/LoopbackCapture.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_registry;
struct pw_metadata;
struct pw_stream;
struct pw_proxy;
struct spa_source;

class PipeWireLoopbackCapture final : public LoopbackCapture {
    Q_OBJECT
public:
    explicit PipeWireLoopbackCapture(QObject *parent = nullptr);
    ~PipeWireLoopbackCapture() override;

    // True when a PipeWire daemon answers here and handles sound (it lists
    // an audio device); otherwise the sound server is someone else.
    static bool serverHandlesAudio();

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

private:
    struct Node {
        QByteArray name;
        QByteArray description;
        QByteArray mediaClass;
        QByteArray application; // for a playing stream: whose it is
        QByteArray iconName;
    };
    struct Client {
        QByteArray application;
        QByteArray iconName;
    };
    struct Port {
        quint32 node = 0;
        bool output = false;
        QByteArray channel;
    };
    // What the stream records: a node's name, and whether it is a sink
    // (recorded at its monitor) or an input; or an application's name, whose
    // streams we link to ourselves. An empty name: any sink.
    struct Target {
        QByteArray name;
        bool sinkMonitor = true;
        bool application = false;
        bool operator==(const Target &) const = default;
    };
    struct Listeners;

    // All below run with the loop's lock held.
    bool connectCore();
    void disconnectCore();
    bool waitFor(bool (*done)(const PipeWireLoopbackCapture *));
    Target wantedTarget() const;
    void retarget();
    bool openStream(const Target &target);
    void closeStream();
    // Links each output port of the chosen application's streams to ours,
    // and drops the links to ports that went.
    void linkApplication();
    void unlinkApplication();
    void onCoreLost();
    void tryReconnect();
    void reportLost();

    friend struct PipeWireCallbacks;

    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
    pw_registry *m_registry = nullptr;
    pw_metadata *m_metadata = nullptr;
    pw_stream *m_stream = nullptr;
    spa_source *m_reconnectTimer = nullptr;
    std::unique_ptr<Listeners> m_listeners;
    CapturedSpectrum m_spectrum;

    QHash<quint32, Node> m_nodes; // audio devices and playing streams, by global id
    QHash<quint32, Client> m_clients;
    QHash<quint32, Port> m_ports;
    QHash<quint64, pw_proxy *> m_links; // ours, by output port << 32 | input port
    quint32 m_metadataId = 0;
    QByteArray m_defaultSink; // from the "default" metadata
    QByteArray m_chosen;      // setSource's device; empty: the default output
    Target m_target;          // what m_stream was opened on
    int m_syncSeq = -1;       // the roundtrip initDevice waits for
    bool m_firstSyncDone = false;
    bool m_synced = false;
    int m_channels = 0; // of the negotiated format; 0 before it
    bool m_coreLost = false;
    bool m_following = false; // a stream is wanted
    bool m_lostReported = false;
    int m_reconnectTries = 0;
    std::atomic<bool> m_started = false;
    std::atomic<int> m_generation = 0; // drops a loss report that outlived its device
};
