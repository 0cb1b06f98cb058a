// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pipewire/PipeWireLoopbackCapture.h"
#include "foundation/Logging.h"

#include "foundation/Product.h"

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/utils/result.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// The UI thread waits this long at most for the daemon to answer.
constexpr std::int64_t WaitLimitNs = 2 * SPA_NSEC_PER_SEC;
// Chunks of 10 ms. Measured from a tone's start to the overlay: 25 ms at
// 480 frames, 26 at 256 (twice the wake-ups for nothing), 56 at 1024.
constexpr char NodeLatency[] = "480/48000";
// After the daemon went away: a new connection is tried this often, this
// many times, before the loss goes to the owner and its slower retries.
constexpr std::int64_t ReconnectIntervalNs = 250 * SPA_NSEC_PER_MSEC;
// With a try each 250 ms this gives the daemon about 10 s; the tick after the fortieth try gives
// up.
constexpr int MaxReconnectTries = 40;
constexpr char DefaultSinkKey[] = "default.audio.sink";

// Both the probe and the capture come through here, in whichever order; call_once makes the second
// call harmless, even from another thread.
void initPipeWire()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

bool isSink(const QByteArray &mediaClass)
{
    return mediaClass == "Audio/Sink";
}

// Takes sinks by their exact class but sources by their first 12 characters, so
// "Audio/Source/Virtual" counts as well. A null class is no device.
bool isAudioDevice(const char *mediaClass)
{
    return mediaClass
        && (std::strcmp(mediaClass, "Audio/Sink") == 0
            || std::strncmp(mediaClass, "Audio/Source", 12) == 0);
}

// Gives a copy, since the dictionary's strings belong to the event and the result is kept in the
// tables. A missing key, or no dictionary, reads as empty, and toUInt() on that gives 0.
QByteArray lookup(const spa_dict *props, const char *key)
{
    const char *value = props ? spa_dict_lookup(props, key) : nullptr;
    return value ? QByteArray(value) : QByteArray();
}

// The metadata holds JSON: {"name":"alsa_output.pci-0000_00_1f.3.analog-stereo"}.
QByteArray nameInJson(const char *value)
{
    // A null value means that the key was removed. That, broken JSON and a missing name all give
    // an empty name, which later stands for no known default.
    if (!value)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(value));
    return document.object().value(QLatin1String("name")).toString().toUtf8();
}

} // namespace

// PipeWire links these hooks into its own lists, so each must stay at its address until
// spa_hook_remove(). They are kept apart because stream and metadata come and go while the core
// stays.
struct PipeWireLoopbackCapture::Listeners {
    spa_hook core{};
    spa_hook registry{};
    spa_hook metadata{};
    spa_hook stream{};
};

// PipeWire calls these on the loop's thread, with the loop's lock held.
struct PipeWireCallbacks {
    static void coreDone(void *data, uint32_t id, int seq)
    {
        // Two rounds lead to m_synced. The answer to the first means that all objects present at
        // connection were announced; the answer to the second means that the default sink is known
        // too. Answers to other requests are told apart by the sequence number.
        auto *self = static_cast<PipeWireLoopbackCapture *>(data);
        if (id != PW_ID_CORE || seq != self->m_syncSeq || self->m_synced)
            return;
        if (!self->m_firstSyncDone) {
            // The metadata was bound during the first round; its values
            // arrive before a second round ends.
            self->m_firstSyncDone = true;
            self->m_syncSeq = pw_core_sync(self->m_core, PW_ID_CORE, 0);
            return;
        }
        self->m_synced = true;
        // After a reconnect disconnectCore() has left no stream, so retarget() opens one even if
        // the target is the same. The tries are reset here and not on connecting, because a daemon
        // counts as back only once it has answered.
        if (self->m_reconnectTries > 0) {
            qCDebug(lcCapture) << "PipeWire is back";
            self->m_reconnectTries = 0;
            self->retarget();
        }
        // Wakes initDevice(), which waits for m_synced.
        pw_thread_loop_signal(self->m_loop, false);
    }

    static void coreError(void *data, uint32_t id, int, int res, const char *message)
    {
        auto *self = static_cast<PipeWireLoopbackCapture *>(data);
        // A broken pipe on the core object is the loss of the connection. Other errors concern a
        // single request and leave the stream running.
        if (id == PW_ID_CORE && res == -EPIPE) {
            self->onCoreLost(); // the daemon went away: said there
        } else {
            qCWarning(lcCapture) << "PipeWire refused a request of object" << id << ":"
                                 << spa_strerror(res) << message << "- the capture goes on";
        }
        // Signalled in both cases, so that a waiting caller looks at m_coreLost at once and does
        // not sit out its limit.
        pw_thread_loop_signal(self->m_loop, false);
    }

