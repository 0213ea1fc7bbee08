// The Flatpak updater over a private message bus the test starts, with a stand-in portal that
// makes update monitors, reports progress as the test scripts it, and records what it was asked;
// and the update controller driving it.

#include "diagnostics/updates/flatpak_update.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusMetaType>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>

#include "diagnostics/single_instance.h"
#include "diagnostics/updates/update_controller.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::hangLimitMs;

const QString kMonitorPath = QStringLiteral("/org/freedesktop/portal/Flatpak/update_monitor/1");

// One monitor: Update and Close are recorded; the test sends its Progress signals.
class StandInMonitor : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Flatpak.UpdateMonitor")
  public:
    int updates = 0;
    int closes = 0;
    bool refuses = false;
  public slots:
    void Update(const QString& parentWindow, const QVariantMap& options) {
        Q_UNUSED(parentWindow);
        Q_UNUSED(options);
        if (refuses) {
            sendErrorReply("org.freedesktop.portal.Error.NotAllowed", "new permissions");
            return;
        }
        ++updates;
    }
    void Close() { ++closes; }
};

class StandInPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Flatpak")
  public:
    QVariantMap monitorOptions;
    QDBusMessage spawned;
    bool spawnFails = false;
    QString launchName;        // the studio's launch socket, looked at as the new build starts
    bool takenAtSpawn = true;
  public slots:
    QDBusObjectPath CreateUpdateMonitor(const QVariantMap& options) {
        monitorOptions = options;
        return QDBusObjectPath(kMonitorPath);
    }
    // Spawn(ay cwd, aay argv, a{uh} fds, a{ss} envs, u flags, a{sv} options) -> u pid
    uint Spawn(const QByteArray& cwd, const QByteArrayList& argv,
               const QMap<uint, QDBusUnixFileDescriptor>& fds, const QMap<QString, QString>& envs,
               uint flags, const QVariantMap& options) {
        Q_UNUSED(cwd);
        Q_UNUSED(argv);
        Q_UNUSED(fds);
        Q_UNUSED(envs);
        Q_UNUSED(flags);
        Q_UNUSED(options);
        spawned = message();
        takenAtSpawn = single::isListening(launchName, 500);
        if (spawnFails) {
            sendErrorReply("org.freedesktop.DBus.Error.Failed", "no");
        }
        return 4242;
    }
};

