// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse/PulseLoopbackCapture.h"
#include "foundation/Logging.h"

#include "foundation/Product.h"

#include <pulse/pulseaudio.h>

#include <QMetaObject>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The UI thread waits this long at most for the server to answer.
constexpr pa_usec_t WaitLimit = 2 * PA_USEC_PER_SEC;
// Small fragments, or the server delivers in bursts of seconds. On PipeWire
// the fragment is also the graph's period while we record: at 30 ms a tone's
// first samples reached us about 100 ms later than at 10 ms. pulseAudio is as
// quick at 30 ms, and the capture thread then wakes a third as often.
constexpr pa_usec_t FragmentTime = 30 * PA_USEC_PER_MSEC;
constexpr pa_usec_t PipeWireFragmentTime = 10 * PA_USEC_PER_MSEC;
// Only when the server names no default sink: pipewire-pulse before 0.3.72
// resolves this to the default source (a microphone) for record streams.
constexpr char DefaultMonitor[] = "@DEFAULT_MONITOR@";
// Someone else (a policy, a mixer) moving our stream off the monitor is
// undone this often per stream, so two policies cannot fight forever.
constexpr int MaxMovesBack = 3;

// Rate and channels are the monitor's own (FIX_*): no resampling, and the
// bins keep the sink's frequency scale. DONT_INHIBIT_AUTO_SUSPEND: an idle
// sink may still sleep; no data then just means an unchanged frame and a
// hidden overlay.
constexpr auto RecordFlags
    = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_FIX_RATE | PA_STREAM_FIX_CHANNELS
                        | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);

pa_buffer_attr recordBuffer(pa_usec_t fragment, const pa_sample_spec &spec)
{
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(pa_usec_to_bytes(fragment, &spec));
    return attr;
}

struct WaitTimer {
    pa_threaded_mainloop *loop;
    bool expired = false;
};

void onWaitExpired(pa_mainloop_api *, pa_time_event *, const timeval *, void *userdata)
{
    auto *timer = static_cast<WaitTimer *>(userdata);
    timer->expired = true;
    pa_threaded_mainloop_signal(timer->loop, 0);
}

} // namespace