    static void global(void *data, uint32_t id, uint32_t, const char *type, uint32_t,
                       const spa_dict *props)
    {
        // Called for each object that exists at connection and for each new one later. The tables
        // filled here feed listDevices(), wantedTarget() and linkApplication().
        auto *self = static_cast<PipeWireLoopbackCapture *>(data);
        if (std::strcmp(type, PW_TYPE_INTERFACE_Client) == 0) {
            self->m_clients.insert(
                id, {lookup(props, PW_KEY_APP_NAME), lookup(props, PW_KEY_APP_ICON_NAME)});
        } else if (std::strcmp(type, PW_TYPE_INTERFACE_Port) == 0) {
            PipeWireLoopbackCapture::Port port;
            port.node = lookup(props, PW_KEY_NODE_ID).toUInt();
            port.output = lookup(props, PW_KEY_PORT_DIRECTION) == "out";
            port.channel = lookup(props, PW_KEY_AUDIO_CHANNEL);
            // Monitor ports repeat what a device plays and must not become ends of a link, so they
            // stay out of the table.
            if (lookup(props, PW_KEY_PORT_MONITOR) == "true")
                return;
            self->m_ports.insert(id, port);
            // Ports are announced apart from their node, one at a time. Each new one may complete
            // a pair, on our side or the application's, so the links are worked out anew.
            self->linkApplication();
        } else if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
            const char *mediaClass = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
            const bool playing = mediaClass && std::strcmp(mediaClass, "Stream/Output/Audio") == 0;
            if (!isAudioDevice(mediaClass) && !playing)
                return;
            PipeWireLoopbackCapture::Node node;
            node.name = lookup(props, PW_KEY_NODE_NAME);
            node.description = lookup(props, PW_KEY_NODE_DESCRIPTION);
            if (node.description.isEmpty())
                node.description = lookup(props, PW_KEY_NODE_NICK);
            // A device made without either (a null sink from a config line)
            // would stand in the list as a bare "Output:".
            if (node.description.isEmpty())
                node.description = node.name;
            node.mediaClass = mediaClass;
            if (playing) {
                // The stream names its application, or its client does.
                const auto client
                    = self->m_clients.constFind(lookup(props, PW_KEY_CLIENT_ID).toUInt());
                node.application = lookup(props, PW_KEY_APP_NAME);
                if (node.application.isEmpty() && client != self->m_clients.cend())
                    node.application = client->application;
                node.iconName = lookup(props, PW_KEY_APP_ICON_NAME);
                if (node.iconName.isEmpty() && client != self->m_clients.cend())
                    node.iconName = client->iconName;
                // A stream whose application is unknown cannot be offered or chosen by name, so it
                // is not kept.
                if (node.application.isEmpty())
                    return;
            }
            self->m_nodes.insert(id, node);
            self->announceDevicesChanged();
            if (!self->m_chosen.isEmpty() && node.name == self->m_chosen)
                self->retarget();
            else if (playing)
                self->linkApplication();
        } else if (std::strcmp(type, PW_TYPE_INTERFACE_Metadata) == 0 && !self->m_metadata
                   && lookup(props, PW_KEY_METADATA_NAME) == "default") {
            self->m_metadata = static_cast<pw_metadata *>(
                pw_registry_bind(self->m_registry, id, type, PW_VERSION_METADATA, 0));
            // With no proxy there is no listener and the default sink stays unknown; recording
            // then goes to whichever sink the session manager picks.
            if (!self->m_metadata)
                return;
            self->m_metadataId = id;
            static const pw_metadata_events events = [] {
                pw_metadata_events e{};
                e.version = PW_VERSION_METADATA_EVENTS;
                e.property = &PipeWireCallbacks::metadataProperty;
                return e;
            }();
            pw_metadata_add_listener(self->m_metadata, &self->m_listeners->metadata, &events, self);
        }
    }

    static void globalRemove(void *data, uint32_t id)
    {
        auto *self = static_cast<PipeWireLoopbackCapture *>(data);
        // The default metadata object itself went away. Clearing the pointer lets global() bind
        // its successor. The last known default sink is kept meanwhile.
        if (id == self->m_metadataId && self->m_metadata) {
            spa_hook_remove(&self->m_listeners->metadata);
            pw_proxy_destroy(reinterpret_cast<pw_proxy *>(self->m_metadata));
            self->m_metadata = nullptr;
            self->m_metadataId = 0;
            return;
        }
        self->m_clients.remove(id);
        // Ids are shared by all kinds of object, so one found among the ports need not be looked
        // for among the nodes. linkApplication() then drops the links that used the port.
        if (self->m_ports.remove(id) > 0) {
            self->linkApplication();
            return;
        }
        const auto found = self->m_nodes.find(id);
        if (found == self->m_nodes.end())
            return;
        // Must be asked before the erase, which makes found invalid.
        const bool wasChosen = !self->m_chosen.isEmpty() && found->name == self->m_chosen;
        self->m_nodes.erase(found);
        self->announceDevicesChanged();
        // The node is out of the table by now, so wantedTarget() falls back to the default output.
        if (wasChosen)
            self->retarget();
    }

    static int metadataProperty(void *data, uint32_t subject, const char *key, const char *,
                                const char *value)
    {
        auto *self = static_cast<PipeWireLoopbackCapture *>(data);
        // A null key clears every value of the subject.
        if (subject != PW_ID_CORE || (key && std::strcmp(key, DefaultSinkKey) != 0))
            return 0;
        const QByteArray sink = key ? nameInJson(value) : QByteArray();
        // The same default may be announced again; without this test each repeat would be logged
        // and the target worked out for nothing.
        if (sink == self->m_defaultSink)
            return 0;
        self->m_defaultSink = sink;
        qCDebug(lcCapture) << "the default sink is now" << sink;
        // Changes nothing while a chosen device or application is being recorded, since the target
        // is then the same as before.
        self->retarget();
        return 0;
    }

    static void streamState(void *data, pw_stream_state, pw_stream_state state, const char *error)
    {
        auto *self = static_cast<PipeWireLoopbackCapture *>(data);
        // Wakes openLoopback(), which waits for the stream to leave the connecting state.
        pw_thread_loop_signal(self->m_loop, false);
        if (state == PW_STREAM_STATE_PAUSED)
            self->linkApplication(); // our node's id is known from here on
        // After a lost daemon the stream fails as well, but the reconnect deals with that;
        // reporting here too would start the owner's slower reopen.
        if (state == PW_STREAM_STATE_ERROR && !self->m_coreLost && self->m_following) {
            qCWarning(lcCapture) << "the capture stream failed:" << error
                                 << "- the capture is opened again";
            self->m_following = false;
            self->m_started = false;
            self->reportLost();
        }
    }

    static void streamParamChanged(void *data, uint32_t id, const spa_pod *param)
    {
        auto *self = static_cast<PipeWireLoopbackCapture *>(data);
        // A null format means that the format was taken back, not that a new one was agreed.
        if (id != SPA_PARAM_Format || !param)
            return;
        spa_audio_info_raw info{};
        if (spa_format_audio_raw_parse(param, &info) < 0 || info.channels == 0)
            return;
        // Until this is set streamProcess() has no frame size and drops the sound.
        self->m_channels = int(info.channels);
        self->m_spectrum.setSampleRate(int(info.rate));
    }

    // Runs on the loop's thread because the stream is connected without the realtime flag. That is
    // why it may use m_spectrum under the same lock as fetchFft().
    static void streamProcess(void *data)
    {
        auto *self = static_cast<PipeWireLoopbackCapture *>(data);
        pw_buffer *buffer = pw_stream_dequeue_buffer(self->m_stream);
        if (!buffer)
            return;
        const spa_data &chunk = buffer->buffer->datas[0];
        if (chunk.data && chunk.chunk && self->m_channels > 0) {
            // Offset and size come from the other side and are held within the mapped block. With
            // maxsize 4096 and offset 5000 the offset becomes 4096 and the size 0, so the
            // subtraction cannot wrap below zero.
            const uint32_t offset = std::min(chunk.chunk->offset, chunk.maxsize);
            const uint32_t bytes = std::min(chunk.chunk->size, chunk.maxsize - offset);
            const auto *samples = reinterpret_cast<const float *>(
                static_cast<const std::uint8_t *>(chunk.data) + offset);
            // A frame is one float per channel: 1920 bytes are 480 frames in mono and 240 in
            // stereo. A partial frame at the end is dropped.
            const std::size_t frames = bytes / (sizeof(float) * std::size_t(self->m_channels));
            self->samplesArrived(self->m_spectrum.push(samples, frames, self->m_channels));
        }
        // Each buffer taken must go back, also when its content was not used, or the stream runs
        // out of buffers.
        pw_stream_queue_buffer(self->m_stream, buffer);
    }

    static void reconnectTick(void *data, uint64_t)
    {
        // m_reconnectTimer drives this every 250 ms while the daemon is away.
        static_cast<PipeWireLoopbackCapture *>(data)->tryReconnect();
    }
};

