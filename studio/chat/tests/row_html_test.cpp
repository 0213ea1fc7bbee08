// The rich text of whole rows: event sentences, role pills, shared chat and poll bars.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "chat/chat_events.h"
#include "chat/chat_platforms.h"
#include "chat/readable_color.h"
#include "chat/rows/row_html.h"
#include "testing/scratch_settings.h"

using namespace tandra::chat;

namespace {

QJsonObject author(const char* name, QJsonObject roles = {}) {
    return {{"display", name}, {"login", QString(name).toLower()}, {"roles", roles}};
}

QString html(const QJsonObject& event) {
    QStringList keys;
    return rowHtml(event, {}, keys);
}

class RowHtml : public ::testing::Test {
  protected:
    void SetUp() override {
        tandra::testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
    }
    QTemporaryDir folder;
};

}  // namespace

TEST_F(RowHtml, EventSentences) {
    struct Case {
        QJsonObject event;
        const char* sentence;
    };
    const Case cases[] = {
        {{{"kind", "follow"}, {"author", author("Ann")}}, "Ann followed"},
        {{{"kind", "resub"}, {"author", author("Ann")}}, "Ann resubscribed · 0 months"},
        {{{"kind", "support"}, {"author", author("Ann")}, {"title", "Hydrate"}}, "Ann redeemed Hydrate"},
        {{{"kind", "support"}, {"author", author("Ann")}, {"amount", QJsonObject{{"display", "$5"}}}},
         "Ann sent $5"},
        {{{"kind", "raid"}, {"author", author("Ann")}, {"amount", QJsonObject{{"display", "12"}}}},
         "Ann is raiding with 12"},
        {{{"kind", "card"}}, "Card"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eventText(c.event), c.sentence);
    }
}

TEST_F(RowHtml, RolePillsLeaveOutPlatformsBadgesAndSubscribingHosts) {
    struct Case {
        const char* platform;
        QJsonObject roles;
        QJsonArray badges;
        QStringList shown;
        QStringList hidden;
    };
    const Case cases[] = {
        {"twitch", {{"broadcaster", true}, {"subscriber", true}}, {}, {"HOST"}, {"SUB"}},
        {"twitch", {{"moderator", true}, {"vip", true}}, {}, {"MOD", "VIP"}, {"HOST"}},
        {"kick", {{"moderator", true}}, {}, {}, {"MOD"}},
        {"orbisk", {{"broadcaster", true}}, {}, {}, {"HOST"}},
        {"twitch",
         {{"subscriber", true}},
         {QJsonObject{{"id", "founder"}, {"image", "f.png"}, {"label", "Founder"}}},
         {},
         {"SUB"}},
    };
    for (const Case& c : cases) {
        QJsonObject who = author("Bo", c.roles);
        who["badges"] = c.badges;
        const QString row = html({{"kind", "message"}, {"platform", c.platform}, {"author", who},
                                  {"text", "hi"}});
        for (const QString& pill : c.shown) {
            EXPECT_TRUE(row.contains("&nbsp;" + pill + "&nbsp;")) << c.platform << " " << pill.toStdString();
        }
        for (const QString& pill : c.hidden) {
            EXPECT_FALSE(row.contains("&nbsp;" + pill + "&nbsp;")) << c.platform << " " << pill.toStdString();
        }
    }
}

TEST_F(RowHtml, SharedChatOwnersAndDeletedMessages) {
    for (const auto& [channel, owner] : {std::pair{"James", "in James&#x27; chat"},
                                         std::pair{"Ann", "in Ann&#x27;s chat"}}) {
        const QString row = html({{"kind", "message"},
                                  {"author", author("Bo")},
                                  {"text", "x"},
                                  {"meta", QJsonObject{{"shared_from", QJsonObject{{"channel", channel}}}}}});
        const QString plain = QString(owner).replace("&#x27;", "'");
        EXPECT_TRUE(row.contains(plain)) << row.toStdString();
    }
    const QString deleted = html({{"kind", "message"}, {"author", author("Bo")}, {"text", "secret"},
                                  {"state", QJsonObject{{"t", "deleted"}}}});
    EXPECT_TRUE(deleted.contains("message deleted"));
    EXPECT_FALSE(deleted.contains("secret"));
}

TEST_F(RowHtml, PollBarsKeepACellForZeroAndNoRemainderAtFull) {
    const QJsonArray options{QJsonObject{{"label", "a"}, {"percent", 0}},
                             QJsonObject{{"label", "b"}, {"percent", 100}},
                             QJsonObject{{"label", "c"}, {"percent", 57.5}, {"won", true}}};
    const QString row = html({{"kind", "card"}, {"title", "Poll"}, {"platform", "twitch"},
                              {"meta", QJsonObject{{"options", options}}}});
    EXPECT_TRUE(row.contains("<td width='1%'"));
    EXPECT_TRUE(row.contains("<td width='99%'"));
    EXPECT_TRUE(row.contains("<td width='100%' bgcolor='#9146ff'>&nbsp;</td></tr>"));
    EXPECT_TRUE(row.contains("✓ c"));
    EXPECT_TRUE(row.contains("· 58% ·"));
}

TEST_F(RowHtml, PlatformTableAndOrder) {
    EXPECT_EQ(platformName("twitch"), "Twitch");
    EXPECT_EQ(platformName("Twitch"), "Twitch");
    EXPECT_EQ(platformColor("Twitch"), QColor("#8E8E93"));
    EXPECT_TRUE(platformIconPath("Twitch").isEmpty());
    EXPECT_EQ(inPlatformOrder({"twitch", "kick", "orbisk", "youtube"}),
              (QStringList{"orbisk", "kick", "twitch", "youtube"}));
}

TEST_F(RowHtml, ReadableColoursReachTheContrast) {
    for (const QColor& background : {QColor("#101010"), QColor("#f8f8f8")}) {
        for (const QColor& name : {QColor("#303030"), QColor("#ffff00"), QColor("#9146ff")}) {
            EXPECT_GE(chatContrast(readableColor(name, background), background), 4.4)
                << name.name().toStdString() << " on " << background.name().toStdString();
        }
    }
}

TEST_F(RowHtml, NamesMoveTowardsReadableAndReadableOnesStayAsTheyAre) {
    const QColor grey = readableColor(QColor(0, 0, 0), QColor(0, 0, 0));
    EXPECT_NEAR(grey.redF(), 0.548, 0.01);
    EXPECT_NEAR(chatContrast(grey, QColor(0, 0, 0)), 6.2, 0.1);
    const QColor yellow = readableColor(QColor(255, 255, 0), QColor(255, 255, 255));
    EXPECT_NEAR(yellow.redF(), 0.452, 0.01);
    EXPECT_NEAR(yellow.blueF(), 0.0, 0.01);
    const QColor seeThrough(255, 255, 255, 128);
    EXPECT_EQ(readableColor(seeThrough, QColor(0, 0, 0)), seeThrough);
}