// libpulse calls these on its own thread, with the main loop's lock held.
struct PulseCallbacks {
    static void contextState(pa_context *context, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_READY)
            self->m_contextWasReady = true;
        pa_threaded_mainloop_signal(self->m_loop, 0);
        if (!PA_CONTEXT_IS_GOOD(state) && self->m_contextWasReady) {
            self->m_following = false;
            self->m_started = false;
            self->reportLost();
        }
    }

    static void subscription(pa_context *, pa_subscription_event_type_t type, uint32_t,
                             void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (kind != PA_SUBSCRIPTION_EVENT_CHANGE)
            self->announceDevicesChanged();
        // A change may be a move to another sink, whose monitor then records it.
        if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
            if (!self->m_application.isEmpty())
                self->askForApplication();
            return;
        }
        // A server event is what a change of the default sink looks like; a
        // source coming or going may be the chosen device (a sink brings its
        // monitor along).
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER
            || (facility == PA_SUBSCRIPTION_EVENT_SOURCE && !self->m_chosen.isEmpty()
                && kind != PA_SUBSCRIPTION_EVENT_CHANGE))
            self->askForTarget();
    }

    // Like sinkInfoToFollow: only the newest question's answer counts.
    static void chosenToFollow(pa_context *, const pa_source_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (!eol) {
            if (info && self->m_chosenQueries == 1 && self->m_chosenFound.isEmpty()
                && self->isChosen(info))
                self->m_chosenFound = info->name;
            return;
        }
        const QByteArray found = std::exchange(self->m_chosenFound, {});
        if (--self->m_chosenQueries > 0 || !self->m_following)
            return;
        if (!found.isEmpty()) {
            self->m_sinkName.clear(); // back on the default later means a fresh look
            self->recordFrom(found);
        } else {
            self->askForDefaultSink();
        }
    }

    static void chosenQueried(pa_context *, const pa_source_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (!eol && info && self->m_chosenFound.isEmpty() && self->isChosen(info))
            self->m_chosenFound = info->name;
        pa_threaded_mainloop_signal(self->m_loop, 0);
    }

    static void sinkListed(pa_context *, const pa_sink_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (!eol && info)
            self->m_listed.append(
                {QString::fromUtf8(info->name), QString::fromUtf8(info->description), false});
        pa_threaded_mainloop_signal(self->m_loop, 0);
    }

    static void sourceListed(pa_context *, const pa_source_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        // Monitors stand for their sinks, which are listed already.
        if (!eol && info && info->monitor_of_sink == PA_INVALID_INDEX)
            self->m_listed.append(
                {QString::fromUtf8(info->name), QString::fromUtf8(info->description), true});
        pa_threaded_mainloop_signal(self->m_loop, 0);
    }

    static void serverInfoToFollow(pa_context *, const pa_server_info *info, void *userdata)
    {
        if (info)
            static_cast<PulseLoopbackCapture *>(userdata)->followDefaultSink(
                info->default_sink_name);
    }

    static void serverInfoQueried(pa_context *, const pa_server_info *info, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (info && info->default_sink_name)
            self->m_queriedSink = info->default_sink_name;
        // pipewire-pulse names itself "pulseAudio (on PipeWire x.y.z)".
        if (info && info->server_name)
            self->m_onPipeWire = std::strstr(info->server_name, "PipeWire") != nullptr;
        pa_threaded_mainloop_signal(self->m_loop, 0);
    }

    static void sinkInfoQueried(pa_context *, const pa_sink_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (!eol && info && info->monitor_source_name)
            self->m_queriedMonitor = info->monitor_source_name;
        pa_threaded_mainloop_signal(self->m_loop, 0);
    }

    // Answers come in the order asked: only the newest question's answer
    // counts, and it is acted on at its end (eol), found or not.
    static void sinkInfoToFollow(pa_context *, const pa_sink_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (!eol) {
            if (info && info->monitor_source_name && self->m_monitorQueries == 1)
                self->m_followedMonitor = info->monitor_source_name;
            return;
        }
        if (--self->m_monitorQueries > 0)
            return;
        QByteArray monitor = std::exchange(self->m_followedMonitor, {});
        if (monitor.isEmpty())
            monitor = self->m_sinkName + ".monitor";
        if (self->m_following)
            self->recordFrom(monitor);
    }

    static void sinkListedForApplication(pa_context *, const pa_sink_info *info, int eol,
                                         void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (!eol && info && info->monitor_source_name)
            self->m_sinkMonitors.insert(info->index, info->monitor_source_name);
        if (eol == 0)
            return;
        pa_operation *op = eol > 0 ? pa_context_get_sink_input_info_list(
                               self->m_context, &PulseCallbacks::inputListedForApplication, self)
                                   : nullptr;
        if (op)
            pa_operation_unref(op);
        else
            --self->m_applicationQueries;
    }

    static void inputListedForApplication(pa_context *, const pa_sink_input_info *info, int eol,
                                          void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (!eol && info) {
            const char *name = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME);
            if (name && self->m_application == name)
                self->m_applicationInputs.insert(quint64(info->index) << 32 | info->sink);
            return;
        }
        if (--self->m_applicationQueries > 0)
            return;
        self->followApplication();
    }

    static void sinkInputListed(pa_context *, const pa_sink_input_info *info, int eol,
                                void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (!eol && info) {
            const char *name = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME);
            const char *icon = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_ICON_NAME);
            const QString application = QString::fromUtf8(name ? name : "");
            // One entry however many streams it plays.
            if (!application.isEmpty() && !self->m_listedApplications.contains(application)) {
                self->m_listedApplications.insert(application);
                self->m_listed.append({applicationSourceName(application), application, false, true,
                                       QString::fromUtf8(icon ? icon : "")});
            }
        }
        pa_threaded_mainloop_signal(self->m_loop, 0);
    }

    static void applicationStreamState(pa_stream *stream, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
            return;
        for (qsizetype i = 0; i < self->m_applicationStreams.size(); ++i) {
            if (self->m_applicationStreams[i].stream != stream)
                continue;
            // Its sink input ended or moved; one the server refuses is not
            // asked for again.
            if (pa_stream_get_state(stream) == PA_STREAM_FAILED)
                self->m_failedInputs.insert(self->m_applicationStreams[i].sinkInput);
            self->closeApplicationStream(i);
            self->askForApplication();
            return;
        }
    }

    static void applicationStreamRead(pa_stream *stream, size_t, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        int slot = -1;
        for (const auto &s : std::as_const(self->m_applicationStreams))
            if (s.stream == stream)
                slot = s.slot;
        const qint64 now = qint64(pa_rtclock_now()) * 1000;
        self->readChunks(stream, [&](const float *samples, std::size_t frames, int channels) {
            self->m_mix.add(slot, samples, frames, channels, now);
        });
        bool sound = false;
        self->m_mix.drain(now, [self, &sound](const float *mono, std::size_t frames) {
            sound = self->m_spectrum.push(mono, frames, 1) || sound;
        });
        self->samplesArrived(sound);
    }

    static void streamState(pa_stream *stream, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (stream != self->m_stream)
            return;
        const pa_stream_state_t state = pa_stream_get_state(stream);
        pa_threaded_mainloop_signal(self->m_loop, 0);
        if (state == PA_STREAM_READY) {
            self->m_streamWasReady = true;
            self->m_retriedStream = false;
            self->keepOnMonitor();
        } else if (!PA_STREAM_IS_GOOD(state)) {
            self->onStreamEnded();
        }
    }

    static void streamMoved(pa_stream *stream, void *userdata)
    {
        // WirePlumber moves the stream itself when the default sink changes:
        // ask which sink is the default before moving it back.
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        if (stream == self->m_stream)
            self->askForTarget();
    }

    static void streamRead(pa_stream *stream, size_t, void *userdata)
    {
        auto *self = static_cast<PulseLoopbackCapture *>(userdata);
        self->readChunks(stream, [self](const float *samples, std::size_t frames, int channels) {
            self->samplesArrived(self->m_spectrum.push(samples, frames, channels));
        });
    }
};