PipeWireLoopbackCapture::PipeWireLoopbackCapture(QObject *parent)
    : LoopbackCapture(parent), m_listeners(std::make_unique<Listeners>())
{ }

PipeWireLoopbackCapture::~PipeWireLoopbackCapture()
{
    freeDevice();
}

// Asks a separate, short-lived connection whether the daemon has at least one sink or source,
// since a PipeWire that serves video alone has none. It runs its own loop on the calling thread
// and leaves the members of a capture untouched.
bool PipeWireLoopbackCapture::serverHandlesAudio()
{
    initPipeWire();
    struct Probe {
        pw_main_loop *loop = nullptr;
        // Matches no answer until the sync request below has stored its number.
        int seq = -1;
        bool audio = false;
    } probe;
    probe.loop = pw_main_loop_new(nullptr);
    if (!probe.loop)
        return false;
    pw_context *context = pw_context_new(pw_main_loop_get_loop(probe.loop), nullptr, 0);
    pw_core *core = context ? pw_context_connect(context, nullptr, 0) : nullptr;
    if (core) {
        static const pw_core_events coreEvents = [] {
            pw_core_events e{};
            e.version = PW_VERSION_CORE_EVENTS;
            e.done = [](void *data, uint32_t id, int seq) {
                auto *p = static_cast<Probe *>(data);
                if (id == PW_ID_CORE && seq == p->seq)
                    pw_main_loop_quit(p->loop);
            };
            // Any error ends the probe; a device seen before it still counts.
            e.error = [](void *data, uint32_t, int, int, const char *) {
                pw_main_loop_quit(static_cast<Probe *>(data)->loop);
            };
            return e;
        }();
        static const pw_registry_events registryEvents = [] {
            pw_registry_events e{};
            e.version = PW_VERSION_REGISTRY_EVENTS;
            e.global = [](void *data, uint32_t, uint32_t, const char *type, uint32_t,
                          const spa_dict *props) {
                if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0 && props
                    && isAudioDevice(spa_dict_lookup(props, PW_KEY_MEDIA_CLASS)))
                    static_cast<Probe *>(data)->audio = true;
            };
            return e;
        }();
        spa_hook coreListener{};
        spa_hook registryListener{};
        pw_core_add_listener(core, &coreListener, &coreEvents, &probe);
        pw_registry *registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
        if (registry)
            pw_registry_add_listener(registry, &registryListener, &registryEvents, &probe);
        // Sent after the registry was asked for. Requests are answered in order, so the existing
        // objects have all been announced when the answer comes.
        probe.seq = pw_core_sync(core, PW_ID_CORE, 0);
        // Bounded: a daemon that accepts and never answers is no sound server.
        spa_source *timeout = pw_loop_add_timer(
            pw_main_loop_get_loop(probe.loop),
            [](void *data, uint64_t) { pw_main_loop_quit(static_cast<Probe *>(data)->loop); },
            &probe);
        // One second from now, fired once: there is no interval and the time is relative.
        timespec limit{1, 0};
        pw_loop_update_timer(pw_main_loop_get_loop(probe.loop), timeout, &limit, nullptr, false);
        pw_main_loop_run(probe.loop);
        pw_loop_destroy_source(pw_main_loop_get_loop(probe.loop), timeout);
        // Hooks and proxies go before the connection they belong to, then the context, then the
        // loop they all ran on.
        if (registry) {
            spa_hook_remove(&registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy *>(registry));
        }
        spa_hook_remove(&coreListener);
        pw_core_disconnect(core);
    }
    if (context)
        pw_context_destroy(context);
    pw_main_loop_destroy(probe.loop);
    return probe.audio;
}

