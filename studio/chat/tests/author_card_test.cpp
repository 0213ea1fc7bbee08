// The author card: who the author is, their messages of this stream, and moderation on the
// streamer's own channel only.

#include <QDialog>
#include <QJsonArray>
#include <QPushButton>

#include "chat/author_card.h"
#include "chat/chat_model.h"
#include "chat/tests/dock_fixture.h"

using namespace tandra::chat;
using namespace tandra::chat::testing;
using tandra::testing_support::eventually;

namespace {

QJsonObject said(qint64 eid, const char* platform, QJsonObject author, double ts) {
    return {{"eid", double(eid)}, {"ts", ts}, {"kind", "message"}, {"platform", platform},
            {"text", "hi"}, {"author", author}};
}

QStringList buttons(QDialog* card) {
    QStringList texts;
    for (QPushButton* b : card->findChildren<QPushButton*>()) {
        texts.append(b->text());
    }
    return texts;
}

class Card : public DockTest {};

}  // namespace

TEST_F(Card, ShowsTheAuthorAndTheirMessagesOfThisStream) {
    const QJsonObject bo{{"id", "7"}, {"login", "bo"}, {"pronouns", "they/them"},
                         {"roles", QJsonObject{{"moderator", true}, {"subscriber", true}}}};
    const double first = QDateTime(QDate(2026, 1, 2), QTime(14, 5)).toMSecsSinceEpoch();
    auto dock = open({{"rows", QJsonArray{said(1, "twitch", bo, first), said(2, "kick", bo, first + 1),
                                          said(3, "twitch", bo, first + 2)}}});
    ASSERT_TRUE(eventually([&] { return dock->model()->rowCount() == 3; }));
    QDialog* card = openAuthorCard(dock.get(), dock->model()->rowAt(0));
    EXPECT_EQ(card->windowTitle(), "bo");
    EXPECT_EQ(card->findChild<QLabel*>("Muted")->text(),
              "they/them · <span style='color:#9146ff'>●</span> Twitch · Moderator · Subscriber");
    EXPECT_EQ(card->findChild<QLabel*>("AuthorCount")->text(),
              "2 messages this stream, the first at 2:05 PM");
    EXPECT_EQ(buttons(card), QStringList{"Copy name"});
    card->close();
}

TEST_F(Card, OnlyOthersOnTheOrbiskChannelCanBeModeratedFromIt) {
    auto dock = open({});
    struct Case {
        QJsonObject row;
        bool moderation;
    };
    const QJsonObject viewer{{"id", "1"}, {"login", "viewer"}};
    QJsonObject own = said(2, "orbisk", viewer, 0);
    own["flags"] = QJsonObject{{"own", true}};
    const Case cases[] = {
        {said(1, "orbisk", viewer, 0), true},
        {own, false},
        {said(3, "orbisk", QJsonObject{{"id", "2"}, {"login", "me"},
                                      {"roles", QJsonObject{{"broadcaster", true}}}}, 0), false},
        {said(4, "twitch", viewer, 0), false},
    };
    for (const Case& c : cases) {
        QDialog* card = openAuthorCard(dock.get(), c.row);
        EXPECT_EQ(buttons(card).contains("Time out 10 min"), c.moderation);
        if (c.moderation) {
            for (QPushButton* b : card->findChildren<QPushButton*>()) {
                if (b->text() == "Time out 10 min") {
                    b->click();
                }
            }
            ASSERT_TRUE(eventually([&] { return !fake.requestsOf("core_chat_moderate").isEmpty(); }));
            const QJsonArray args = fake.requestsOf("core_chat_moderate").first();
            EXPECT_EQ(args.at(0).toString(), "orbisk");
            EXPECT_EQ(args.at(1).toString(), "timeout");
            EXPECT_EQ(QJsonDocument::fromJson(args.at(2).toString().toUtf8()).object(),
                      (QJsonObject{{"login", "viewer"}, {"seconds", 600}}));
        }
        card->close();
    }
}