class FlatpakOnBus : public ::testing::Test {
  protected:
    void SetUp() override {
        qDBusRegisterMetaType<QMap<uint, QDBusUnixFileDescriptor>>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        qDBusRegisterMetaType<QList<QByteArray>>();
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(daemon_.waitForStarted(hangLimitMs)) << "dbus-daemon is needed";
        ASSERT_TRUE(eventually([&] {
            daemon_.waitForReadyRead(100);
            address_ += daemon_.readAllStandardOutput();
            return address_.contains('\n');
        }));
        address_ = address_.trimmed();
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus("portal");
        QDBusConnection::disconnectFromBus("studio");
        daemon_.kill();
        daemon_.waitForFinished(hangLimitMs);
    }
    QDBusConnection connect(const char* name) {
        return QDBusConnection::connectToBus(QString::fromUtf8(address_), name);
    }
    void offerPortal() {
        QDBusConnection bus = connect("portal");
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject("/org/freedesktop/portal/Flatpak", &portal,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerObject(kMonitorPath, &monitor, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService("org.freedesktop.portal.Flatpak"));
    }
    void progress(const QVariantMap& info) {
        QDBusMessage signal = QDBusMessage::createSignal(
            kMonitorPath, "org.freedesktop.portal.Flatpak.UpdateMonitor", "Progress");
        signal << info;
        ASSERT_TRUE(connect("portal").send(signal));
    }

    StandInPortal portal;
    StandInMonitor monitor;
    QProcess daemon_;
    QByteArray address_;
};

TEST_F(FlatpakOnBus, AnUpdateRunsThroughTheMonitorToInstalled) {
    offerPortal();
    FlatpakUpdate update(nullptr, connect("studio"));
    QStringList messages;
    QObject::connect(&update, &FlatpakUpdate::changed, [&] { messages << update.message(); });
    update.start("beta");
    EXPECT_EQ(update.state(), FlatpakUpdate::Running);
    EXPECT_EQ(update.message(), "Checking for the update…");
    ASSERT_TRUE(eventually([&] { return monitor.updates == 1; }));
    EXPECT_TRUE(portal.monitorOptions.value("handle_token").toString().startsWith("tandra"));
    update.start("beta");  // ignored while running
    QTest::qWait(50);
    EXPECT_EQ(monitor.updates, 1);

    progress({{"status", 0u}, {"n_ops", 2u}, {"op", 1u}, {"progress", 40u}});
    ASSERT_TRUE(eventually([&] { return update.progress() == 40; }));
    EXPECT_EQ(update.message(), "Installing the update (step 2 of 2)…");
    progress({{"status", 2u}});
    ASSERT_TRUE(eventually([&] { return update.state() == FlatpakUpdate::Finished; }));
    EXPECT_TRUE(update.installed());
    EXPECT_EQ(update.message(), "Installed. Restart Studio to use the new version.");
    EXPECT_EQ(update.progress(), -1);
    ASSERT_TRUE(eventually([&] { return monitor.closes == 1; }));
    EXPECT_EQ(messages.first(), "Checking for the update…");
    EXPECT_EQ(messages.last(), "Installed. Restart Studio to use the new version.");

    // Restarting into it starts the newest installed build through the portal, with this studio
    // no longer taking later launches; when that fails it takes them again.
    QObject studio;
    portal.launchName = single::serverNameFor(QStringLiteral("/tmp/flatpak-update-test/%1")
                                                  .arg(QCoreApplication::applicationPid()));
    single::listenOn(portal.launchName, &studio, {}, {});
    ASSERT_TRUE(single::isListening(portal.launchName, 500));
    QString why;
    ASSERT_TRUE(update.restartIntoUpdate(&why)) << why.toStdString();
    EXPECT_FALSE(portal.takenAtSpawn) << "the new build would have handed its start to this one";
    EXPECT_EQ(portal.spawned.signature(), "ayaaya{uh}a{ss}ua{sv}");
    ASSERT_EQ(portal.spawned.arguments().size(), 6);
    EXPECT_EQ(portal.spawned.arguments().at(4).toUInt(), 2u) << "the latest version";
    single::takeLaunchesAgain();
    ASSERT_TRUE(single::isListening(portal.launchName, 500));
    portal.spawnFails = true;
    EXPECT_FALSE(update.restartIntoUpdate(&why));
    EXPECT_FALSE(portal.takenAtSpawn);
    EXPECT_EQ(why, "The update is installed, but Studio couldn't start it. Open Tandra Studio again.");
    EXPECT_TRUE(single::isListening(portal.launchName, 500)) << "a studio that stays takes launches";
}

TEST_F(FlatpakOnBus, NothingNewerARefusalAndAFailureEachEndTheRun) {
    offerPortal();
    FlatpakUpdate update(nullptr, connect("studio"));
    update.start("");
    ASSERT_TRUE(eventually([&] { return monitor.updates == 1; }));
    progress({{"status", 1u}});
    ASSERT_TRUE(eventually([&] { return update.state() == FlatpakUpdate::Finished; }));
    EXPECT_FALSE(update.installed());
    EXPECT_EQ(update.message(), "This copy is already the newest build.");

    update.start("");
    ASSERT_TRUE(eventually([&] { return monitor.updates == 2; }));
    progress({{"status", 3u}, {"error", "org.flatpak.Error"}, {"error_message", "No space left"}});
    ASSERT_TRUE(eventually([&] { return update.state() == FlatpakUpdate::Failed; }));
    EXPECT_EQ(update.message(), "No space left");

    monitor.refuses = true;
    update.start("");
    ASSERT_TRUE(eventually([&] { return update.state() == FlatpakUpdate::Failed; }));
    EXPECT_EQ(update.message(), "Flatpak couldn't update Studio (new permissions).");
}

TEST_F(FlatpakOnBus, WithoutAPortalTheRunFails) {
    FlatpakUpdate update(nullptr, connect("studio"));
    update.start("");
    ASSERT_TRUE(eventually([&] { return update.state() == FlatpakUpdate::Failed; }));
    EXPECT_TRUE(update.message().startsWith("Studio couldn't ask Flatpak for the update ("))
        << update.message().toStdString();
}

// The controller on a Flatpak install: installing waits while busy, and restarting into a
// finished update needs the studio free.
TEST_F(FlatpakOnBus, TheControllerInstallsThroughThePortalOnlyWhenFree) {
    offerPortal();
    UpdaterCalls calls;
    QJsonObject status = QJsonDocument::fromJson(R"({"state": "available", "busy": "live"})").object();
    calls.request = [&](const char*) { return status; };
    int quits = 0;
    calls.quit = [&] { ++quits; };
    UpdateController updates(nullptr, calls);
    auto* flatpak = new FlatpakUpdate(nullptr, connect("studio"));
    updates.setFlatpak(flatpak);
    QSignalSpy changed(&updates, &UpdateController::statusChanged);
    updates.poll();
    updates.installNow();
    QTest::qWait(50);
    EXPECT_EQ(flatpak->state(), FlatpakUpdate::Idle);
    EXPECT_EQ(monitor.updates, 0);

    status = QJsonDocument::fromJson(R"({"state": "available", "busy": ""})").object();
    updates.poll();
    updates.installNow();
    ASSERT_TRUE(eventually([&] { return monitor.updates == 1; }));
    progress({{"status", 2u}});
    ASSERT_TRUE(eventually([&] { return flatpak->installed(); }));
    EXPECT_GE(changed.count(), 3) << "the portal's changes reach the sheet";

    status = QJsonDocument::fromJson(R"({"state": "available", "busy": "replay buffer"})").object();
    updates.poll();
    QString why;
    EXPECT_FALSE(updates.apply(&why, nullptr));
    EXPECT_EQ(why, "The replay buffer is running. The update will wait until it stops.");
    status = QJsonDocument::fromJson(R"({"state": "available", "busy": ""})").object();
    updates.poll();
    EXPECT_TRUE(updates.apply(&why, nullptr));
    EXPECT_EQ(portal.spawned.arguments().at(4).toUInt(), 2u);
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace tandra

#include "flatpak_update_test.moc"
