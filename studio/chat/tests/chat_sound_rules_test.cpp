// Which message sounds, in which row, and the quiet time between sounds.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include "chat/sounds/chat_sound_rules.h"
#include "testing/scratch_settings.h"

using namespace tandra::chat;

namespace {

QJsonObject say(const char* login, const char* text, QJsonObject roles = {},
                const char* platform = "twitch") {
    return {{"kind", "message"},
            {"platform", platform},
            {"text", text},
            {"author", QJsonObject{{"login", login}, {"display", login}, {"roles", roles}}}};
}

std::optional<ChatSoundRow> row(ChatSoundRow r) {
    return r;
}

class SoundRules : public ::testing::Test {
  protected:
    void SetUp() override {
        rules.on = true;
        for (ChatSoundRule& r : rules.rows) {
            r.on = true;
        }
        rules.setAccounts({{"twitch", "Alex"}});
        // Every author below has written before unless a test says otherwise.
        for (const char* who : {"mod", "fan", "vip", "sub"}) {
            rules.observe(say(who, "hello"));
        }
    }
    ChatSoundRules rules;
};

}  // namespace

TEST_F(SoundRules, QuietTimeHoldsBackLowerRowsLonger) {
    constexpr qint64 t = 1'000'000;
    const QJsonObject mod{{"moderator", true}};
    EXPECT_EQ(rules.decide(say("fan", "hey alex"), t), row(ChatSoundRow::Mention));
    EXPECT_EQ(rules.decide(say("fan", "hi"), t + 1000), std::nullopt);
    EXPECT_EQ(rules.decide(say("mod", "hi", mod), t + 1000), std::nullopt);
    EXPECT_EQ(rules.decide(say("fan", "@alex again"), t + 500), std::nullopt);
    EXPECT_EQ(rules.decide(say("mod", "hi", mod), t + 2000), row(ChatSoundRow::Moderator));
    EXPECT_EQ(rules.decide(say("fan", "alex?"), t + 2500), row(ChatSoundRow::Mention));
}

TEST_F(SoundRules, ChoosesTheFirstRowThatIsOn) {
    rules.quietSecs = 0;
    rules.rows[int(ChatSoundRow::Mention)].on = false;
    EXPECT_EQ(rules.decide(say("newmod", "hi", {{"moderator", true}}), 1), row(ChatSoundRow::Welcome));
    rules.rows[int(ChatSoundRow::Vip)].on = false;
    rules.rows[int(ChatSoundRow::Everyone)].on = false;
    EXPECT_EQ(rules.decide(say("vip", "hi", {{"vip", true}}), 2), std::nullopt);
}

TEST_F(SoundRules, SilentMessages) {
    rules.quietSecs = 0;
    const qint64 now = 10'000'000;
    QJsonObject old = say("fan", "x");
    old["ts"] = double(now - 121000);
    QJsonObject replay = say("newcomer", "x");
    replay["flags"] = QJsonObject{{"replay", true}};
    QJsonObject own = say("fan", "x");
    own["flags"] = QJsonObject{{"own", true}};
    QJsonObject noAuthor = say("fan", "x");
    noAuthor["author"] = "fan";
    const QJsonObject cases[] = {old, replay, own, noAuthor, say("alex", "me, by my account"),
                                 say("bot", "alex", {{"bot", true}}),
                                 QJsonObject{{"kind", "follow"}, {"author", QJsonObject{{"login", "x"}}}}};
    for (const QJsonObject& c : cases) {
        EXPECT_EQ(rules.decide(c, now), std::nullopt) << c["text"].toString().toStdString();
    }
    // The replay still marked its author as seen.
    rules.rows[int(ChatSoundRow::Everyone)].on = false;
    EXPECT_EQ(rules.decide(say("newcomer", "live now"), now), std::nullopt);
}

TEST_F(SoundRules, MentionsAreWholeWordsInAnyCase) {
    rules.quietSecs = 0;
    rules.rows[int(ChatSoundRow::Everyone)].on = false;
    for (const char* text : {"hey alex", "hi @Alex!", "ALEX?"}) {
        EXPECT_EQ(rules.decide(say("fan", text), 1), row(ChatSoundRow::Mention)) << text;
    }
    for (const char* text : {"alexa", "alex_2", "2alex", "éalex"}) {
        EXPECT_EQ(rules.decide(say("fan", text), 1), std::nullopt) << text;
    }
}

TEST_F(SoundRules, WelcomeIsPerPlatformAndStartsAgainWithEachStream) {
    rules.quietSecs = 0;
    rules.rows[int(ChatSoundRow::Everyone)].on = false;
    EXPECT_EQ(rules.decide(say("fan", "hi", {}, "kick"), 1), row(ChatSoundRow::Welcome));
    EXPECT_EQ(rules.decide(say("fan", "hi", {}, "kick"), 2), std::nullopt);
    advanceChatSoundEpoch();
    EXPECT_EQ(rules.decide(say("fan", "hi", {}, "kick"), 3), row(ChatSoundRow::Welcome));
}

TEST(SoundSettings, LoadClampsAndRefusesUnknownSounds) {
    QTemporaryDir folder;
    tandra::testing_support::keepSettingsIn(folder.path());
    QSettings settings;
    settings.clear();
    settings.setValue("chat/sounds/volume", 250);
    settings.setValue("chat/sounds/quietSecs", 1000);
    settings.setValue("chat/sounds/mention/sound", "../evil");
    settings.setValue("chat/sounds/welcome/sound", "custom");
    settings.setValue("chat/sounds/vip/sound", "custom");
    settings.setValue("chat/sounds/vip/file", "/home/me/ding.ogg");
    ChatSoundRules rules = ChatSoundRules::load(settings);
    EXPECT_EQ(rules.volume, 100);
    EXPECT_EQ(rules.quietSecs, 300);
    EXPECT_EQ(rules.rows[0].sound, "distinct-sparkle");
    EXPECT_EQ(rules.rows[1].sound, "distinct-kalimba");
    EXPECT_EQ(rules.rows[3].sound, "custom");
    settings.setValue("chat/sounds/volume", -5);
    EXPECT_EQ(ChatSoundRules::load(settings).volume, 0);
    EXPECT_FALSE(rules.on);
    EXPECT_TRUE(rules.rows[0].on);
    EXPECT_FALSE(rules.rows[5].on);
}