CaptureStatus PipeWireLoopbackCapture::initDevice()
{
    // A second call with a live connection is free and keeps the stream. m_synced alone would not
    // do, since it stays set when the daemon goes away.
    if (m_loop) {
        lock();
        const bool ready = m_core && m_synced && !m_coreLost;
        unlock();
        if (ready)
            return CaptureStatus::Ok;
        freeDevice(); // a dead connection is replaced, not kept
    }
    // Marks a new connection, so that a loss queued for an earlier one is dropped when it arrives.
    ++m_generation;
    m_lostReported = false;
    m_reconnectTries = 0;
    initPipeWire();
    m_loop = pw_thread_loop_new("sonalume-capture", nullptr);
    if (!m_loop)
        return CaptureStatus::DeviceInitFailed;
    // Made before the thread starts, so no lock is needed yet. From pw_thread_loop_start() on,
    // each use of PipeWire objects needs it.
    m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
    if (!m_context || pw_thread_loop_start(m_loop) < 0) {
        freeDevice();
        return CaptureStatus::DeviceInitFailed;
    }
    lock();
    m_reconnectTimer = pw_loop_add_timer(pw_thread_loop_get_loop(m_loop),
                                         &PipeWireCallbacks::reconnectTick, this);
    // Also waits for a loss, so a daemon that dies during the handshake is noticed at once. The
    // flags are tested again after the wait because a timeout leaves both unset.
    const bool ok = connectCore() && waitFor([](const PipeWireLoopbackCapture *self) {
                        return self->m_synced || self->m_coreLost;
                    })
        && m_synced && !m_coreLost;
    unlock();
    // The lock is given up first: freeDevice() stops the thread and must not hold the lock while
    // it waits for it.
    if (!ok) {
        freeDevice();
        return CaptureStatus::DeviceInitFailed;
    }
    return CaptureStatus::Ok;
}

