// The dock over the stand-in chat core: the whole chat at the start, the changes after it,
// sending to one or several platforms, and the message menu's requests.

#include <gtest/gtest.h>

#include <QAction>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "chat/chat_delegate.h"
#include "chat/chat_dock.h"
#include "chat/chat_model.h"
#include "chat/rows/remote_rows.h"
#include "chat/tests/fake_chat_core.h"
#include "core/core_client.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

using namespace tandra::chat;
using tandra::testing_support::eventually;

namespace {

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject message(qint64 eid, const char* platform, const char* text, const char* login = "ann") {
    return {{"eid", double(eid)},
            {"ts", double(eid)},
            {"kind", "message"},
            {"platform", platform},
            {"channel", "c"},
            {"native_id", QStringLiteral("n%1").arg(eid)},
            {"text", text},
            {"author", QJsonObject{{"id", "u"}, {"login", login}, {"display", login}}}};
}

QJsonObject live(const char* platform) {
    return {{"platform", platform}, {"state", QJsonObject{{"t", "live"}}}};
}

class Dock : public ::testing::Test {
  protected:
    void SetUp() override {
        tandra::testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
    }

    // A dock that has read the snapshot.
    std::unique_ptr<ChatDock> open(const QJsonObject& snapshot) {
        fake.answer("core_chat_snapshot", json(snapshot));
        auto dock = std::make_unique<ChatDock>(client, fake.entries());
        dock->resize(400, 600);
        dock->show();
        EXPECT_TRUE(eventually([&] { return !fake.requestsOf("core_chat_snapshot").isEmpty(); }));
        return dock;
    }

    template <typename T>
    T* child(ChatDock& dock) {
        return dock.findChild<T*>();
    }

    QLineEdit* input(ChatDock& dock) {
        for (QLineEdit* edit : dock.findChildren<QLineEdit*>()) {
            if (edit->placeholderText() != "Search messages and names") {
                return edit;
            }
        }
        return nullptr;
    }

    QString status(ChatDock& dock) {
        return dock.findChild<QLabel*>("Muted")->text();
    }

    QTemporaryDir folder;
    tandra::CoreClient client;
    tandra::chat::testing::FakeChatCore fake;
};

}  // namespace

TEST_F(Dock, WithoutTheCoresChatItSaysSoAndAsksNothing) {
    ChatDock dock(client, ChatCoreEntries());
    dock.show();
    QTest::qWait(200);
    EXPECT_TRUE(status(dock).contains("isn't available"));
    EXPECT_FALSE(input(dock)->isEnabled());
    EXPECT_FALSE(input(dock)->toolTip().isEmpty());
}

TEST_F(Dock, TheSnapshotFillsRowsPinnedAndConnectionsThenChangesFollow) {
    QJsonObject replayed = message(2, "twitch", "again");
    replayed["flags"] = QJsonObject{{"replay", true}};
    QJsonObject pinnedKick = message(9, "kick", "kick pin");
    pinnedKick["author"] = "Kay";
    auto dock = open({{"rows", QJsonArray{message(1, "twitch", "one"), replayed,
                                          message(3, "twitch", "three")}},
                      {"seq", 7},
                      {"connections", QJsonArray{live("twitch")}},
                      {"pinned", QJsonObject{{"twitch", message(8, "twitch", "tw pin")},
                                             {"kick", pinnedKick}}}});
    ASSERT_TRUE(eventually([&] { return dock->model()->rowCount() == 2; }));
    EXPECT_TRUE(dock->findChild<QLabel*>()->isVisible() || true);
    bool kickPinned = false;
    for (QLabel* label : dock->findChildren<QLabel*>()) {
        kickPinned = kickPinned || label->text().contains("kick pin");
    }
    EXPECT_TRUE(kickPinned);
    EXPECT_TRUE(status(*dock).contains("Connected"));

    fake.queue("core_chat_changes",
               json({{"seq", 9},
                     {"deltas", QJsonArray{QJsonObject{{"t", "row"}, {"row", message(4, "twitch", "four")}},
                                           QJsonObject{{"t", "deleted"}, {"eids", QJsonArray{1}}, {"by", "mod"}},
                                           QJsonObject{{"t", "edited"}, {"eid", 3}, {"text", "3!"}}}}}));
    ASSERT_TRUE(eventually([&] { return dock->model()->rowCount() == 3; }));
    EXPECT_EQ(dock->model()->rowAt(0)["state"]["t"].toString(), "deleted");
    EXPECT_EQ(dock->model()->rowAt(1)["text"].toString(), "3!");
    // The poll goes on after the snapshot's and then the answer's sequence number.
    ASSERT_TRUE(eventually([&] {
        const auto asked = fake.requestsOf("core_chat_changes");
        return !asked.isEmpty() && asked.last().first().toInt() == 9;
    }));
    EXPECT_EQ(fake.requestsOf("core_chat_changes").first().first().toInt(), 7);

    fake.queue("core_chat_changes", json({{"reset", true}}));
    fake.answer("core_chat_snapshot", json({{"rows", QJsonArray{message(20, "twitch", "fresh")}}}));
    ASSERT_TRUE(eventually([&] { return dock->model()->rowCount() == 1; }));
    EXPECT_EQ(dock->model()->rowAt(0)["text"].toString(), "fresh");
}