PulseLoopbackCapture::PulseLoopbackCapture(QObject *parent) : LoopbackCapture(parent) { }

PulseLoopbackCapture::~PulseLoopbackCapture()
{
    freeDevice();
}

CaptureStatus PulseLoopbackCapture::initDevice()
{
    if (m_loop) {
        lock();
        const bool ready = contextReady();
        unlock();
        if (ready)
            return CaptureStatus::Ok;
        freeDevice(); // a dead connection is replaced, not kept
    }
    ++m_generation;
    m_contextWasReady = false;
    m_lostReported = false;
    m_monitorQueries = 0; // a new context: no answers pending
    m_chosenQueries = 0;
    m_applicationQueries = 0;
    m_chosenFound.clear();
    m_followedMonitor.clear();
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return CaptureStatus::DeviceInitFailed;
    pa_threaded_mainloop_set_name(m_loop, "sonalume-capture");
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop),
                               ProductDisplayName.toUtf8().constData());
    if (!m_context || pa_threaded_mainloop_start(m_loop) < 0) {
        freeDevice();
        return CaptureStatus::DeviceInitFailed;
    }
    lock();
    pa_context_set_state_callback(m_context, &PulseCallbacks::contextState, this);
    // No autospawn: a missing server is a failure to report, not to hide.
    bool ok = pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0
        && waitFor([this] {
                  const pa_context_state_t state = pa_context_get_state(m_context);
                  return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
              })
        && contextReady();
    if (ok) {
        pa_context_set_subscribe_callback(m_context, &PulseCallbacks::subscription, this);
        pa_operation *op = pa_context_subscribe(
            m_context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SOURCE
                                   | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT),
            nullptr, nullptr);
        ok = op != nullptr;
        if (op)
            pa_operation_unref(op);
    }
    unlock();
    if (!ok) {
        freeDevice();
        return CaptureStatus::DeviceInitFailed;
    }
    return CaptureStatus::Ok;
}