// Starts a connection without waiting for it: true means that the requests were sent, and
// coreDone() sets m_synced later. The caller holds the loop's lock and has cleared away any
// earlier core.
bool PipeWireLoopbackCapture::connectCore()
{
    m_coreLost = false;
    m_synced = false;
    m_firstSyncDone = false;
    pw_properties *props
        = pw_properties_new(PW_KEY_APP_NAME, ProductDisplayName.toUtf8().constData(), nullptr);
    // The context takes over props, also when it fails, so they are not freed here.
    m_core = pw_context_connect(m_context, props, 0);
    if (!m_core)
        return false;
    static const pw_core_events coreEvents = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.done = &PipeWireCallbacks::coreDone;
        e.error = &PipeWireCallbacks::coreError;
        return e;
    }();
    pw_core_add_listener(m_core, &m_listeners->core, &coreEvents, this);
    m_registry = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
    if (!m_registry) {
        disconnectCore();
        return false;
    }
    static const pw_registry_events registryEvents = [] {
        pw_registry_events e{};
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global = &PipeWireCallbacks::global;
        e.global_remove = &PipeWireCallbacks::globalRemove;
        return e;
    }();
    pw_registry_add_listener(m_registry, &m_listeners->registry, &registryEvents, this);
    // The first of the two rounds that coreDone() counts.
    m_syncSeq = pw_core_sync(m_core, PW_ID_CORE, 0);
    return true;
}

// Undoes connectCore() and whatever was built on it, in reverse order; disconnecting the core
// first would leave the other pointers dangling. Each part may be absent, so it also suits a
// half-made connection. The caller holds the lock.
void PipeWireLoopbackCapture::disconnectCore()
{
    closeStream();
    if (m_metadata) {
        spa_hook_remove(&m_listeners->metadata);
        pw_proxy_destroy(reinterpret_cast<pw_proxy *>(m_metadata));
        m_metadata = nullptr;
    }
    if (m_registry) {
        spa_hook_remove(&m_listeners->registry);
        pw_proxy_destroy(reinterpret_cast<pw_proxy *>(m_registry));
        m_registry = nullptr;
    }
    if (m_core) {
        spa_hook_remove(&m_listeners->core);
        pw_core_disconnect(m_core);
        m_core = nullptr;
    }
    // Ids hold for this connection alone. A restarted daemon gives them out anew, and old entries
    // would point at the wrong objects.
    m_nodes.clear();
    m_clients.clear();
    m_ports.clear();
    m_metadataId = 0;
    m_defaultSink.clear();
    m_synced = false;
}

// The caller must hold the lock. The wait lets go of it while sleeping, so the callbacks can
// change what done() looks at, and takes it again before returning.
bool PipeWireLoopbackCapture::waitFor(bool (*done)(const PipeWireLoopbackCapture *))
{
    // Bounded: a daemon that accepts and never answers must not hang the UI.
    timespec deadline{};
    // A fixed point in time, so wake-ups for other events do not stretch the two seconds.
    pw_thread_loop_get_time(m_loop, &deadline, WaitLimitNs);
    while (!done(this))
        if (pw_thread_loop_timed_wait_full(m_loop, &deadline) != 0)
            break;
    return done(this);
}

CaptureStatus PipeWireLoopbackCapture::openLoopback()
{
    // Needs initDevice() first; without a loop there is nothing to open.
    if (!m_loop)
        return CaptureStatus::LoopbackStartFailed;
    lock();
    m_following = false;
    closeStream();
    bool ok = m_core && m_synced && !m_coreLost;
    if (ok) {
        // Set before the stream exists, so that a default sink that changes during the wait
        // already moves it through retarget().
        m_following = true;
        // Linked and negotiated, or still waiting for a sink to link to:
        // both record once sound plays. Only a refusal is a failure.
        ok = openStream(wantedTarget()) && waitFor([](const PipeWireLoopbackCapture *self) {
                 const pw_stream_state state = pw_stream_get_state(self->m_stream, nullptr);
                 return state != PW_STREAM_STATE_CONNECTING || self->m_coreLost;
             })
            && !m_coreLost && pw_stream_get_state(m_stream, nullptr) != PW_STREAM_STATE_ERROR;
        // A timeout in the connecting state is taken as success: the stream stays and starts
        // recording when something to link to appears.
        ok = ok
            || (m_stream && pw_stream_get_state(m_stream, nullptr) == PW_STREAM_STATE_CONNECTING);
    }
    if (!ok) {
        m_following = false;
        closeStream();
    }
    m_started = ok;
    unlock();
    return ok ? CaptureStatus::Ok : CaptureStatus::LoopbackStartFailed;
}

PipeWireLoopbackCapture::Target PipeWireLoopbackCapture::wantedTarget() const
{
    // Linked by hand to the application's streams, whenever it has some.
    const QString application = applicationOfSource(QString::fromUtf8(m_chosen));
    // Third field: the target is an application, linked by linkApplication(). It holds even while
    // the application plays nothing, so no other sound is recorded in its place.
    if (!application.isEmpty())
        return {application.toUtf8(), false, true};
    // The choice stays in m_chosen while the device is away. A chosen headset that is unplugged
    // gives way to the default output here and is found again once global() lists it.
    if (!m_chosen.isEmpty())
        for (const Node &node : m_nodes)
            if (node.name == m_chosen)
                return {node.name, isSink(node.mediaClass)};
    // Away or never chosen: the default output stands in.
    return {m_defaultSink, true};
}

