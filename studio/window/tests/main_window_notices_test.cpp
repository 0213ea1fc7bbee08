// The main window's desktop notices and status bar on the offscreen platform over a collection
// in memory.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/chrome/session_banner.h"
#include "window/main_window.h"
#include "window/notices/notice_center.h"
#include "window/notices/notice_window.h"
#include "window/studio_status_bar.h"

namespace tandra {
namespace {

struct NoticesOn {
    NoticesOn() : saved(notices::Center::instance()->settings()) {
        notices::Settings on;
        on.enabled = true;
        notices::Center::instance()->setSettings(on);
    }
    ~NoticesOn() { notices::Center::instance()->setSettings(saved); }
    notices::Settings saved;
};

TEST(MainWindowNotices, AProgramSceneChangeShowsACardNamedAsPlainText) {
    const NoticesOn on;
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ASSERT_TRUE(client.transact(
        "Rename",
        QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", ids.two}, {"name", "<b>Two</b>"}}}));
    QSignalSpy spy(notices::Center::instance(), &notices::Center::notice);
    {
        MainWindow window(client, "Test", QString());
        notices::NoticeWindow* cards = notices::installedWindow();
        ASSERT_NE(cards, nullptr);
        ASSERT_TRUE(client.transact(
            "Switch", QJsonArray{QJsonObject{{"cmd", "set_program"},
                                             {"canvas", client.readers().mainCanvas().value("id")},
                                             {"scene", ids.two}}}));
        ASSERT_TRUE(testing_support::eventually([&] { return spy.count() > 0; }));
        EXPECT_EQ(spy.last().at(1).toString(), "Scene changed");
        EXPECT_EQ(spy.last().at(2).toString(), "<b>Two</b>");
        ASSERT_EQ(cards->cards().size(), 1);
        EXPECT_EQ(cards->cards()[0].detail, "<b>Two</b>");
        EXPECT_TRUE(cards->isVisible());
        // The card is drawn as text: the picture holds it whatever the name's characters are.
        EXPECT_FALSE(cards->snapshot().isNull());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(notices::installedWindow(), nullptr);
}

TEST(MainWindowNotices, AStarvedCaptureShowsItsBannerOnceAndGoesWithTheNotice) {
    const NoticesOn on;
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    SessionBanner* banner = window.captureBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->objectName(), "CaptureStarvedBanner");
    EXPECT_FALSE(banner->isVisible());
    QSignalSpy spy(notices::Center::instance(), &notices::Center::notice);
    const QJsonObject captures{{"notice", QJsonObject{{"seq", 3},
                                                      {"kind", "window"},
                                                      {"name", "<b>Chat</b>"},
                                                      {"fresh_fps", 12},
                                                      {"canvas_fps", 60}}}};
    window.showCaptureNotice(captures);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->titleLabel()->text(), "Window capture is getting 12 fps, not 60");
    EXPECT_TRUE(banner->detailLabel()->text().contains("<b>Chat</b> gets new frames"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(2).toString(),
              "Your stream looks choppy. Capping your game's frame rate helps.");
    // Dismissed, the same notice does not come back; none withdraws it.
    banner->hide();
    window.showCaptureNotice(captures);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(spy.count(), 1);
    window.showCaptureNotice(QJsonObject{});
    EXPECT_FALSE(banner->isVisible());
}

TEST(MainWindowNotices, MutingAMicrophoneSaysSo) {
    const NoticesOn on;
    CoreClient client;
    testing_support::openTwoScenes(client);
    const QString mic = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e001");
    ASSERT_TRUE(client.transact(
        "Mic", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                      {"id", mic},
                                      {"type_id", "tandra.audio_input"},
                                      {"name", "Desk <mic>"},
                                      {"props", QJsonObject{{"values", QJsonObject{}}}},
                                      {"audio", QJsonObject{{"gain_db", QJsonValue()},
                                                            {"pan", 0.5},
                                                            {"muted", false},
                                                            {"mono", false},
                                                            {"sync_offset", 0.0},
                                                            {"tracks", 1},
                                                            {"monitor", "off"}}}}}));
    MainWindow window(client, "Test", QString());
    QSignalSpy spy(notices::Center::instance(), &notices::Center::notice);
    auto mute = [&](bool muted) {
        return client.transact(
            "Mute",
            QJsonArray{QJsonObject{{"cmd", "set_audio"},
                                   {"source", mic},
                                   {"field", QJsonObject{{"field", "muted"}, {"value", muted}}}}});
    };
    QSignalSpy rejected(&client, &CoreClient::commitRejected);
    ASSERT_TRUE(mute(true)) << (rejected.isEmpty()
                                    ? std::string()
                                    : rejected.last().at(0).toString().toStdString());
    ASSERT_TRUE(testing_support::eventually([&] { return spy.count() > 0; }));
    EXPECT_EQ(spy.last().at(1).toString(), "Mic muted");
    EXPECT_EQ(spy.last().at(2).toString(), "Desk <mic>");
    ASSERT_TRUE(mute(false));
    ASSERT_TRUE(testing_support::eventually([&] { return spy.count() > 1; }));
    EXPECT_EQ(spy.last().at(1).toString(), "Mic on");
}

TEST(MainWindowNotices, TheStatusBarReadsTheCanvasRate) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    StudioStatusBar* bar = window.studioStatusBar();
    ASSERT_NE(bar, nullptr);
    QSignalSpy polled(bar, &StudioStatusBar::polled);
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    StudioStatusBar::setStatusBarShown(true);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(polled.count() > 0 || polled.wait(testing_support::hangLimitMs));
    EXPECT_TRUE(bar->rateLabel()->text().endsWith(" / 60 fps"));
}

}  // namespace
}  // namespace tandra
