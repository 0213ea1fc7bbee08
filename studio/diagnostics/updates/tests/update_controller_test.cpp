// The update controller against a scripted updater: what it configures, when it checks, what a
// poll keeps, when the sheet offers an update by itself, the internal channel's right, and the
// hand-over to an installed update.

#include "diagnostics/updates/update_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "diagnostics/quit_watchdog.h"
#include "diagnostics/updates/update_texts.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using testing_support::eventually;

QJsonObject object(const char* text) { return QJsonDocument::fromJson(text).object(); }

// The updater and the rest of the outside world as the test scripts them.
struct Script {
    QList<QByteArray> configured;
    QStringList asked;
    std::deque<QJsonObject> statuses;  // each poll takes the first; the last one stays
    QJsonObject configureAnswer = object(R"({"state": "idle", "channel": "beta"})");
    QJsonObject checkAnswer = object(R"({"state": "checking"})");
    QJsonObject plan;
    // The account is asked on a thread of its own, which can outlive the test: what that thread
    // reads and counts is shared with it.
    struct Account {
        QJsonObject record = object(R"({"id": "dev"})");
        std::atomic<int> asked{0};
    };
    std::shared_ptr<Account> account = std::make_shared<Account>();
    bool starts = true;
    QStringList started;
    QStringList revealed;
    int quits = 0;

    UpdaterCalls calls() {
        UpdaterCalls table;
        table.configure = [this](const QByteArray& text) {
            configured << text;
            return configureAnswer;
        };
        table.request = [this](const char* op) {
            asked << QString::fromLatin1(op);
            const QString word = QString::fromLatin1(op);
            if (word == QLatin1String("check")) {
                return checkAnswer;
            }
            if (word == QLatin1String("apply")) {
                return plan;
            }
            if (word == QLatin1String("status")) {
                if (statuses.empty()) {
                    return QJsonObject();
                }
                QJsonObject next = statuses.front();
                if (statuses.size() > 1) {
                    statuses.pop_front();
                }
                return next;
            }
            return object(R"({"state": "downloading"})");
        };
        table.account = [account = account] {
            ++account->asked;
            return account->record;
        };
        table.startDetached = [this](const QString& program) {
            started << program;
            return starts;
        };
        table.reveal = [this](const QString& path) { revealed << path; };
        table.quit = [this] { ++quits; };
        return table;
    }
};

// A sheet that keeps what it was shown.
class TestSheet : public QDialog {
    Q_OBJECT
  public:
    using QDialog::QDialog;
    QList<QJsonObject> shown;
  public slots:
    void showStatus(const QJsonObject& status) { shown << status; }
};

class Updates : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settingsFolder.isValid());
        testing_support::keepSettingsIn(settingsFolder.path());
        QSettings().clear();
        qunsetenv("TANDRA_UPDATE_CHANNEL");
        UpdateController::setSnapshotMode(false);
    }
    void TearDown() override {
        delete controller;
        QSettings().clear();
    }
    UpdateController& make() {
        controller = new UpdateController(nullptr, script.calls());
        controller->setClock([this] { return nowMs; });
        controller->setSheetMaker([this](UpdateController*, QWidget* parent) {
            ++sheetsMade;
            lastSheet = new TestSheet(parent);
            return lastSheet;
        });
        return *controller;
    }

    QTemporaryDir settingsFolder;
    Script script;
    UpdateController* controller = nullptr;
    qint64 nowMs = 1'800'000'000'000;
    int sheetsMade = 0;
    TestSheet* lastSheet = nullptr;
};

TEST_F(Updates, StartConfiguresTheUpdaterAndArmsTheChecksItShould) {
    QSettings().setValue("updates/sequence/beta", 41);
    QCoreApplication::setApplicationVersion("1.4.0");
    UpdateController& updates = make();
    QSignalSpy changed(&updates, &UpdateController::statusChanged);
    updates.start();
    ASSERT_EQ(script.configured.size(), 1);
    const QByteArray expected = "{\"cache_dir\":\"" +
                                QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toUtf8() +
                                "/updates\",\"channel\":\"beta\",\"sequence\":41,\"version\":\"1.4.0\"}";
    EXPECT_EQ(script.configured.first(), expected);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(updates.state(), "idle");
    EXPECT_TRUE(updates.pollTimer()->isActive());
    EXPECT_EQ(updates.pollTimer()->interval(), 500);
    EXPECT_TRUE(updates.firstCheckTimer()->isActive());
    EXPECT_EQ(updates.firstCheckTimer()->interval(), 20000);
    EXPECT_TRUE(updates.periodicTimer()->isActive());
    EXPECT_EQ(updates.periodicTimer()->interval(), 21600000);
    EXPECT_EQ(script.account->asked, 0) << "no internal channel stored, no right known";

    // The first check runs only while checks are still automatic.
    QSettings().setValue("updates/automatic", false);
    updates.automaticCheck();
    EXPECT_TRUE(script.asked.isEmpty());
    QSettings().setValue("updates/automatic", true);
    updates.automaticCheck();
    EXPECT_EQ(script.asked, QStringList{"check"});
}