// Called after each change that may move the recording: the default sink, the chosen device or the
// setting. Does nothing while no capture is wanted, and the caller or the callback holds the lock.
void PipeWireLoopbackCapture::retarget()
{
    if (!m_following || !m_core || m_coreLost)
        return;
    const Target target = wantedTarget();
    // Reopening on the same target would only cut a gap into the sound.
    if (m_stream && target == m_target)
        return;
    qCDebug(lcCapture) << "recording from" << (target.name.isEmpty() ? "any sink" : target.name)
                       << (target.sinkMonitor ? "(monitor)" : "");
    if (!openStream(target)) {
        qCWarning(lcCapture) << "no capture stream on" << target.name
                             << "- the capture is opened again";
        // Cleared before the report, so that later events do not try to open a stream while the
        // owner is being told.
        m_following = false;
        m_started = false;
        reportLost();
    }
}

bool PipeWireLoopbackCapture::openStream(const Target &target)
{
    // One stream at a time; the old one goes with its links before m_target changes.
    closeStream();
    m_target = target;
    // The new stream has agreed on no format yet, and the old channel count could misread its
    // first buffers.
    m_channels = 0;
    pw_properties *props
        = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                            PW_KEY_MEDIA_ROLE, "Music", PW_KEY_NODE_LATENCY, NodeLatency, nullptr);
    if (!props)
        return false;
    // Passive on what others play: our link keeps no sink awake, so an idle
    // one suspends and the graph wakes us only when something plays. A
    // chosen input runs only because we record it.
    if (!target.name.isEmpty() && !target.sinkMonitor && !target.application)
        pw_properties_set(props, PW_KEY_NODE_PASSIVE, "false");
    else
        pw_properties_set(props, PW_KEY_NODE_PASSIVE, "true");
    // Records what a sink plays; without this property the stream would be matched with an input.
    if (target.sinkMonitor)
        pw_properties_set(props, PW_KEY_STREAM_CAPTURE_SINK, "true");
    // With no name the session manager chooses. For an application no target is given, because its
    // ports are linked one by one.
    if (!target.name.isEmpty() && !target.application)
        pw_properties_set(props, PW_KEY_TARGET_OBJECT, target.name.constData());
    // Takes over props, whether it succeeds or not.
    m_stream = pw_stream_new(m_core, "Spectrum", props);
    if (!m_stream)
        return false;
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = &PipeWireCallbacks::streamState;
        e.param_changed = &PipeWireCallbacks::streamParamChanged;
        e.process = &PipeWireCallbacks::streamProcess;
        return e;
    }();
    pw_stream_add_listener(m_stream, &m_listeners->stream, &events, this);
    // Mono float at whatever rate the graph runs: the graph mixes down, and
    // the bins keep the sink's frequency scale.
    std::uint8_t buffer[256];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    // An application's streams come in by channel, so that several of them
    // mix (the graph sums what meets at a port) and stereo keeps its level.
    spa_audio_info_raw info{};
    // 32-bit floats, because streamProcess() reads the buffers as float without converting.
    info.format = SPA_AUDIO_FORMAT_F32;
    if (target.application) {
        info.channels = 2;
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
    } else {
        info.channels = 1;
        info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    }
    const spa_pod *params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    // Without autoconnect the session manager links nothing to an application's stream, which
    // would otherwise pick up a device too. Mapping the buffers gives streamProcess() a pointer it
    // can read.
    const auto flags = pw_stream_flags((target.application ? 0 : PW_STREAM_FLAG_AUTOCONNECT)
                                       | PW_STREAM_FLAG_MAP_BUFFERS);
    if (pw_stream_connect(m_stream, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1) < 0) {
        closeStream();
        return false;
    }
    return true;
}