CaptureStatus PulseLoopbackCapture::openLoopback()
{
    if (!m_loop)
        return CaptureStatus::LoopbackStartFailed;
    lock();
    m_following = false;
    closeStream();
    closeApplicationStreams();
    if (!m_application.isEmpty() && contextReady()) {
        // Its streams come when it plays; none yet is no failure.
        m_following = true;
        m_started = true;
        m_failedInputs.clear();
        askForApplication();
        unlock();
        return CaptureStatus::Ok;
    }
    bool ok = contextReady();
    if (ok) {
        m_sinkName = queryDefaultSink();
        m_monitorName = queryChosen();
        if (m_monitorName.isEmpty() && !m_sinkName.isEmpty())
            m_monitorName = queryMonitorOf(m_sinkName);
        else if (!m_monitorName.isEmpty())
            m_sinkName.clear();
        ok = connectStream() && waitFor([this] {
                 const pa_stream_state_t state = pa_stream_get_state(m_stream);
                 return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
             })
            && pa_stream_get_state(m_stream) == PA_STREAM_READY;
    }
    if (ok) {
        m_following = true;
        m_retriedStream = false;
        m_started = true;
        askForTarget(); // the default may have changed while we opened
    } else {
        closeStream();
    }
    unlock();
    return ok ? CaptureStatus::Ok : CaptureStatus::LoopbackStartFailed;
}

void PulseLoopbackCapture::lock()
{
    if (m_loop)
        pa_threaded_mainloop_lock(m_loop);
}

void PulseLoopbackCapture::unlock()
{
    if (m_loop)
        pa_threaded_mainloop_unlock(m_loop);
}

bool PulseLoopbackCapture::fetchFft(float *bins)
{
    if (!m_loop)
        return false;
    // The main loop's lock is recursive: a caller's lock() may be held.
    lock();
    m_spectrum.fetch(bins);
    unlock();
    return true;
}

void PulseLoopbackCapture::stop()
{
    if (!m_loop)
        return;
    lock();
    m_following = false;
    m_started = false;
    closeStream();
    closeApplicationStreams();
    m_spectrum.reset();
    unlock();
}

void PulseLoopbackCapture::freeLoopback()
{
    if (!m_loop)
        return;
    lock();
    stop();
    m_sinkName.clear();
    m_monitorName.clear();
    unlock();
}

