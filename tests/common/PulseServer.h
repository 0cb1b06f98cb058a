// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private pulseAudio server for tests that need real sound. Two null
// sinks: mainSink (48 kHz, the default) and otherSink (44.1 kHz). Runs in a
// temporary runtime folder without D-Bus; this process and every program it
// starts reach it through PULSE_SERVER. Works as root with nothing running.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

#include <csignal>
#include <sys/prctl.h>

class PulseServer {
public:
    static constexpr const char *MainSink = "ci_sink";
    static constexpr int MainRate = 48000;
    static constexpr const char *OtherSink = "ci_other";
    static constexpr int OtherRate = 44100;

    PulseServer() { exportClientEnvironment(); }
    ~PulseServer() { stop(); }
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;

    // False when the server does not answer within 10 s; log() tells why.
    bool start()
    {
        stop();
        writeFile(QStringLiteral("ci.pa"),
                  QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1\n"
                                 "load-module module-cli-protocol-unix\n"
                                 "load-module module-null-sink sink_name=%1 rate=%2 channels=2\n"
                                 "load-module module-null-sink sink_name=%3 rate=%4 channels=2\n"
                                 "set-default-sink %1\n"
                                 "set-default-source %1.monitor\n")
                      .arg(QLatin1String(MainSink))
                      .arg(MainRate)
                      .arg(QLatin1String(OtherSink))
                      .arg(OtherRate)
                      .toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("PULSE_STATE_PATH"), path(QStringLiteral("state")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        env.remove(QStringLiteral("DISPLAY"));
        m_daemon = childProcess();
        m_daemon->setProcessEnvironment(env);
        m_daemon->setStandardOutputFile(QProcess::nullDevice());
        m_daemon->setStandardErrorFile(path(QStringLiteral("stderr.log")));
        // Not daemonized: stays our child, so it dies with us. pacmd needs
        // the pid file.
        m_daemon->start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--use-pid-file=yes"),
                         QStringLiteral("--log-target=file:") + path(QStringLiteral("pa.log")),
                         QStringLiteral("-n"), QStringLiteral("-F"),
                         path(QStringLiteral("ci.pa"))});
        if (!m_daemon->waitForStarted(5000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (!pactl({QStringLiteral("info")})) {
            if (clock.elapsed() > 10000 || m_daemon->waitForFinished(50))
                return false;
        }
        // One recorder per sink for the whole run keeps the sinks in short
        // blocks; without one an idle null sink falls back to 2 s blocks.
        for (const char *sink : {MainSink, OtherSink}) {
            auto recorder = childProcess();
            recorder->setStandardOutputFile(QProcess::nullDevice());
            recorder->setStandardErrorFile(QProcess::nullDevice());
            recorder->start(QStringLiteral("parec"),
                            {QStringLiteral("-d"), QLatin1String(sink) + QStringLiteral(".monitor"),
                             QStringLiteral("--raw"), QStringLiteral("--latency-msec=20")});
            m_keepAlive.push_back(std::move(recorder));
        }
        return true;
    }

    // SIGTERM, then SIGKILL after 5 s.
    void stop()
    {
        stopTones();
        if (m_daemon && m_daemon->state() != QProcess::NotRunning) {
            m_daemon->terminate();
            if (!m_daemon->waitForFinished(5000)) {
                m_daemon->kill();
                m_daemon->waitForFinished(5000);
            }
        }
        endChildren();
    }

    // Dies at once, as a crashed server does.
    void kill()
    {
        stopTones();
        if (m_daemon && m_daemon->state() != QProcess::NotRunning) {
            m_daemon->kill();
            m_daemon->waitForFinished(5000);
        }
        endChildren();
    }

    bool pactl(const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        if (output)
            *output = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // A stereo sine (sox writes it, paplay plays it) on a sink, the default
    // when empty, for up to 20 s or until stopTones; as the application
    // named, or as paplay. Note that the server moves a stream on the
    // default sink along when the default changes.
    bool playTone(int hz, double volume, const QString &sink = {}, const QString &application = {})
    {
        const QString file = path(QStringLiteral("tone-%1-%2.wav").arg(hz).arg(volume));
        if (!QFile::exists(file)) {
            const int made = QProcess::execute(
                QStringLiteral("sox"),
                {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("2"),
                 QStringLiteral("-r"), QString::number(MainRate), QStringLiteral("-b"),
                 QStringLiteral("16"), file, QStringLiteral("synth"), QStringLiteral("20"),
                 QStringLiteral("sine"), QString::number(hz), QStringLiteral("vol"),
                 QString::number(volume)});
            if (made != 0)
                return false;
        }
        auto player = childProcess();
        QStringList arguments;
        if (!sink.isEmpty())
            arguments << QStringLiteral("-d") << sink;
        if (!application.isEmpty())
            arguments << QStringLiteral("--property=application.name=") + application;
        player->start(QStringLiteral("paplay"), arguments << file);
        const bool started = player->waitForStarted(5000);
        m_players.push_back(std::move(player));
        return started;
    }

    void stopTones()
    {
        for (auto &player : m_players) {
            player->kill();
            player->waitForFinished(5000);
        }
        m_players.clear();
    }

    // A command for the server's command-line interface (pacmd); its
    // answer, empty on success.
    std::optional<QByteArray> pacmd(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("pacmd"), arguments);
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        return process.readAll().trimmed();
    }

    // The first recorder on a freshly started null sink waits out a 2 s
    // block; after this wait every new stream gets data within milliseconds.
    bool waitUntilSinksDeliver()
    {
        std::vector<std::unique_ptr<QProcess>> probes;
        for (const char *sink : {MainSink, OtherSink}) {
            auto probe = childProcess();
            probe->start(QStringLiteral("parec"),
                         {QStringLiteral("-d"), QLatin1String(sink) + QStringLiteral(".monitor"),
                          QStringLiteral("--raw"), QStringLiteral("--latency-msec=20")});
            probes.push_back(std::move(probe));
        }
        bool flowing = true;
        for (auto &probe : probes) {
            QElapsedTimer clock;
            clock.start();
            while (probe->bytesAvailable() == 0 && clock.elapsed() < 5000)
                probe->waitForReadyRead(100);
            flowing = flowing && probe->bytesAvailable() > 0;
            probe->kill();
            probe->waitForFinished(5000);
        }
        return flowing;
    }

    QString log() const
    {
        QFile err(path(QStringLiteral("stderr.log")));
        err.open(QIODevice::ReadOnly);
        QFile file(path(QStringLiteral("pa.log")));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(err.readAll() + file.readAll());
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }

    // Clients of this process and its children find only our server, never
    // spawn one, and keep their cookie out of the real home.
    void exportClientEnvironment()
    {
        writeFile(QStringLiteral("client.conf"), "autospawn = no\n");
        qputenv("PULSE_SERVER", "unix:" + path(QStringLiteral("native")).toUtf8());
        qputenv("PULSE_RUNTIME_PATH", m_dir.path().toUtf8());
        qputenv("PULSE_COOKIE", path(QStringLiteral("cookie")).toUtf8());
        qputenv("PULSE_CLIENTCONFIG", path(QStringLiteral("client.conf")).toUtf8());
    }

    // Killed with us, so a crashed test leaves no server behind.
    static std::unique_ptr<QProcess> childProcess()
    {
        auto process = std::make_unique<QProcess>();
        process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        return process;
    }

    void endChildren()
    {
        for (auto &recorder : m_keepAlive) {
            recorder->kill();
            recorder->waitForFinished(5000);
        }
        m_keepAlive.clear();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_players;
    std::vector<std::unique_ptr<QProcess>> m_keepAlive;
};
