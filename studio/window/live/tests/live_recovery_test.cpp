// Live recovery: the record's file and its rules as tables, and the window over the real core
// going live again to an nginx RTMP server the test starts: after a crash by itself (with the
// scene that was on air put back), after a stop while live when the user says so.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "testing/popup_menu.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/rtmp_server.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/header_bar.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/live/live_recovery.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

using testing_support::eventually;

TEST(LiveRecoveryRecord, ReadsBackWhatItWroteWithoutSecrets) {
    QTemporaryDir data;
    const QString path = liverecovery::filePath(data.path());
    EXPECT_TRUE(path.endsWith("/state/live-recovery.json"));
    EXPECT_TRUE(liverecovery::filePath(QString()).isEmpty());
    // No file: an empty record.
    ASSERT_TRUE(liverecovery::load(path).has_value());
    EXPECT_FALSE(liverecovery::load(path)->live);

    liverecovery::State state;
    state.live = true;
    state.since = 1700000000000;
    state.collection = "/c";
    state.destinations = QJsonArray{liverecovery::stripDestination(
        QJsonObject{{"kind", "platform"}, {"dest", "p"}, {"key", "k"}, {"token", "t"},
                    {"title", "Hello"}, {"category", "Games"}, {"name", "P"}})};
    state.programScene = "scene-1";
    state.recoveries = {1700000000001, 1700000000002};
    ASSERT_TRUE(liverecovery::save(path, state));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char* secret : {"\"key\"", "\"token\"", "Hello", "Games"}) {
        EXPECT_FALSE(text.contains(secret)) << secret;
    }
    const auto back = liverecovery::load(path);
    ASSERT_TRUE(back.has_value()) << back.error().toStdString();
    EXPECT_EQ(liverecovery::toJson(*back), liverecovery::toJson(state));
    EXPECT_EQ(back->destinations[0].toObject(),
              QJsonObject({{"kind", "platform"}, {"dest", "p"}, {"name", "P"}}));

    // Another version or no JSON is refused with a message, not read as empty.
    for (const QByteArray& bad :
         {QByteArray("{\"format\":\"tandra-live-recovery\",\"version\":2,\"live\":true}"),
          QByteArray("not json"), QByteArray("{\"live\":true}")}) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bad);
        out.close();
        EXPECT_FALSE(liverecovery::load(path).has_value()) << bad.toStdString();
    }
}

