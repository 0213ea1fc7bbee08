// The state the window tells remote-control clients, as tables: every destination with whether it
// is switched on and sending, the service's send settings, the audio mixes, the opt-outs and the
// viewer counts; the viewers' tooltip lines; and in the window, the state published when the
// destinations change, with the counts of a scripted viewer request.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"
#include "theme/theme_tokens.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/live/remote_state.h"
#include "window/main_window.h"

namespace tandra {
namespace {

using testing_support::eventually;

class RemoteStateTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        destinations::storeSavedPlatforms(QJsonArray{
            QJsonObject{{"id", "yt"}, {"platform", "youtube"}, {"name", "YouTube"}, {"audio_mix", "vod_safe"}},
            QJsonObject{{"id", "tw"}, {"platform", "twitch"}, {"name", "Twitch"}}});
        destinations::storeWhipServers(QJsonArray{
            QJsonObject{{"id", "w1"}, {"name", "Edge"}, {"url", "https://edge.example/whip"}}});
        QSettings().setValue("destinations/on", QStringList{"orbisk", "platform:tw"});
    }
    void TearDown() override { QSettings().clear(); }

    QTemporaryDir settings_;
};

TEST_F(RemoteStateTest, EveryDestinationWithWhetherItIsOnAndSending) {
    QSettings().setValue("destinations/orbisk/quillet_layers", 9);
    remotestate::Inputs inputs;
    inputs.accountName = "maker";
    inputs.on = destinations::on();
    inputs.sending = {"platform:tw"};
    const QJsonArray list = remotestate::destinations(inputs);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].toObject(), QJsonObject({{"id", "orbisk"}, {"name", "Orbisk (@maker)"}, {"kind", "orbisk"},
                                               {"platform", ""}, {"selected", true}, {"live", false},
                                               {"status_id", "orbisk"}, {"protocol", "quillet"},
                                               {"layers", 4}}));
    EXPECT_EQ(list[1].toObject(), QJsonObject({{"id", "platform:yt"}, {"name", "YouTube"}, {"kind", "platform"},
                                               {"platform", "youtube"}, {"selected", false}, {"live", false},
                                               {"status_id", "yt"}, {"audio_mix", "vod_safe"}}));
    EXPECT_TRUE(list[2].toObject().value("live").toBool());
    EXPECT_TRUE(list[2].toObject().value("selected").toBool());
    EXPECT_EQ(list[2].toObject().value("audio_mix").toString(), "full");
    const QJsonObject whip = list[3].toObject();
    EXPECT_EQ(whip.value("id").toString(), destinations::remoteId("https://edge.example/whip"));
    EXPECT_EQ(whip.value("kind").toString(), "whip");
    EXPECT_EQ(whip.value("status_id").toString(), "w1");
    EXPECT_EQ(whip.value("audio_mix").toString(), "full");

    // Signed out, the service is left out; with nothing sending, the started one counts as live.
    inputs.accountName.clear();
    inputs.sending.clear();
    inputs.liveLabel = "platform:yt";
    const QJsonArray signedOut = remotestate::destinations(inputs);
    ASSERT_EQ(signedOut.size(), 3);
    EXPECT_TRUE(signedOut[0].toObject().value("live").toBool());
    EXPECT_FALSE(signedOut[1].toObject().value("live").toBool());
}

TEST_F(RemoteStateTest, TheOptOutsAndTheViewers) {
    QSettings().setValue("chat/allOff", QStringList{"kick"});
    QSettings().setValue("streamInfo/off", QStringList{"twitch", "youtube"});
    remotestate::Inputs inputs;
    inputs.otherViewers = QJsonObject{{"twitch", 12}};
    const QJsonObject document = remotestate::document(inputs);
    EXPECT_EQ(document.value("chat_off").toArray(), QJsonArray({"kick"}));
    EXPECT_EQ(document.value("stream_info_off").toArray(), QJsonArray({"twitch", "youtube"}));
    EXPECT_EQ(document.value("viewers").toObject(), QJsonObject({{"twitch", 12}}))
        << "an unknown service count is left out";
    EXPECT_EQ(remotestate::viewers(0, {{"rumble", 3}}), QJsonObject({{"orbisk", 0}, {"rumble", 3}}));
    EXPECT_EQ(remotestate::viewers(5, {{"orbisk", 7}}), QJsonObject({{"orbisk", 7}}))
        << "another count named orbisk replaces the first";
}