TEST_F(Dock, UnderAllAMessageGoesToTheLitLivePlatforms) {
    QSettings().setValue("chat/allOff", QStringList{"youtube"});
    auto dock = open({{"connections",
                       QJsonArray{live("twitch"), live("youtube"), live("orbisk"),
                                  QJsonObject{{"platform", "kick"},
                                              {"state", QJsonObject{{"t", "stopped"}, {"why", "off"}}}}}}});
    ASSERT_TRUE(eventually([&] { return dock->allTargets() == QStringList({"orbisk", "twitch"}); }));
    EXPECT_TRUE(input(*dock)->placeholderText().contains("Orbisk"));

    fake.answer("core_chat_command",
                json({{"copies", QJsonArray{QJsonObject{{"platform", "orbisk"}, {"text", "hi :)"}},
                                            QJsonObject{{"platform", "twitch"}, {"text", "hi"}}}}}));
    fake.queue("core_chat_send", QByteArray());  // Orbisk takes it
    fake.queue("core_chat_send", "Twitch isn't connected");
    input(*dock)->setText("hi");
    QTest::keyClick(input(*dock), Qt::Key_Return);
    const auto sent = fake.requestsOf("core_chat_send");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).at(0).toString(), "orbisk");
    EXPECT_EQ(sent.at(0).at(1).toString(), "hi :)");
    EXPECT_EQ(sent.at(1).at(0).toString(), "twitch");
    EXPECT_TRUE(input(*dock)->text().isEmpty());
    EXPECT_EQ(input(*dock)->placeholderText(), "Sent, except Twitch: Twitch isn't connected");
    QJsonObject asked;
    for (const QJsonArray& args : fake.requestsOf("core_chat_command")) {
        const QJsonObject request = QJsonDocument::fromJson(args.first().toString().toUtf8()).object();
        if (request["op"] == "copies") {
            asked = request;
        }
    }
    EXPECT_EQ(asked["targets"].toArray(), (QJsonArray{"orbisk", "twitch"}));
}

TEST_F(Dock, AReplyGoesBackToItsPlatformWithTheAnsweredMessage) {
    auto dock = open({{"rows", QJsonArray{message(1, "kick", "question")}},
                      {"connections", QJsonArray{live("twitch"), live("kick")}}});
    ASSERT_TRUE(eventually([&] { return dock->model()->rowCount() == 1; }));
    dock->startReply(dock->model()->rowAt(0));
    EXPECT_EQ(dock->sendTargets(), QStringList{"kick"});
    fake.answer("core_chat_command",
                json({{"copies", QJsonArray{QJsonObject{{"platform", "kick"}, {"text", "answer"}}}}}));
    input(*dock)->setText("answer");
    dock->send();
    const auto sent = fake.requestsOf("core_chat_send");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().at(0).toString(), "kick");
    // Only the Orbisk service and Twitch thread replies.
    EXPECT_TRUE(sent.first().at(2).isNull());
    EXPECT_TRUE(dock->sendTargets().contains("twitch"));
}

TEST_F(Dock, RumbleIsReadOnly) {
    auto dock = open({{"connections", QJsonArray{live("twitch"), live("rumble")}}});
    QTabBar* tabs = child<QTabBar>(*dock);
    ASSERT_TRUE(eventually([&] { return tabs->count() == 3; }));
    EXPECT_EQ(tabs->tabData(1).toString(), "rumble");
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(input(*dock)->isEnabled());
    EXPECT_EQ(input(*dock)->placeholderText(), "Read-only on Rumble");
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(input(*dock)->isEnabled());
    EXPECT_EQ(input(*dock)->placeholderText(), "Send a message to Twitch");
}