TEST(LiveRecoveryRecord, RestartsAtMostThreeTimesInTenMinutes) {
    const qint64 now = 10'000'000;
    liverecovery::State live;
    live.live = true;
    live.destinations = QJsonArray{QJsonObject{{"kind", "platform"}}};
    const struct {
        bool allowed;
        bool live;
        bool destinations;
        QList<qint64> recoveries;
        bool restart;
    } cases[] = {
        {true, true, true, {}, true},
        {false, true, true, {}, false},
        {true, false, true, {}, false},
        {true, true, false, {}, false},
        {true, true, true, {now - 1000, now - 2000}, true},
        {true, true, true, {now - 1000, now - 2000, now - 3000}, false},
        // Older than ten minutes: they no longer count.
        {true, true, true, {now - 600'000, now - 700'000, now - 1000}, true},
    };
    for (const auto& c : cases) {
        liverecovery::State state = live;
        state.live = c.live;
        if (!c.destinations) {
            state.destinations = QJsonArray();
        }
        state.recoveries = c.recoveries;
        EXPECT_EQ(liverecovery::shouldRestart(c.allowed, state, now), c.restart)
            << c.allowed << c.live << c.destinations << c.recoveries.size();
    }
    EXPECT_EQ(liverecovery::recentRestarts({now - 600'000, now - 599'999, now + 5}, now),
              QList<qint64>({now - 599'999}));
    EXPECT_EQ(liverecovery::timeText(0), "(unknown time)");
    EXPECT_EQ(liverecovery::offerText("12:34"),
              "You were live when Studio stopped at 12:34. Go live again?");
    EXPECT_EQ(liverecovery::keepStreamInfo(QJsonArray{QJsonObject{{"kind", "whip"}}}),
              QJsonArray({QJsonObject{{"kind", "whip"}, {"stream_info", "keep"}}}));
}

class LiveRecoveryWindow : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        qputenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM);
        qputenv("TANDRA_ACCOUNT_STORE", "memory");
        QSettings().setValue("recording/encoder", "x264");
        ASSERT_NO_FATAL_FAILURE(nginx_.start());
        destinations::storeSavedPlatforms(QJsonArray{QJsonObject{
            {"id", "again"}, {"platform", "custom"}, {"name", "Again"}, {"server", nginx_.address()}}});
        ASSERT_TRUE(takeCoreString(core_stream_key_set("again", "again")).isEmpty());
        QSettings().setValue("destinations/on", QStringList{"platform:again"});
        scenes_ = testing_support::openTwoPictureScenes(client_, folder_.path());
    }
    void TearDown() override {
        window_.reset();
        liverecovery::setCrashRestart(false);
        QSettings().clear();
    }
    // A record of a stream to nginx with scene "Two" on air, as a crash leaves it.
    void leaveLiveRecord() {
        liverecovery::State state;
        state.live = true;
        state.since = QDateTime::currentMSecsSinceEpoch() - 60'000;
        state.destinations = QJsonArray{destinations::record("platform:again", {})};
        state.programScene = scenes_.two;
        ASSERT_TRUE(liverecovery::save(liverecovery::filePath(data_.path()), state));
    }
    void openWindow() {
        window_ = std::make_unique<MainWindow>(client_, "Test", data_.path());
        window_->show();
        ASSERT_TRUE(testing_support::exposed(window_.get()));
        ASSERT_NE(window_->renderer(), nullptr);
    }
    QMessageBox* shownBox(const char* name) {
        QMessageBox* found = nullptr;
        eventually([&] {
            found = window_->findChild<QMessageBox*>(name);
            return found != nullptr && found->isVisible();
        });
        return found;
    }
    liverecovery::State record() {
        return liverecovery::load(liverecovery::filePath(data_.path())).value_or(liverecovery::State{});
    }
    void endTheStream() {
        auto* live = window_->headerBar()->findChild<QToolButton*>("LiveButton");
        testing_support::whenModal([](QDialog* dialog) {
            qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Yes)->click();
        });
        ASSERT_TRUE(testing_support::pickFromPopup(
            [&] { QTest::mouseClick(live, Qt::LeftButton); }, "End stream…"));
        ASSERT_TRUE(eventually([&] { return !window_->live()->isLiveOrStarting(); }));
    }

    QTemporaryDir settings_;
    QTemporaryDir data_;
    QTemporaryDir folder_;
    testing_support::RtmpServer nginx_;
    const testing_support::PreviewDrawingSwitch renderer_{nullptr};
    CoreClient client_;
    testing_support::TwoScenes scenes_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(LiveRecoveryWindow, TheRestartAfterACrashGoesLiveAgainWithTheSceneThatWasOnAir) {
    ASSERT_NO_FATAL_FAILURE(leaveLiveRecord());
    liverecovery::setCrashRestart(true);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    LiveControl* live = window_->live();
    ASSERT_TRUE(eventually([&] { return live->isLive() && !live->isStarting(); }))
        << QJsonDocument(live->lastAnswer()).toJson().toStdString();
    EXPECT_EQ(client_.readers().programScene(), scenes_.two);
    QMessageBox* notice = shownBox("CrashRecoveryNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), "Studio restarted after a crash");
    EXPECT_TRUE(notice->text().startsWith("Studio crashed at ")) << notice->text().toStdString();
    EXPECT_TRUE(notice->text().contains(" and restarted; you're live again."));
    ASSERT_TRUE(eventually([&] { return QFileInfo(nginx_.recording("again")).size() > 20000; }))
        << nginx_.errorLog();
    // The record counts this restart and still says what is live.
    const liverecovery::State now = record();
    EXPECT_TRUE(now.live);
    EXPECT_EQ(now.recoveries.size(), 1);
    EXPECT_EQ(now.destinations.size(), 1);
    notice->close();
    ASSERT_NO_FATAL_FAILURE(endTheStream());
    EXPECT_FALSE(record().live);
    EXPECT_EQ(record().recoveries.size(), 1);
}

TEST_F(LiveRecoveryWindow, AfterAStopWhileLiveTheWindowOffersToGoLiveAgain) {
    ASSERT_NO_FATAL_FAILURE(leaveLiveRecord());
    ASSERT_NO_FATAL_FAILURE(openWindow());
    LiveControl* live = window_->live();
    // The start's check has decided (a second call does nothing); the offer waits for the start's
    // later step.
    live->checkRecoveryAtStart();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->findChild<QMessageBox*>("GoLiveAgainOffer"), nullptr);
    live->showRecoveryFollowUp();
    QMessageBox* offer = shownBox("GoLiveAgainOffer");
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->text().startsWith("You were live when Studio stopped at "));
    EXPECT_FALSE(offer->isModal()) << "the window goes on working";
    EXPECT_FALSE(live->isLiveOrStarting()) << "nothing starts before the user says so";
    offer->findChild<QPushButton*>("GoLiveAgain")->click();
    ASSERT_TRUE(eventually([&] { return live->isLive() && !live->isStarting(); }))
        << QJsonDocument(live->lastAnswer()).toJson().toStdString();
    EXPECT_EQ(client_.readers().programScene(), scenes_.two);
    ASSERT_TRUE(eventually([&] { return QFileInfo(nginx_.recording("again")).size() > 20000; }))
        << nginx_.errorLog();
    EXPECT_TRUE(record().live);
    EXPECT_TRUE(record().recoveries.isEmpty()) << "not an automatic restart";
    // While live the record holds all that is on air, not the main scene alone.
    const QString mainCanvas = client_.readers().mainCanvas().value("id").toString();
    EXPECT_EQ(record().onAir.value("programs").toObject().value(mainCanvas).toString(), scenes_.two);
    EXPECT_TRUE(record().onAir.contains("visible"));
    // Wanted, but this build has no crash helper to restart it.
    EXPECT_FALSE(live->recoveryArmed());
    ASSERT_NO_FATAL_FAILURE(endTheStream());
    EXPECT_FALSE(record().live);
}