void PulseLoopbackCapture::freeDevice()
{
    if (!m_loop)
        return;
    ++m_generation;
    lock();
    m_following = false;
    m_started = false;
    closeStream();
    closeApplicationStreams();
    if (m_context) {
        // Our own disconnect is no loss to report.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    unlock();
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
    m_spectrum.reset();
    m_sinkName.clear();
    m_monitorName.clear();
}

int PulseLoopbackCapture::sampleRate() const
{
    if (!m_loop)
        return 0;
    pa_threaded_mainloop_lock(m_loop);
    int rate = 0;
    if (m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY)
        rate = int(pa_stream_get_sample_spec(m_stream)->rate);
    pa_threaded_mainloop_unlock(m_loop);
    return rate;
}

QString PulseLoopbackCapture::sourceName() const
{
    if (!m_loop)
        return {};
    pa_threaded_mainloop_lock(m_loop);
    QString name;
    if (m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY)
        name = QString::fromUtf8(pa_stream_get_device_name(m_stream));
    pa_threaded_mainloop_unlock(m_loop);
    return name;
}

template<typename Done>
bool PulseLoopbackCapture::waitFor(Done done)
{
    // Bounded: a server that accepts and never answers must not hang the UI.
    WaitTimer timer{m_loop};
    pa_time_event *event
        = pa_context_rttime_new(m_context, pa_rtclock_now() + WaitLimit, &onWaitExpired, &timer);
    if (!event)
        return done();
    while (!done() && !timer.expired)
        pa_threaded_mainloop_wait(m_loop);
    pa_threaded_mainloop_get_api(m_loop)->time_free(event);
    return done();
}

void PulseLoopbackCapture::finish(pa_operation *op)
{
    if (!op)
        return;
    waitFor([&] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING || !contextReady(); });
    if (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
        pa_operation_cancel(op);
    pa_operation_unref(op);
}

bool PulseLoopbackCapture::contextReady() const
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

QByteArray PulseLoopbackCapture::queryDefaultSink()
{
    m_queriedSink.clear();
    pa_operation *op
        = pa_context_get_server_info(m_context, &PulseCallbacks::serverInfoQueried, this);
    finish(op);
    return m_queriedSink;
}

QByteArray PulseLoopbackCapture::queryMonitorOf(const QByteArray &sink)
{
    m_queriedMonitor.clear();
    pa_operation *op = pa_context_get_sink_info_by_name(m_context, sink.constData(),
                                                        &PulseCallbacks::sinkInfoQueried, this);
    finish(op);
    // The name every server gives a sink's monitor, should it not answer.
    return m_queriedMonitor.isEmpty() ? sink + ".monitor" : m_queriedMonitor;
}

bool PulseLoopbackCapture::connectStream()
{
    // Rate and channels are the monitor's own (FIX_*): no resampling, and the
    // bins keep the sink's frequency scale.
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 2};
    m_stream = pa_stream_new(m_context, "Spectrum", &spec, nullptr);
    if (!m_stream)
        return false;
    m_streamWasReady = false;
    m_moves = 0;
    pa_stream_set_state_callback(m_stream, &PulseCallbacks::streamState, this);
    pa_stream_set_read_callback(m_stream, &PulseCallbacks::streamRead, this);
    pa_stream_set_moved_callback(m_stream, &PulseCallbacks::streamMoved, this);
    const pa_buffer_attr attr
        = recordBuffer(m_onPipeWire ? PipeWireFragmentTime : FragmentTime, spec);
    const char *device = m_monitorName.isEmpty() ? DefaultMonitor : m_monitorName.constData();
    return pa_stream_connect_record(m_stream, device, &attr, RecordFlags) >= 0;
}

void PulseLoopbackCapture::closeStream()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

QByteArray PulseLoopbackCapture::queryChosen()
{
    m_chosenFound.clear();
    if (m_chosen.isEmpty())
        return {};
    pa_operation *op
        = pa_context_get_source_info_list(m_context, &PulseCallbacks::chosenQueried, this);
    finish(op);
    return std::exchange(m_chosenFound, {});
}

bool PulseLoopbackCapture::isChosen(const pa_source_info *info) const
{
    // An output is chosen by its sink's name and recorded at its monitor.
    return (info->name && m_chosen == info->name)
        || (info->monitor_of_sink_name && m_chosen == info->monitor_of_sink_name);
}

bool PulseLoopbackCapture::askForTarget()
{
    if (!m_following || !contextReady())
        return false;
    if (!m_application.isEmpty()) {
        askForApplication();
        return true;
    }
    if (m_chosen.isEmpty()) {
        askForDefaultSink();
        return true;
    }
    // The source list names the device whether it is an input or an output's
    // monitor; without it, the default output stands in.
    pa_operation *op
        = pa_context_get_source_info_list(m_context, &PulseCallbacks::chosenToFollow, this);
    if (!op)
        return false;
    ++m_chosenQueries;
    pa_operation_unref(op);
    return true;
}

void PulseLoopbackCapture::askForDefaultSink()
{
    pa_operation *op
        = pa_context_get_server_info(m_context, &PulseCallbacks::serverInfoToFollow, this);
    if (op)
        pa_operation_unref(op);
    else
        giveUp();
}

void PulseLoopbackCapture::setSource(const QString &device)
{
    lock();
    m_chosen = device.toUtf8();
    m_application = applicationOfSource(device).toUtf8();
    if (m_following) {
        // Only one of the two kinds of stream records at a time.
        if (m_application.isEmpty())
            closeApplicationStreams();
        else
            closeStream();
        m_failedInputs.clear();
        // Leaving a device for the default must not look like "no change".
        m_forceReopen = true;
        askForTarget();
    }
    unlock();
}