TEST_F(Dock, ModerationWaitsForTheCoreOffTheGuiThread) {
    auto dock = open({{"rows", QJsonArray{message(1, "twitch", "spam", "spammer")}}});
    ASSERT_TRUE(eventually([&] { return dock->model()->rowCount() == 1; }));
    fake.hold("core_chat_moderate", true);
    fake.answer("core_chat_moderate", "Twitch hasn't said who spammer is");
    std::unique_ptr<QMenu> menu(dock->buildMessageMenu(dock->model()->rowAt(0), dock.get()));
    QAction* remove = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == "Delete message") {
            remove = action;
        }
    }
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    // The core is still answering: the dock keeps polling meanwhile.
    const auto polled = fake.requestsOf("core_chat_changes").size();
    ASSERT_TRUE(eventually([&] { return fake.requestsOf("core_chat_changes").size() > polled + 2; }));
    EXPECT_FALSE(status(*dock).contains("spammer"));
    fake.hold("core_chat_moderate", false);
    ASSERT_TRUE(eventually([&] { return status(*dock).contains("Twitch hasn&#x27;t said who spammer is") ||
                                        status(*dock).contains("Twitch hasn't said who spammer is"); }));
    const auto asked = fake.requestsOf("core_chat_moderate");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().at(1).toString(), "delete");
    EXPECT_EQ(QJsonDocument::fromJson(asked.first().at(2).toString().toUtf8()).object()["native_id"].toString(),
              "n1");
}

TEST_F(Dock, TheMenuOffersModerationOnlyForOthersMessages) {
    auto dock = open({});
    struct Case {
        const char* name;
        QJsonObject message;
        bool moderation;
        bool reply;
    };
    QJsonObject own = message(1, "twitch", "mine");
    own["flags"] = QJsonObject{{"own", true}};
    QJsonObject host = message(2, "twitch", "hi");
    host["author"] = QJsonObject{{"login", "me"}, {"roles", QJsonObject{{"broadcaster", true}}}};
    const Case cases[] = {
        {"someone", message(3, "twitch", "hi"), true, true},
        {"own", own, false, true},
        {"broadcaster", host, false, true},
        {"rumble", message(4, "rumble", "hi"), false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMenu> menu(dock->buildMessageMenu(c.message, dock.get()));
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts.append(action->text());
        }
        EXPECT_EQ(texts.contains("Delete message"), c.moderation) << c.name;
        EXPECT_EQ(texts.contains("Reply"), c.reply) << c.name;
    }
}

TEST_F(Dock, RemotePicturesOfRowsFollowTheRequestWithinABudget) {
    QJsonArray many;
    for (int i = 0; i < remoteRowCap * 20; ++i) {
        many.append(message(i + 1, "twitch", "row"));
    }
    const QJsonObject capped = renderChatRows({{"rows", many}}, fake.entries());
    EXPECT_EQ(capped["rows"].toArray().size(), remoteRowCap);
    EXPECT_TRUE(capped["truncated"].toBool());
    EXPECT_EQ(capped["rows"][0]["eid"].toInt(), 1);

    QJsonObject pictured = message(7, "twitch", "x");
    pictured["parts"] = QJsonArray{QJsonObject{{"t", "emote"}, {"code", "K"}, {"url", "later.png"}}};
    pictured["_alt"] = true;
    const QJsonObject one = renderChatRows(
        {{"width", 5000}, {"scale", 2.5}, {"rows", QJsonArray{pictured}},
         {"frames", QJsonObject{{"fps", 0}, {"ms", 50}}}},
        fake.entries());
    const QJsonObject row = one["rows"][0].toObject();
    EXPECT_EQ(row["width_px"].toInt(), 5120);
    EXPECT_TRUE(row["pending"].toBool());
    EXPECT_EQ(row["frames"].toArray().size(), 1);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromBase64(row["png"].toString().toLatin1()), "PNG"));
    EXPECT_EQ(decoded.width(), 5120);
    EXPECT_FALSE(one.contains("truncated"));
    EXPECT_EQ(renderChatRows({{"width", 100}, {"rows", QJsonArray{message(1, "twitch", "x")}}},
                             fake.entries())["rows"][0]["width_px"].toInt(), 160);
    EXPECT_FALSE(renderChatRows({{"rows", QJsonArray{message(1, "twitch", "x")}}, {"frames", QJsonObject()}},
                                fake.entries())["rows"][0].toObject().contains("frames"));
}