TEST_F(Updates, WithoutAutomaticChecksOrInSnapshotModeNothingChecksByItself) {
    QSettings().setValue("updates/automatic", false);
    {
        UpdateController& updates = make();
        updates.start();
        EXPECT_TRUE(updates.pollTimer()->isActive());
        EXPECT_FALSE(updates.firstCheckTimer()->isActive());
        EXPECT_FALSE(updates.periodicTimer()->isActive());
        updates.setAutomatic(true);
        EXPECT_TRUE(updates.periodicTimer()->isActive()) << "switched on: the 6 h timer";
        EXPECT_FALSE(updates.firstCheckTimer()->isActive());
        EXPECT_TRUE(script.asked.isEmpty()) << "and no check at once";
        updates.setAutomatic(false);
        EXPECT_FALSE(updates.periodicTimer()->isActive());
    }
    delete controller;
    controller = nullptr;
    QSettings().setValue("updates/automatic", true);
    QSettings().setValue("updates/channel", "internal");
    UpdateController::setSnapshotMode(true);
    UpdateController& updates = make();
    updates.start();
    EXPECT_TRUE(updates.pollTimer()->isActive());
    EXPECT_FALSE(updates.firstCheckTimer()->isActive());
    EXPECT_FALSE(updates.periodicTimer()->isActive());
    QTest::qWait(50);
    EXPECT_EQ(script.account->asked, 0);
    UpdateController::setSnapshotMode(false);
}

