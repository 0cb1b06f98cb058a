// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Capture of whatever the default output device plays, with the FFT the
// spectrum poll fetches. One backend per platform sits behind this class.
#include "core/spectrum/FftFrame.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <utility>

// What init and open report; the two failures get different notices.
enum class CaptureStatus {
    Ok,
    DeviceInitFailed,    // no sound server: "Can not initialize audio spectrum device"
    LoopbackStartFailed, // no record stream: "Can not start audio spectrum"
};

// A device the user may record instead of the default output, or an
// application whose own sound is recorded.
struct SoundDevice {
    SoundDevice() = default;
    SoundDevice(QString name, QString description, bool input = false, bool application = false,
                QString iconName = {})
        : name(std::move(name)), description(std::move(description)), input(input),
          application(application), iconName(std::move(iconName))
    { }

    QString name;             // the sound server's, as stored in the settings
    QString description;      // what the server shows people
    bool input = false;       // a microphone or line in, not an output
    bool application = false; // name is ApplicationSourcePrefix + the application's name
    QString iconName;         // the application's icon, where the server names one
};

// A sound source that is one application's streams rather than a device.
inline constexpr char ApplicationSourcePrefix[] = "application:";
inline QString applicationSourceName(const QString &application)
{
    return QLatin1String(ApplicationSourcePrefix) + application;
}
// The application a source names; empty for a device.
inline QString applicationOfSource(const QString &source)
{
    const QLatin1String prefix(ApplicationSourcePrefix);
    return source.startsWith(prefix) ? source.mid(prefix.size()) : QString();
}

class LoopbackCapture : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LoopbackCapture() override = default;

    // The connection to the sound system; needed before openLoopback.
    virtual CaptureStatus initDevice() = 0;
    // Opens and starts the loopback of the default output device. A failed
    // open leaves the device initialised.
    virtual CaptureStatus openLoopback() = 0;
    virtual bool isStarted() const = 0;
    // What to record: empty follows the default output; otherwise an
    // output's name (its monitor is recorded) or an input's. While the named
    // device is away the default output is recorded, until it is back. An
    // application's source records only its streams, mixed, and nothing
    // while it plays none. Takes effect at once on an open loopback, else at
    // the next open.
    virtual void setSource(const QString &device) = 0;
    // Outputs, then inputs, then the applications playing, as the server
    // lists them now; empty without a connection to it.
    virtual QList<SoundDevice> listDevices() = 0;

    // Between lock and unlock the capture thread does not change the samples
    // the fetch reads.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Writes FftBinCount magnitudes of an FftSize-point FFT of the newest
    // samples; the previous values again when nothing new was captured.
    // False (and bins untouched) when there is nothing to fetch from.
    virtual bool fetchFft(float *bins) = 0;

    // Stops capture and drops the captured samples.
    virtual void stop() = 0;
    // Releases the loopback; the device stays initialised.
    virtual void freeLoopback() = 0;
    // Releases the device; initDevice may follow again.
    virtual void freeDevice() = 0;

    // Asks for one soundArrived at the next samples that are not silence,
    // so the poll can sleep until then. Safe from any thread.
    void wakeOnSound() { m_wakeOnSound.store(true); }

protected:
    // For backends, from their capture thread, at each chunk received:
    // `sound` when any sample is not zero. Costs nothing for silence.
    void samplesArrived(bool sound);
    // From any thread: the devices or playing applications changed. Several
    // in a row reach the owner as one devicesChanged.
    void announceDevicesChanged();

Q_SIGNALS:
    // Samples that are not silence arrived after wakeOnSound; delivered on
    // this object's thread.
    void soundArrived();
    // The sound system went away or stopped delivering without being asked,
    // e.g. the server died. Always delivered on this object's thread, at most
    // once per initDevice; the owner reopens.
    void captureLost();
    // listDevices would answer differently now; delivered on this object's thread.
    void devicesChanged();

private:
    std::atomic<bool> m_wakeOnSound{false};
    std::atomic<bool> m_devicesChangePending{false};
};