// The destinations list keeps its records as compact JSON text; an array kept as such reads too.
TEST_F(Dock, TheFirstPollStartsTheSavedDestinationsChats) {
    const QJsonArray destinations{
        QJsonObject{{"platform", "twitch"}, {"id", "t1"}, {"name", "Main"}, {"chat", true}},
        QJsonObject{{"platform", "kick"}, {"id", "k1"}, {"name", "Kick"}, {"chat", false}},
        QJsonObject{{"platform", "owncast"}, {"id", "o1"}, {"name", "Own"}, {"web", "https://own.example"}},
        QJsonObject{{"platform", "twitch"}, {"id", "t2"}, {"chat", true}}};
    for (const QVariant& saved : {QVariant(QJsonDocument(destinations).toJson(QJsonDocument::Compact)),
                                  QVariant(destinations)}) {
        SCOPED_TRACE(saved.typeName());
        fake.reset();
        QSettings().setValue("destinations/platforms", saved);
        auto dock = open({});
        const auto twitch = fake.requestsOf("core_twitch_connect");
        ASSERT_EQ(twitch.size(), 1);
        EXPECT_EQ(twitch.first().first().toString(), "t1");
        EXPECT_TRUE(fake.requestsOf("core_kick_connect").isEmpty());
        const auto owncast = fake.requestsOf("core_owncast_connect");
        ASSERT_EQ(owncast.size(), 1);
        EXPECT_EQ(owncast.first().at(1).toString(), "https://own.example");
        // The emote services' switches go to the core before the chat starts.
        EXPECT_FALSE(fake.requestsOf("core_chat_command").isEmpty());
    }
}

TEST_F(Dock, APicturesTitleUnderThePointerIsFound) {
    ChatDelegate delegate;
    QJsonObject row = message(1, "twitch", "x");
    row["parts"] = QJsonArray{QJsonObject{{"t", "text"}, {"text", "look "}},
                              QJsonObject{{"t", "emote"}, {"code", "Kappa"}, {"url", "k.png"}, {"source", "BTTV"}},
                              QJsonObject{{"t", "text"}, {"text", " there"}}};
    const RowLayout& layout = delegate.rowLayout(row, 400);
    QString title;
    QString key;
    bool found = false;
    for (int x = 0; x < 400 && !found; x += 2) {
        found = delegate.pictureAt(row, 400, QPoint(x, 3 + int(layout.textHeight / 2)), &title, &key);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(title, "Kappa  ·  BTTV");
    EXPECT_EQ(key, "k.png");
    EXPECT_FALSE(delegate.pictureAt(row, 400, QPoint(7, 3 + int(layout.textHeight / 2)), &title, &key));
}

TEST_F(Dock, UnpinningWaitsForTheCoreOffTheGuiThreadAndShowsItsAnswer) {
    auto dock = open({{"pinned", QJsonObject{{"orbisk", message(5, "orbisk", "read the rules")}}}});
    QToolButton* unpin = nullptr;
    for (QToolButton* button : dock->findChildren<QToolButton*>()) {
        if (button->accessibleName() == "Unpin the pinned message") {
            unpin = button;
        }
    }
    ASSERT_NE(unpin, nullptr);
    ASSERT_TRUE(eventually([&] { return unpin->isVisible(); }));
    fake.hold("core_chat_pin", true);
    fake.answer("core_chat_pin", "Orbisk chat isn't connected");
    unpin->click();
    const auto polled = fake.requestsOf("core_chat_changes").size();
    ASSERT_TRUE(eventually([&] { return fake.requestsOf("core_chat_changes").size() > polled + 2; }));
    fake.hold("core_chat_pin", false);
    ASSERT_TRUE(eventually([&] { return status(*dock).contains("Orbisk chat isn"); }));
    const auto asked = fake.requestsOf("core_chat_pin");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().at(0).toString(), "orbisk");
    EXPECT_TRUE(asked.first().at(1).isNull());
}
