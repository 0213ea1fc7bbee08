// The chat settings menu: what it shows, what a choice stores and sends, and the chat modes.

#include <QListView>

#include "chat/chat_delegate.h"
#include "chat/tests/dock_fixture.h"

using namespace tandra::chat;
using namespace tandra::chat::testing;
using tandra::testing_support::eventually;

namespace {

class Settings : public DockTest {};

QJsonObject sentPatch(FakeChatCore& fake) {
    for (const QJsonArray& args : fake.requestsOf("core_stream_info_request")) {
        if (args.at(0).toString() == "set_chat_modes") {
            return QJsonDocument::fromJson(args.at(1).toString().toUtf8()).object();
        }
    }
    return {};
}

}  // namespace

TEST_F(Settings, TheMenuShowsTheStoredChoicesAndStoresNewOnes) {
    auto dock = open({});
    std::unique_ptr<QMenu> menu(dock->buildSettingsMenu());
    for (const char* size : {"Small", "Medium", "Large", "Extra large"}) {
        EXPECT_FALSE(entry(menu.get(), size)->isChecked()) << size;
    }
    EXPECT_TRUE(entry(menu.get(), "Animate emotes in the picker")->isChecked());
    EXPECT_FALSE(entry(menu.get(), "Show times")->isChecked());
    EXPECT_TRUE(entry(menu.get(), "Follows")->isChecked());
    entry(menu.get(), "Medium")->trigger();
    EXPECT_EQ(QSettings().value("chat/fontPx").toInt(), 14);
    EXPECT_EQ(dock->delegate()->fontPx(), 14);
    menu.reset(dock->buildSettingsMenu());
    EXPECT_TRUE(entry(menu.get(), "Medium")->isChecked());
}

TEST_F(Settings, TurningAnEmoteServiceOffSendsTheWholeSet) {
    auto dock = open({});
    std::unique_ptr<QMenu> menu(dock->buildSettingsMenu());
    QAction* ffz = entry(menu.get(), "FFZ emotes");
    ASSERT_NE(ffz, nullptr);
    ffz->trigger();
    const QJsonObject sent = QJsonDocument::fromJson(
        fake.requestsOf("core_chat_command").last().first().toString().toUtf8()).object();
    EXPECT_EQ(sent["op"].toString(), "settings");
    EXPECT_EQ(sent["settings"]["twitch"].toObject(),
              (QJsonObject{{"7tv", true}, {"bttv", true}, {"ffz", false}}));
    EXPECT_EQ(sent["settings"]["youtube"].toObject(), (QJsonObject{{"7tv", true}, {"bttv", true}}));
}

TEST_F(Settings, ChatModesAreReadWhenTheMenuOpensAndSentWhenChosen) {
    auto dock = open({});
    struct Case {
        const char* answer;
        const char* checkedDelay;
        const char* choose;
        QJsonObject patch;
    };
    const Case cases[] = {
        {R"({"slowModeSeconds":60})", "1 minute", "Off", {{"slowMode", false}, {"slowModeSeconds", 0}}},
        {R"({"slowModeSeconds":5})", nullptr, "2 minutes", {{"slowMode", true}, {"slowModeSeconds", 120}}},
        {R"({"emoteOnly":true})", "Off", "Emote only", {{"emoteOnly", false}}},
    };
    for (const Case& c : cases) {
        fake.reset();
        fake.answer("core_chat_snapshot", "{}");
        fake.queue("core_stream_info_request", c.answer);
        std::unique_ptr<QMenu> menu(dock->buildSettingsMenu());
        ASSERT_TRUE(eventually([&] { return entry(menu.get(), "Slow mode") != nullptr; })) << c.answer;
        EXPECT_EQ(entry(menu.get(), "Reading…"), nullptr);
        for (const char* delay : {"Off", "3 seconds", "10 seconds", "30 seconds", "1 minute", "2 minutes"}) {
            EXPECT_EQ(entry(menu.get(), delay)->isChecked(),
                      c.checkedDelay != nullptr && QString(delay) == c.checkedDelay)
                << c.answer << " " << delay;
        }
        entry(menu.get(), c.choose)->trigger();
        ASSERT_TRUE(eventually([&] { return !sentPatch(fake).isEmpty(); })) << c.choose;
        EXPECT_EQ(sentPatch(fake), c.patch) << c.choose;
    }
}

TEST_F(Settings, ARefusedReadShowsItsReasonAndARefusedChangeReachesTheStatusLine) {
    auto dock = open({});
    fake.queue("core_stream_info_request", R"({"error":"Sign in to Orbisk first"})");
    std::unique_ptr<QMenu> menu(dock->buildSettingsMenu());
    ASSERT_TRUE(eventually([&] { return entry(menu.get(), "Sign in to Orbisk first") != nullptr; }));
    EXPECT_FALSE(entry(menu.get(), "Sign in to Orbisk first")->isEnabled());
    EXPECT_EQ(entry(menu.get(), "Slow mode"), nullptr);

    fake.queue("core_stream_info_request", "{}");
    fake.queue("core_stream_info_request", R"({"error":"no <b>&"})");
    menu.reset(dock->buildSettingsMenu());
    ASSERT_TRUE(eventually([&] { return entry(menu.get(), "Followers only") != nullptr; }));
    entry(menu.get(), "Followers only")->trigger();
    ASSERT_TRUE(eventually([&] { return status(*dock).contains("Chat modes: no &lt;b&gt;&amp;"); }));
}

TEST_F(Settings, AMenuClosedBeforeTheReadAnswersLeavesNothingBehind) {
    auto dock = open({});
    fake.hold("core_stream_info_request", true);
    std::unique_ptr<QMenu> menu(dock->buildSettingsMenu());
    ASSERT_TRUE(eventually([&] { return !fake.requestsOf("core_stream_info_request").isEmpty(); }));
    menu.reset();
    fake.hold("core_stream_info_request", false);
    QTest::qWait(300);
    EXPECT_TRUE(status(*dock).contains("Connecting"));
}