TEST_F(Updates, APollKeepsTheNewestSequenceAndCheckTimeAndEmitsOnlyChanges) {
    UpdateController& updates = make();
    QSettings().setValue("updates/sequence/beta", 9);
    QSettings().setValue("updates/last_checked_ms", 77);
    script.statuses = {
        object(R"({"state": "idle", "channel": "beta", "sequence": 4, "last_checked_ms": 0})"),
        object(R"({"state": "idle", "channel": "beta", "sequence": 4, "last_checked_ms": 0})"),
        object(R"({"error": "updates aren't set up yet"})"),
        QJsonObject(),
        object(R"({"state": "idle", "channel": "beta", "sequence": 12, "last_checked_ms": 1234})"),
    };
    QSignalSpy changed(&updates, &UpdateController::statusChanged);
    updates.poll();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(QSettings().value("updates/sequence/beta").toLongLong(), 9) << "never lowered";
    EXPECT_EQ(QSettings().value("updates/last_checked_ms").toLongLong(), 77);
    updates.poll();
    EXPECT_EQ(changed.count(), 1) << "the same status again";
    updates.poll();
    updates.poll();
    EXPECT_EQ(changed.count(), 1) << "a failed request and an empty answer change nothing";
    EXPECT_EQ(updates.status().value("sequence").toInt(), 4);
    updates.poll();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(QSettings().value("updates/sequence/beta").toLongLong(), 12);
    EXPECT_EQ(QSettings().value("updates/last_checked_ms").toLongLong(), 1234);
}

// Each row: a check found an update; does the sheet offer it by itself on the next poll?
TEST_F(Updates, AnUpdateFoundIsOfferedUnlessSkippedPutOffOrTheStudioIsBusy) {
    struct Row {
        const char* what;
        bool manual;
        QString skipped;
        qint64 remindAfter;
        const char* busy;
        bool offered;
    };
    const Row rows[] = {
        {"found by an automatic check", false, "", 0, "", true},
        {"the skipped version", false, "2.0.0", 0, "", false},
        {"the skipped version asked for", true, "2.0.0", 0, "", true},
        {"reminded later", false, "", 1'800'000'000'001, "", false},
        {"reminded later, asked for", true, "", 1'800'000'000'001, "", true},
        {"the reminder is over", false, "", 1'800'000'000'000, "", true},
        {"busy, asked for", true, "", 0, "live", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        delete controller;
        controller = nullptr;
        sheetsMade = 0;
        QSettings().setValue("updates/skipped", row.skipped);
        QSettings().setValue("updates/remind_after_ms", row.remindAfter);
        UpdateController& updates = make();
        updates.check(row.manual);
        QJsonObject available = object(R"({"state": "available", "version": "2.0.0"})");
        available.insert("busy", QString::fromLatin1(row.busy));
        script.statuses = {available};
        updates.poll();
        EXPECT_EQ(sheetsMade, row.offered ? 1 : 0);
        EXPECT_FALSE(updates.offerPending());
        if (row.offered) {
            ASSERT_EQ(lastSheet->shown.size(), 1);
            EXPECT_EQ(lastSheet->shown.first().value("version").toString(), "2.0.0");
            EXPECT_TRUE(lastSheet->isVisible());
            lastSheet->close();
        }
        // Later polls that still see "available" don't offer it again.
        updates.poll();
        EXPECT_EQ(sheetsMade, row.offered ? 1 : 0);
    }
}

TEST_F(Updates, AnOfferWaitsWhileTheStudioIsBusyAndShowsOnceItIsFree) {
    UpdateController& updates = make();
    updates.check(false);
    script.statuses = {object(R"({"state": "available", "version": "2.0.0", "busy": "recording"})"),
                       object(R"({"state": "available", "version": "2.0.0", "busy": "recording"})"),
                       object(R"({"state": "available", "version": "2.0.0", "busy": ""})")};
    updates.poll();
    updates.poll();
    EXPECT_EQ(sheetsMade, 0);
    EXPECT_TRUE(updates.offerPending());
    updates.poll();
    EXPECT_EQ(sheetsMade, 1);
    EXPECT_FALSE(updates.offerPending());
    // The sheet already up: a new offer is not shown twice.
    script.checkAnswer = object(R"({"state": "checking"})");
    updates.check(false);
    script.statuses = {object(R"({"state": "available", "version": "2.0.1"})")};
    updates.poll();
    EXPECT_EQ(sheetsMade, 1);
    EXPECT_FALSE(updates.offerPending());
}

TEST_F(Updates, TheInternalChannelFollowsTheAccountsRight) {
    struct Row {
        const char* record;
        bool usable;
        bool allowed;
    };
    const Row rows[] = {
        {R"({"id": "d", "update_channels": ["stable", "internal"]})", true, true},
        {R"({"id": "d", "update_channels": ["stable"]})", true, false},
        {R"({"error": "x", "error_kind": "signed_out"})", true, false},
        {R"({"error": "x", "error_kind": "network"})", false, false},
        {R"({"id": "d"})", true, false},
        {R"({"update_channels": "internal"})", false, false},
        {R"({})", false, false},
    };
    for (const Row& row : rows) {
        bool usable = !row.usable;
        EXPECT_EQ(readEntitlementReply(object(row.record), &usable), row.allowed) << row.record;
        EXPECT_EQ(usable, row.usable) << row.record;
    }

    QSettings().setValue("updates/channel", "internal");
    UpdateController& updates = make();
    updates.start();
    EXPECT_EQ(updates.channel(), "beta") << "internal without the right";
    QSignalSpy entitled(&updates, &UpdateController::entitlementChanged);
    updates.applyEntitlement(object(R"({"id": "d", "update_channels": ["internal"]})"));
    EXPECT_EQ(entitled.count(), 1);
    EXPECT_TRUE(QSettings().value("updates/internal_allowed").toBool());
    EXPECT_EQ(updates.channel(), "internal");
    ASSERT_GE(script.configured.size(), 2);
    EXPECT_TRUE(script.configured.last().contains("\"channel\":\"internal\""));
    updates.applyEntitlement(object(R"({"error": "x", "error_kind": "network"})"));
    EXPECT_EQ(entitled.count(), 1) << "a failure keeps the right";
    updates.applyEntitlement(object(R"({"error": "x", "error_kind": "signed_out"})"));
    EXPECT_EQ(entitled.count(), 2);
    EXPECT_EQ(updates.channel(), "beta");
    EXPECT_EQ(QSettings().value("updates/channel").toString(), "internal") << "the choice stays";

    qputenv("TANDRA_UPDATE_CHANNEL", "internal");
    EXPECT_EQ(updates.channel(), "internal") << "the environment wins over the right";
    qunsetenv("TANDRA_UPDATE_CHANNEL");
}

TEST_F(Updates, OneAccountQueryRunsAtATimeAndAPinnedRecordWins) {
    std::mutex lock;
    std::condition_variable wake;
    bool release = false;
    UpdaterCalls calls = script.calls();
    std::atomic<int> asked{0};
    calls.account = [&] {
        ++asked;
        std::unique_lock hold(lock);
        wake.wait(hold, [&] { return release; });
        return object(R"({"id": "d", "update_channels": ["internal"]})");
    };
    controller = new UpdateController(nullptr, calls);
    controller->refreshEntitlement();
    controller->refreshEntitlement();
    ASSERT_TRUE(eventually([&] { return asked == 1; }));
    {
        std::lock_guard hold(lock);
        release = true;
    }
    wake.notify_all();
    ASSERT_TRUE(eventually([&] { return controller->internalAllowed(); }));
    EXPECT_EQ(asked, 1);

    controller->pinEntitlement(object(R"({"id": "d", "update_channels": []})"));
    EXPECT_FALSE(controller->internalAllowed());
    controller->refreshEntitlement();
    QTest::qWait(50);
    EXPECT_EQ(asked, 1) << "no query once pinned";
}

// Every 6 hours the account is asked again when the internal channel matters, then a check
// runs while checks are automatic.
TEST_F(Updates, ThePeriodicCheckAsksTheAccountWhenTheInternalChannelMatters) {
    UpdateController& updates = make();
    updates.periodicCheck();
    EXPECT_EQ(script.asked, QStringList{"check"});
    EXPECT_EQ(script.account->asked, 0);
    QSettings().setValue("updates/channel", "internal");
    QSettings().setValue("updates/automatic", false);
    updates.periodicCheck();
    ASSERT_TRUE(eventually([&] { return script.account->asked == 1; }));
    EXPECT_EQ(script.asked, QStringList{"check"}) << "not automatic: no check";
}

TEST_F(Updates, AChannelChoiceReconfiguresAndChecksUnlessItChangesNothing) {
    UpdateController& updates = make();
    updates.start();
    QSignalSpy chosen(&updates, &UpdateController::channelChanged);
    updates.setChannel("internal");
    updates.setChannel("beta");
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(script.configured.size(), 1);
    EXPECT_TRUE(script.asked.isEmpty());
    updates.setChannel("stable");
    EXPECT_EQ(chosen.count(), 1);
    ASSERT_EQ(script.configured.size(), 2);
    EXPECT_TRUE(script.configured.last().contains("\"channel\":\"stable\""));
    EXPECT_EQ(script.asked, QStringList{"check"});
    EXPECT_EQ(QSettings().value("updates/channel").toString(), "stable");
}

TEST_F(Updates, AnInstalledUpdateIsHandedOverByItsPlan) {
    struct Row {
        const char* plan;
        bool starts;
        bool leaving;
        QString why;
        QStringList started;
        QStringList revealed;
    };
    const QString unpack =
        "The new version is in the folder that just opened (Tandra-2.0.0.tar.gz). Quit Studio, "
        "unpack it over your Tandra Studio folder, then start Studio again.";
    const std::vector<Row> rows = {
        {R"({"action": "relaunch", "path": "/opt/Tandra.AppImage"})", true, true, "",
         {"/opt/Tandra.AppImage"}, {}},
        {R"({"action": "relaunch", "path": "/opt/Tandra.AppImage"})", false, false,
         "The update is installed, but Studio couldn't start it. Open Tandra Studio again.",
         {"/opt/Tandra.AppImage"}, {}},
        {R"({"action": "reveal", "path": "/c/updates/2.0.0/Tandra-2.0.0.tar.gz"})", true, false,
         unpack, {}, {"/c/updates/2.0.0/Tandra-2.0.0.tar.gz"}},
        {R"({"action": "run_installer", "path": "/c/Tandra-2.0.0.tar.gz", "args": ["/S"]})", true,
         false, unpack, {}, {"/c/Tandra-2.0.0.tar.gz"}},
        {R"({"error": "There's no downloaded update to install.", "error_kind": "state"})", true,
         false, "There's no downloaded update to install.", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plan);
        delete controller;
        controller = nullptr;
        script.plan = object(row.plan);
        script.starts = row.starts;
        script.started.clear();
        script.revealed.clear();
        script.quits = 0;
        UpdateController& updates = make();
        QString why = "unchanged";
        EXPECT_EQ(updates.apply(&why, nullptr), row.leaving);
        EXPECT_EQ(why, row.leaving ? QString("unchanged") : row.why);
        EXPECT_EQ(script.started, row.started);
        EXPECT_EQ(script.revealed, row.revealed);
        EXPECT_EQ(script.quits, row.leaving ? 1 : 0);
        EXPECT_EQ(updates.quitting(), row.leaving);
        if (row.leaving) {
            // While quitting nothing more is started.
            EXPECT_TRUE(updates.apply(&why, nullptr));
            EXPECT_EQ(script.started.size(), 1);
            EXPECT_EQ(script.quits, 1);
        }
    }
}

TEST_F(Updates, InstallAsksTheUpdaterAndARefusalBecomesTheStatus) {
    UpdateController& updates = make();
    QSignalSpy changed(&updates, &UpdateController::statusChanged);
    updates.installNow();
    EXPECT_EQ(script.asked, QStringList{"install"});
    EXPECT_EQ(updates.status().value("state").toString(), "downloading");
    EXPECT_EQ(changed.count(), 1);
    updates.cancel();
    EXPECT_EQ(script.asked, (QStringList{"install", "cancel"}));
}

// The quit for an update closes the open dialogs first, then asks the application to quit. A
// loop the application's quit doesn't end (as here: not the application's own) is ended by the
// fall-back exit with code 0 four seconds on. The quit watch it starts is ended here, as the
// studio's normal quit ends it.
TEST(UpdateQuit, OpenDialogsAreRejectedAndAQuitThatStallsEndsWithExitZero) {
    QDialog dialog;
    dialog.show();
    QEventLoop loop;
    bool rejectedWhileRunning = false;
    QObject::connect(&dialog, &QDialog::rejected, [&] { rejectedWhileRunning = loop.isRunning(); });
    QTimer::singleShot(0, [] { UpdateController::beginUpdateQuit(); });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, [&] { loop.exit(7); });
    bound.start(testing_support::hangLimitMs);
    EXPECT_EQ(loop.exec(), 0) << "the loop ended by the quit, not by the bound";
    shutdown::end();
    EXPECT_TRUE(rejectedWhileRunning);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(UpdateTexts, SizesTimesChannelsAndWhyAnUpdateWaits) {
    const std::vector<std::pair<double, QString>> sizes = {
        {0, "1 KB"},          {1536, "2 KB"},          {1048575, "1024 KB"},
        {5 * 1048576.0, "5.0 MB"}, {20 * 1048576.0, "20 MB"}, {9.96 * 1048576, "10.0 MB"},
        {1.5 * 1073741824.0, "1.5 GB"},
    };
    for (const auto& [bytes, text] : sizes) {
        EXPECT_EQ(formatSize(bytes), text) << bytes;
    }
    const QDateTime now(QDate(2026, 12, 30), QTime(15, 0));
    const QLocale locale;
    EXPECT_EQ(formatWhen(0, now), "never");
    EXPECT_EQ(formatWhen(-5, now), "never");
    const QDateTime morning(QDate(2026, 12, 30), QTime(9, 5));
    EXPECT_EQ(formatWhen(morning.toMSecsSinceEpoch(), now),
              "today at " + locale.toString(QTime(9, 5), QLocale::ShortFormat));
    EXPECT_EQ(formatWhen(morning.addDays(-1).toMSecsSinceEpoch(), now),
              "yesterday at " + locale.toString(QTime(9, 5), QLocale::ShortFormat));
    EXPECT_EQ(formatWhen(morning.addDays(-3).toMSecsSinceEpoch(), now),
              locale.toString(QDate(2026, 12, 27), QLocale::ShortFormat) + " at " +
                  locale.toString(QTime(9, 5), QLocale::ShortFormat));
    EXPECT_EQ(formatReleaseDate("soon"), "soon");
    EXPECT_FALSE(formatReleaseDate("2026-12-30").contains(","));

    const std::vector<std::pair<QString, QString>> busy = {
        {"", ""},
        {"live", "You're live. The update will wait until your stream ends."},
        {"recording", "You're recording. The update will wait until the recording stops."},
        {"replay buffer", "The replay buffer is running. The update will wait until it stops."},
        {"virtual camera", "The update will wait until Studio is free."},
    };
    for (const auto& [reason, sentence] : busy) {
        EXPECT_EQ(UpdateController::busyMessage(reason), sentence) << reason.toStdString();
    }
    EXPECT_EQ(channelLabel("beta"), "Beta");
    EXPECT_EQ(channelLabel("nightly"), "nightly");

    struct Channel {
        QString stored;
        bool betaOpen;
        bool allowed;
        QString followed;
    };
    const Channel channels[] = {
        {"", true, false, "stable"},         {"internal", true, false, "beta"},
        {"internal", false, false, "stable"}, {"internal", true, true, "internal"},
        {"beta", false, false, "stable"},    {"nightly", true, false, "nightly"},
    };
    for (const Channel& c : channels) {
        EXPECT_EQ(resolveUpdateChannel(c.stored, c.betaOpen, c.allowed), c.followed)
            << c.stored.toStdString();
    }
}

}  // namespace
}  // namespace tandra

#include "update_controller_test.moc"