TEST_F(LiveRecoveryWindow, GoingLiveAgainPutsBackThePreviewToo) {
    ASSERT_NO_FATAL_FAILURE(leaveLiveRecord());
    liverecovery::State state = record();
    const QString mainCanvas = client_.readers().mainCanvas().value("id").toString();
    state.onAir = QJsonObject{{"programs", QJsonObject{{mainCanvas, scenes_.two}}}, {"preview", scenes_.one}};
    ASSERT_TRUE(liverecovery::save(liverecovery::filePath(data_.path()), state));
    ASSERT_NO_FATAL_FAILURE(openWindow());
    window_->live()->showRecoveryFollowUp();
    LiveControl* live = window_->live();
    QMessageBox* offer = shownBox("GoLiveAgainOffer");
    ASSERT_NE(offer, nullptr);
    offer->findChild<QPushButton*>("GoLiveAgain")->click();
    ASSERT_TRUE(eventually([&] { return live->isLive() && !live->isStarting(); }))
        << QJsonDocument(live->lastAnswer()).toJson().toStdString();
    EXPECT_EQ(client_.readers().programScene(), scenes_.two);
    EXPECT_EQ(client_.readers().previewScene(), scenes_.one);
    ASSERT_NO_FATAL_FAILURE(endTheStream());
}

TEST_F(LiveRecoveryWindow, NotNowEndsTheRecordAndStartsNothing) {
    ASSERT_NO_FATAL_FAILURE(leaveLiveRecord());
    ASSERT_NO_FATAL_FAILURE(openWindow());
    window_->live()->showRecoveryFollowUp();
    QMessageBox* offer = shownBox("GoLiveAgainOffer");
    ASSERT_NE(offer, nullptr);
    for (QAbstractButton* button : offer->buttons()) {
        if (button->text() == "Not now") {
            button->click();
        }
    }
    EXPECT_FALSE(window_->live()->isLiveOrStarting());
    EXPECT_FALSE(record().live);
    EXPECT_EQ(client_.readers().programScene(), scenes_.one);
}

}  // namespace
}  // namespace tandra
