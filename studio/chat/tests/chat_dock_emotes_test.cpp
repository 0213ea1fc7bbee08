// Emotes in the message input: each platform's usable emotes loaded once, inserting with spaces
// and spans, Tab and ":" completion, and the spans following edits.

#include <QListWidget>
#include <QTest>

#include "chat/tests/dock_fixture.h"

using namespace tandra::chat;
using namespace tandra::chat::testing;
using tandra::testing_support::eventually;

namespace {

QJsonObject emote(const char* code, const char* source = "twitch") {
    return {{"code", code}, {"source", source}, {"platform", "twitch"}, {"id", code}};
}

QByteArray collections(const QJsonArray& usable, const QJsonArray& locked = {}) {
    return json({{"collections",
                  QJsonArray{QJsonObject{{"displayName", "Mine"}, {"emotes", usable}},
                             QJsonObject{{"displayName", "Locked"}, {"isLocked", true},
                                         {"emotes", locked}}}}});
}

class Emotes : public DockTest {};

}  // namespace

TEST_F(Emotes, APlatformsEmotesLoadOnceAndLockedOnesStayOut) {
    fake.answer("core_emote_collections",
                collections({emote("Kappa"), emote("KEKW", "7tv")}, {emote("Locked1")}));
    auto dock = open({{"connections", QJsonArray{live("twitch")}}});
    ASSERT_TRUE(eventually([&] { return dock->sendTargets() == QStringList{"twitch"}; }));
    EXPECT_TRUE(dock->usableEmotes().isEmpty());
    dock->usableEmotes();
    ASSERT_TRUE(eventually([&] { return dock->usableEmotes().size() == 2; }));
    EXPECT_EQ(fake.requestsOf("core_emote_collections").size(), 1);
    QStringList codes;
    for (const QJsonValue& e : dock->usableEmotes()) {
        codes.append(e["code"].toString());
    }
    EXPECT_EQ(codes, (QStringList{"Kappa", "KEKW"}));
}

TEST_F(Emotes, InsertingPadsWithSpacesAndRecordsASpan) {
    auto dock = open({});
    QLineEdit* edit = input(*dock);
    struct Case {
        const char* text;
        int at;
        const char* result;
        int cursor;
        int spanStart;
    };
    const Case cases[] = {
        {"ab", 1, "a Kappa b", 8, 2},
        {"a  b", 2, "a Kappa b", 8, 2},
        {"", 0, "Kappa ", 6, 0},
    };
    for (const Case& c : cases) {
        edit->setText(c.text);
        dock->insertEmote(emote("Kappa"), c.at, c.at);
        EXPECT_EQ(edit->text(), c.result) << c.text;
        EXPECT_EQ(edit->cursorPosition(), c.cursor) << c.text;
        ASSERT_FALSE(dock->spans().isEmpty());
        EXPECT_EQ(dock->spans().last()["start"].toInt(), c.spanStart) << c.text;
        EXPECT_EQ(dock->spans().last()["end"].toInt(), c.spanStart + 5) << c.text;
        edit->clear();
    }
    QJsonObject plain = emote("Plain");
    plain["span"] = false;
    dock->insertEmote(plain, 0, 0);
    EXPECT_TRUE(dock->spans().isEmpty());
}

TEST_F(Emotes, SpansFollowEditsBeforeThemAndDropWhenTouched) {
    auto dock = open({});
    QLineEdit* edit = input(*dock);
    edit->setText("hi ");
    dock->insertEmote(emote("Kappa"), 3, 3);
    ASSERT_EQ(dock->spans().size(), 1);
    edit->setText("oh hi Kappa ");
    EXPECT_EQ(dock->spans().first()["start"].toInt(), 6);
    edit->setText("oh hi Kapa ");
    EXPECT_TRUE(dock->spans().isEmpty());
}

TEST_F(Emotes, TabCompletesTheWordAndCyclesThroughCandidates) {
    fake.answer("core_emote_collections", collections({emote("LULW"), emote("LUL"), emote("KEKW")}));
    auto dock = open({{"connections", QJsonArray{live("twitch")}}});
    dock->usableEmotes();
    ASSERT_TRUE(eventually([&] { return dock->usableEmotes().size() == 3; }));
    QLineEdit* edit = input(*dock);
    edit->setFocus();
    QTest::keyClicks(edit, "so lu");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), "so LUL ");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), "so LULW ");
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "so LULW ");
}

TEST_F(Emotes, TheColonPopupOffersMatchesAndReturnTakesOneWithoutSending) {
    fake.answer("core_emote_collections", collections({emote("LULW"), emote("LUL")}));
    auto dock = open({{"connections", QJsonArray{live("twitch")}}});
    dock->usableEmotes();
    ASSERT_TRUE(eventually([&] { return dock->usableEmotes().size() == 2; }));
    QLineEdit* edit = input(*dock);
    edit->setFocus();
    QTest::keyClicks(edit, "x :lu");
    auto* popup = dock->findChild<QListWidget*>("Popup");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->item(0)->text(), "LUL   Twitch");
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(popup->currentRow(), 1);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "x LULW ");
    EXPECT_TRUE(fake.requestsOf("core_chat_send").isEmpty());
}