QList<SoundDevice> PulseLoopbackCapture::listDevices()
{
    if (!m_loop)
        return {};
    lock();
    m_listed.clear();
    if (contextReady())
        finish(pa_context_get_sink_info_list(m_context, &PulseCallbacks::sinkListed, this));
    if (contextReady())
        finish(pa_context_get_source_info_list(m_context, &PulseCallbacks::sourceListed, this));
    m_listedApplications.clear();
    if (contextReady())
        finish(
            pa_context_get_sink_input_info_list(m_context, &PulseCallbacks::sinkInputListed, this));
    QList<SoundDevice> devices = std::exchange(m_listed, {});
    unlock();
    return devices;
}

void PulseLoopbackCapture::followDefaultSink(const char *sinkName)
{
    if (!m_following || !m_application.isEmpty())
        return;
    const QByteArray name(sinkName ? sinkName : "");
    if (name == m_sinkName && !m_forceReopen) {
        keepOnMonitor();
        return;
    }
    m_forceReopen = false;
    m_sinkName = name;
    if (name.isEmpty()) {
        recordFrom({});
        return;
    }
    pa_operation *op = pa_context_get_sink_info_by_name(m_context, name.constData(),
                                                        &PulseCallbacks::sinkInfoToFollow, this);
    if (!op) {
        giveUp();
        return;
    }
    ++m_monitorQueries;
    pa_operation_unref(op);
}

void PulseLoopbackCapture::recordFrom(const QByteArray &monitor)
{
    if (!m_application.isEmpty())
        return; // an answer from before the application was chosen
    const pa_stream_state_t state
        = m_stream ? pa_stream_get_state(m_stream) : PA_STREAM_UNCONNECTED;
    if (!monitor.isEmpty() && PA_STREAM_IS_GOOD(state)) {
        // Already there: a default sink that changed and changed back, or a
        // stream the server rescued onto this monitor when its own source
        // went away. A new stream would only leave a gap in the sound.
        const char *device
            = state == PA_STREAM_READY ? pa_stream_get_device_name(m_stream) : nullptr;
        if (monitor == m_monitorName || (device && monitor == device)) {
            m_monitorName = monitor;
            return;
        }
    }
    m_monitorName = monitor;
    qCDebug(lcCapture) << "recording from"
                       << (monitor.isEmpty() ? DefaultMonitor : monitor.constData());
    closeStream();
    if (!connectStream())
        giveUp();
}