TEST_F(RemoteStateTest, TheViewersInTheTooltip) {
    EXPECT_EQ(remotestate::watchingLines(3, {}, "Orbisk"), "\n3 watching on Orbisk");
    EXPECT_EQ(remotestate::watchingLines(3, {}, "Orbisk + Orbisk (vertical)"), "");
    EXPECT_EQ(remotestate::watchingLines(-1, {{"rumble", 2}, {"owncast", 1}, {"kick", 9}}, "Kick"),
              "\n9 watching on kick\n1 watching on Owncast\n2 watching on Rumble");
}

class RemoteStateWindowTest : public RemoteStateTest {
  protected:
    void SetUp() override {
        RemoteStateTest::SetUp();
        remotestate::setPublisher([this](const QByteArray& text) {
            published_.append(QJsonDocument::fromJson(text).object());
        });
        testing_support::openTwoScenes(client_);
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
    }
    void TearDown() override {
        window_.reset();
        remotestate::setPublisher({});
        RemoteStateTest::TearDown();
    }

    CoreClient client_;
    std::unique_ptr<MainWindow> window_;
    QList<QJsonObject> published_;
};

TEST_F(RemoteStateWindowTest, TheWindowPublishesWhenItsDestinationsChange) {
    ASSERT_FALSE(published_.isEmpty()) << "once at the start";
    published_.clear();
    LiveControl* live = window_->live();
    live->setAccountName("maker");
    live->refreshDestinations();
    ASSERT_EQ(published_.size(), 1);
    const QJsonArray list = published_.last().value("destinations").toArray();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].toObject().value("name").toString(), "Orbisk (@maker)");
    EXPECT_FALSE(list[0].toObject().value("live").toBool()) << "nothing is live";

    // The viewer counts come off the GUI thread, at most every 30 s, and are published.
    int asked = 0;
    live->setViewersRequest([&asked] {
        ++asked;
        return QJsonObject{{"live", true}, {"viewers", 4}, {"others", QJsonObject{{"twitch", 2}}}};
    });
    live->pollViewers();
    ASSERT_TRUE(eventually([&] { return live->serviceViewers() == 4; }));
    EXPECT_EQ(published_.last().value("viewers").toObject(), QJsonObject({{"orbisk", 4}, {"twitch", 2}}));
    live->pollViewers();
    EXPECT_EQ(asked, 1) << "not again within 30 s";
}

// Remote clients see the theme just applied, with the revision of its tokens, never the one before.
TEST_F(RemoteStateWindowTest, TheWindowPublishesTheThemeEachTimeItChanges) {
    ThemeManager& themes = ThemeManager::instance();
    ASSERT_TRUE(themes.apply("studio-dark"));
    for (const char* id : {"studio-light", "studio-dark"}) {
        published_.clear();
        ASSERT_TRUE(themes.apply(id));
        ASSERT_EQ(published_.size(), 1) << id;
        const QJsonObject theme = published_.last().value("theme").toObject();
        EXPECT_EQ(theme.value("id").toString(), id);
        EXPECT_EQ(theme.value("revision").toInt(), ThemeTokens::instance().revision()) << id;
        EXPECT_EQ(theme.value("tokens").toObject().value("color.window").toString(),
                  ThemeTokens::instance().remoteState().value("tokens").toObject().value("color.window").toString());
    }
    published_.clear();
    ASSERT_TRUE(themes.apply("studio-dark"));
    EXPECT_TRUE(published_.isEmpty()) << "the theme in effect again changes nothing";
}

TEST(RemoteStateViewers, AnAnswerWithAnErrorKnowsNoServiceCount) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.live()->setViewersRequest([] {
        return QJsonObject{{"error", "Orbisk isn't set up yet"}, {"live", true}, {"viewers", 4},
                           {"others", QJsonObject{{"kick", 1}}}};
    });
    window.live()->pollViewers();
    // The answer comes back to the GUI thread; the count stays unknown.
    ASSERT_TRUE(eventually([&] { return !window.live()->otherViewers().isEmpty(); }));
    EXPECT_EQ(window.live()->serviceViewers(), -1);
    QSettings().clear();
}

}  // namespace
}  // namespace tandra
