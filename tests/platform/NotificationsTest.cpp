// SPDX-License-Identifier: GPL-3.0-or-later
// Notes go to the desktop's notification service over a private session bus;
// without a service, or with one that fails, the caller's own note shows.
#include "platform/dbus/FreedesktopNotifications.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

namespace {

// The service's side, as a desktop's notification daemon answers.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList received;
    QString icon;
    int timeout = 0;

public Q_SLOTS:
    uint Notify(const QString &appName, uint, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &, const QVariantMap &, int expireTimeout)
    {
        received << appName + QLatin1Char('|') + summary + QLatin1Char('|') + body;
        icon = appIcon;
        timeout = expireTimeout;
        return uint(received.size());
    }
};

class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
        ASSERT_TRUE(bus.waitForReadyRead(5000));
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        service = QDBusConnection::connectToBus(address, QStringLiteral("service"));
        program = QDBusConnection::connectToBus(address, QStringLiteral("program"));
        ASSERT_TRUE(service.isConnected() && program.isConnected());
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        bus.kill(); // the one process this test started
        bus.waitForFinished(2000);
    }
    void runService()
    {
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    // Sends one note and waits until the service has it or the fallback ran.
    bool notify(const QString &title, const QString &text)
    {
        bool fellBack = false;
        const qsizetype before = fake.received.size();
        FreedesktopNotifications notes(QStringLiteral("sonalume"), QStringLiteral("program"));
        notes.notify(title, text, 6000, [&] { fellBack = true; });
        QElapsedTimer waited;
        waited.start();
        while (!fellBack && fake.received.size() == before && !waited.hasExpired(5000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The reply travels back once the service has answered.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return fellBack;
    }

    QProcess bus;
    QDBusConnection service{QString()};
    QDBusConnection program{QString()};
    FakeNotificationService fake;
};

TEST_F(NotificationsTest, TheServiceShowsTheNoteAndNoFallbackRuns)
{
    runService();
    EXPECT_FALSE(
        notify(QStringLiteral("Theme packed"), QStringLiteral("/home/u/Packaged/A & <B>.snp")));
    ASSERT_EQ(fake.received.size(), 1);
    // The body is read as markup by most services: what it holds is escaped.
    EXPECT_EQ(fake.received.first(),
              QStringLiteral("Sonalume|Theme packed|/home/u/Packaged/A &amp; &lt;B&gt;.snp"));
    EXPECT_EQ(fake.icon, QStringLiteral("sonalume"));
    EXPECT_EQ(fake.timeout, 6000);
}

TEST_F(NotificationsTest, WithoutAServiceOurOwnNoteShows)
{
    EXPECT_TRUE(notify(QStringLiteral("Theme installed"), QStringLiteral("Neon")));
    EXPECT_TRUE(fake.received.isEmpty());

    // No bus at all: at once.
    bool fellBack = false;
    FreedesktopNotifications(QStringLiteral("sonalume"), QStringLiteral("no such connection"))
        .notify(QStringLiteral("x"), QStringLiteral("y"), 1, [&] { fellBack = true; });
    EXPECT_TRUE(fellBack);
}

} // namespace

#include "NotificationsTest.moc"