void PulseLoopbackCapture::keepOnMonitor()
{
    // A server may put the stream elsewhere than asked (pipewire-pulse before
    // 0.3.72 for "@DEFAULT_MONITOR@", a policy restoring an old target, a
    // rescue after the source vanished): move it back to the monitor.
    if (!m_stream || m_monitorName.isEmpty() || m_monitorQueries > 0 || m_chosenQueries > 0
        || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    const char *device = pa_stream_get_device_name(m_stream);
    if ((device && m_monitorName == device) || m_moves >= MaxMovesBack)
        return;
    ++m_moves;
    qCDebug(lcCapture) << "moving the stream from" << device << "back to" << m_monitorName;
    pa_operation *op = pa_context_move_source_output_by_name(
        m_context, pa_stream_get_index(m_stream), m_monitorName.constData(), nullptr, nullptr);
    if (op)
        pa_operation_unref(op);
}

void PulseLoopbackCapture::onStreamEnded()
{
    // While openLoopback waits, it reports the failure itself; a dead context
    // is reported by the context.
    if (!m_following || !contextReady())
        return;
    qCDebug(lcCapture) << "the stream on" << m_monitorName << "ended";
    if (!m_retriedStream && m_streamWasReady) {
        // The server dropped a running stream (killed, source gone): one new
        // stream on whatever the default is now.
        m_retriedStream = true;
        m_forceReopen = true;
        if (askForTarget())
            return;
    }
    giveUp();
}

void PulseLoopbackCapture::askForApplication()
{
    if (!m_following || !contextReady())
        return;
    pa_operation *op
        = pa_context_get_sink_info_list(m_context, &PulseCallbacks::sinkListedForApplication, this);
    if (!op) {
        giveUp();
        return;
    }
    ++m_applicationQueries;
    pa_operation_unref(op);
}

void PulseLoopbackCapture::followApplication()
{
    const QSet<quint64> inputs = std::exchange(m_applicationInputs, {});
    const QHash<quint32, QByteArray> monitors = std::exchange(m_sinkMonitors, {});
    if (!m_following || m_application.isEmpty())
        return;
    for (qsizetype i = m_applicationStreams.size() - 1; i >= 0; --i) {
        const ApplicationStream &s = m_applicationStreams[i];
        if (!inputs.contains(quint64(s.sinkInput) << 32 | s.sink))
            closeApplicationStream(i);
    }
    for (const quint64 key : inputs) {
        const quint32 sinkInput = quint32(key >> 32);
        const quint32 sink = quint32(key);
        const bool open = std::any_of(
            m_applicationStreams.cbegin(), m_applicationStreams.cend(),
            [&](const ApplicationStream &s) { return s.sinkInput == sinkInput && s.sink == sink; });
        if (open || m_failedInputs.contains(sinkInput) || !monitors.contains(sink))
            continue;
        ApplicationStream s{sinkInput, sink, nullptr, m_mix.addStream()};
        if (s.slot < 0) {
            qCWarning(lcCapture) << "the application plays through more streams than are mixed;"
                                 << "stream" << sinkInput << "is left out";
            continue;
        }
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 2};
        s.stream = pa_stream_new(m_context, "Spectrum", &spec, nullptr);
        if (!s.stream) {
            m_mix.removeStream(s.slot);
            continue;
        }
        pa_stream_set_state_callback(s.stream, &PulseCallbacks::applicationStreamState, this);
        pa_stream_set_read_callback(s.stream, &PulseCallbacks::applicationStreamRead, this);
        pa_stream_set_monitor_stream(s.stream, sinkInput);
        const pa_buffer_attr attr = recordBuffer(FragmentTime, spec);
        qCDebug(lcCapture) << "recording stream" << sinkInput << "of" << m_application;
        m_applicationStreams.append(s);
        // One rate for the whole mix, whatever each sink runs at.
        const auto flags = pa_stream_flags_t(RecordFlags & ~PA_STREAM_FIX_RATE);
        if (pa_stream_connect_record(s.stream, monitors[sink].constData(), &attr, flags) < 0) {
            m_failedInputs.insert(sinkInput);
            closeApplicationStream(m_applicationStreams.size() - 1);
        }
    }
}

void PulseLoopbackCapture::closeApplicationStream(qsizetype at)
{
    ApplicationStream s = m_applicationStreams.takeAt(at);
    pa_stream_set_state_callback(s.stream, nullptr, nullptr);
    pa_stream_set_read_callback(s.stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(s.stream)))
        pa_stream_disconnect(s.stream);
    pa_stream_unref(s.stream);
    m_mix.removeStream(s.slot);
}

void PulseLoopbackCapture::closeApplicationStreams()
{
    while (!m_applicationStreams.isEmpty())
        closeApplicationStream(m_applicationStreams.size() - 1);
    m_mix.reset();
}

void PulseLoopbackCapture::giveUp()
{
    closeStream();
    m_following = false;
    m_started = false;
    reportLost();
}

void PulseLoopbackCapture::reportLost()
{
    if (m_lostReported)
        return;
    m_lostReported = true;
    const int generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation)
                Q_EMIT captureLost();
        },
        Qt::QueuedConnection);
}

template<typename Take>
void PulseLoopbackCapture::readChunks(pa_stream *stream, Take take)
{
    const pa_sample_spec *spec = pa_stream_get_sample_spec(stream);
    const int channels = spec->channels;
    m_spectrum.setSampleRate(int(spec->rate));
    const size_t frameBytes = sizeof(float) * size_t(channels);
    for (;;) {
        const void *data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // Null data is a hole in the stream: nothing to keep.
        if (data)
            take(static_cast<const float *>(data), bytes / frameBytes, channels);
        pa_stream_drop(stream);
    }
}