// Brings the links in line with the ports known now: works out the full set wanted, removes the
// rest and adds what is missing. It may run after any change and in any order, since a call with
// nothing new changes nothing.
void PipeWireLoopbackCapture::linkApplication()
{
    if (!m_stream || !m_target.application || m_coreLost)
        return;
    const quint32 ours = pw_stream_get_node_id(m_stream);
    // The daemon has not given our node an id yet; streamState() calls again when the stream is
    // paused.
    if (ours == SPA_ID_INVALID)
        return;
    QHash<quint32, QByteArray> ourPorts; // by channel
    for (auto port = m_ports.cbegin(); port != m_ports.cend(); ++port)
        if (port->node == ours && !port->output)
            ourPorts.insert(port.key(), port->channel);
    // Each wanted link is one number, output port in the upper 32 bits and input port in the
    // lower. Output 71 into input 90 is 71 * 2^32 + 90 = 304942678106.
    QSet<quint64> wanted;
    for (auto port = m_ports.cbegin(); port != m_ports.cend(); ++port) {
        const auto node = m_nodes.constFind(port->node);
        // Matched by application name, so two streams of one player are both linked and mix at our
        // ports.
        if (!port->output || node == m_nodes.cend() || node->application != m_target.name)
            continue;
        // Left to left, right to right; a mono or other channel to both.
        const bool paired = port->channel == "FL" || port->channel == "FR";
        // A stereo stream makes two links, FL to FL and FR to FR. A mono stream makes two as well,
        // from its one port to both of ours.
        for (auto in = ourPorts.cbegin(); in != ourPorts.cend(); ++in)
            if (!paired || in.value() == port->channel)
                wanted.insert(quint64(port.key()) << 32 | in.key());
    }
    // Links go first when a port vanished or the application's stream ended; erase() gives the
    // next position.
    for (auto link = m_links.begin(); link != m_links.end();) {
        if (wanted.contains(link.key())) {
            ++link;
            continue;
        }
        pw_proxy_destroy(link.value());
        link = m_links.erase(link);
    }
    for (const quint64 key : std::as_const(wanted)) {
        if (m_links.contains(key))
            continue;
        const quint32 outPort = quint32(key >> 32);
        const quint32 inPort = quint32(key);
        // A passive link keeps no node running, and without linger it disappears together with our
        // connection.
        pw_properties *props = pw_properties_new(PW_KEY_LINK_PASSIVE, "true", PW_KEY_OBJECT_LINGER,
                                                 "false", nullptr);
        // The port is surely in the table: wanted was built from it above, and the lock keeps it
        // unchanged.
        pw_properties_setf(props, PW_KEY_LINK_OUTPUT_NODE, "%u", m_ports[outPort].node);
        pw_properties_setf(props, PW_KEY_LINK_OUTPUT_PORT, "%u", outPort);
        pw_properties_setf(props, PW_KEY_LINK_INPUT_NODE, "%u", ours);
        pw_properties_setf(props, PW_KEY_LINK_INPUT_PORT, "%u", inPort);
        auto *link = static_cast<pw_proxy *>(pw_core_create_object(
            m_core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &props->dict, 0));
        // Unlike a stream or a connection, this request reads the properties without taking them
        // over.
        pw_properties_free(props);
        // A link that could not be made is not recorded, so the next call tries it again.
        if (link)
            m_links.insert(key, link);
    }
}

void PipeWireLoopbackCapture::unlinkApplication()
{
    for (pw_proxy *link : std::as_const(m_links))
        pw_proxy_destroy(link);
    m_links.clear();
}

void PipeWireLoopbackCapture::closeStream()
{
    // Done even without a stream, so the link table is empty whenever a new stream starts.
    unlinkApplication();
    if (!m_stream)
        return;
    // The listener goes first; otherwise destroying the stream would call streamState() with a
    // stream that is half gone.
    spa_hook_remove(&m_listeners->stream);
    pw_stream_destroy(m_stream);
    m_stream = nullptr;
}

void PipeWireLoopbackCapture::onCoreLost()
{
    // Several errors may follow one loss; the first alone starts the reconnect.
    if (m_coreLost)
        return;
    m_coreLost = true;
    // The bars fall instead of freezing on the last frame.
    m_spectrum.reset();
    // Nobody is recording, so there is nothing to bring back quickly and the owner is told
    // directly.
    if (!m_following) {
        reportLost();
        return;
    }
    // The daemon restarts within a second or two: try again soon, here,
    // so the next tone shows without the owner's slower reopen.
    // Tries already made count on: a daemon that accepts and dies again
    // ends in the owner's slower reopen too.
    qCDebug(lcCapture) << "PipeWire went away; connecting again";
    // First tick after 250 ms, then one every 250 ms until the timer is disarmed with null times.
    timespec interval{0, long(ReconnectIntervalNs)};
    pw_loop_update_timer(pw_thread_loop_get_loop(m_loop), m_reconnectTimer, &interval, &interval,
                         false);
}

void PipeWireLoopbackCapture::tryReconnect()
{
    // The capture was stopped, or the connection is already replaced: the timer has done its work.
    if (!m_coreLost || !m_following) {
        pw_loop_update_timer(pw_thread_loop_get_loop(m_loop), m_reconnectTimer, nullptr, nullptr,
                             false);
        return;
    }
    // The dead connection is cleared here and not in onCoreLost(), which runs inside an event of
    // that very core.
    disconnectCore();
    if (++m_reconnectTries > MaxReconnectTries) {
        qCWarning(lcCapture) << "PipeWire did not come back; the capture is opened again later";
        pw_loop_update_timer(pw_thread_loop_get_loop(m_loop), m_reconnectTimer, nullptr, nullptr,
                             false);
        m_following = false;
        m_started = false;
        reportLost();
        return;
    }
    // Failed at once while no daemon listens; the next tick tries again.
    if (connectCore()) {
        // Connected but not yet answered: coreDone() opens the stream, and a new loss arms the
        // timer again.
        pw_loop_update_timer(pw_thread_loop_get_loop(m_loop), m_reconnectTimer, nullptr, nullptr,
                             false);
    } else {
        // connectCore() cleared the flag at its start. Left clear, it would make the next tick
        // stop the timer and end the tries.
        m_coreLost = true;
    }
}

// Does nothing without a loop, so setSource() works before initDevice().
void PipeWireLoopbackCapture::lock()
{
    if (m_loop)
        pw_thread_loop_lock(m_loop);
}

void PipeWireLoopbackCapture::unlock()
{
    if (m_loop)
        pw_thread_loop_unlock(m_loop);
}

bool PipeWireLoopbackCapture::fetchFft(float *bins)
{
    // False leaves bins as they were. With a loop the call succeeds even when no sound has
    // arrived.
    if (!m_loop)
        return false;
    // The loop's lock is recursive: a caller's lock() may be held.
    lock();
    m_spectrum.fetch(bins);
    unlock();
    return true;
}

// Takes a device's node name or an application's source name; empty means the default output. A
// running capture moves at once, and otherwise the choice waits for openLoopback().
void PipeWireLoopbackCapture::setSource(const QString &device)
{
    lock();
    m_chosen = device.toUtf8();
    retarget();
    unlock();
}

QList<SoundDevice> PipeWireLoopbackCapture::listDevices()
{
    if (!m_loop)
        return {};
    lock();
    QList<quint32> ids = m_nodes.keys();
    // Sorted by id so that the list keeps its order from one call to the next.
    std::sort(ids.begin(), ids.end());
    QList<SoundDevice> outputs;
    QList<SoundDevice> inputs;
    QList<SoundDevice> applications;
    for (const quint32 id : ids) {
        const Node &node = m_nodes[id];
        if (!node.application.isEmpty()) {
            // One entry however many streams it plays.
            const QString name = QString::fromUtf8(node.application);
            if (std::none_of(applications.cbegin(), applications.cend(),
                             [&](const SoundDevice &app) { return app.description == name; }))
                applications.append({applicationSourceName(name), name, false, true,
                                     QString::fromUtf8(node.iconName)});
            continue;
        }
        const bool sink = isSink(node.mediaClass);
        (sink ? outputs : inputs)
            .append({QString::fromUtf8(node.name), QString::fromUtf8(node.description), !sink});
    }
    unlock();
    // Outputs first, then inputs, then applications, each group by id. The entries hold their own
    // strings and stay valid after the unlock.
    return outputs + inputs + applications;
}

// Ends the recording but keeps the connection, so the device list stays current and openLoopback()
// can start again without initDevice().
void PipeWireLoopbackCapture::stop()
{
    if (!m_loop)
        return;
    lock();
    m_following = false;
    m_started = false;
    closeStream();
    m_spectrum.reset();
    unlock();
}

// Also forgets the target, which stop() leaves in place.
void PipeWireLoopbackCapture::freeLoopback()
{
    if (!m_loop)
        return;
    stop();
    lock();
    m_target = {};
    unlock();
}

void PipeWireLoopbackCapture::freeDevice()
{
    if (!m_loop)
        return;
    // A loss already queued for the owner is now out of date and will be dropped.
    ++m_generation;
    lock();
    m_following = false;
    m_started = false;
    // Also works when initDevice() failed halfway, since each part is tested before it is freed.
    disconnectCore();
    if (m_reconnectTimer) {
        pw_loop_destroy_source(pw_thread_loop_get_loop(m_loop), m_reconnectTimer);
        m_reconnectTimer = nullptr;
    }
    // The thread needs the lock to finish, so stopping it while holding the lock would hang both.
    unlock();
    pw_thread_loop_stop(m_loop);
    // No thread runs any more, so context and loop are destroyed without the lock, the context
    // first because it uses the loop.
    if (m_context) {
        pw_context_destroy(m_context);
        m_context = nullptr;
    }
    pw_thread_loop_destroy(m_loop);
    m_loop = nullptr;
    m_spectrum.reset();
    m_target = {};
}

// Tells the owner once per initDevice(), however many errors follow. It is called on the loop's
// thread, so the signal is queued to this object's own thread, where the owner may call
// freeDevice() without the loop waiting for itself.
void PipeWireLoopbackCapture::reportLost()
{
    if (m_lostReported)
        return;
    m_lostReported = true;
    const int generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            // A freeDevice() or initDevice() since then has raised the number, and the message
            // speaks of a connection that is gone.
            if (generation == m_generation)
                Q_EMIT captureLost();
        },
        Qt::QueuedConnection);
}
