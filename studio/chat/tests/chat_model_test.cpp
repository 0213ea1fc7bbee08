// The rows in time order, their edits, deletions and clear points, and the views over them.

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "chat/author_filter.h"
#include "chat/chat_filter.h"
#include "chat/chat_model.h"
#include "testing/scratch_settings.h"

using namespace tandra::chat;

namespace {

QJsonObject row(qint64 eid, double ts, const char* kind = "message", const char* platform = "twitch",
                const char* authorId = "u1") {
    return {{"eid", double(eid)},  {"ts", ts},
            {"kind", kind},        {"platform", platform},
            {"channel", "c"},      {"text", QStringLiteral("row %1").arg(eid)},
            {"author", QJsonObject{{"id", authorId}, {"login", "ann"}, {"display", "Ann"}}}};
}

QList<qint64> eids(const QAbstractItemModel& model) {
    QList<qint64> out;
    for (int i = 0; i < model.rowCount(); ++i) {
        out.append(eventId(model.index(i, 0).data(ChatModel::EventRole).toJsonObject()));
    }
    return out;
}

class Rows : public ::testing::Test {
  protected:
    void SetUp() override {
        tandra::testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
    }
    QTemporaryDir folder;
    ChatModel model;
};

}  // namespace

TEST_F(Rows, NewRowsGoInTimeOrderAfterRowsOfTheSameTimeAndReplaysStayOut) {
    model.addRow(row(1, 100));
    model.addRow(row(2, 300));
    model.addRow(row(3, 100));
    QJsonObject replay = row(4, 50);
    replay["flags"] = QJsonObject{{"replay", true}};
    model.addRow(replay);
    EXPECT_EQ(eids(model), (QList<qint64>{1, 3, 2}));
    EXPECT_EQ(model.rowOf(2), 2);
}

TEST_F(Rows, AtTheCapTheOldestRowsDropInOneBatch) {
    QList<QJsonObject> full;
    for (int i = 1; i <= ChatModel::rowCap; ++i) {
        full.append(row(i, i));
    }
    model.resetRows(full);
    model.addRow(row(ChatModel::rowCap + 1, ChatModel::rowCap + 1));
    EXPECT_EQ(eventId(model.rowAt(0)), ChatModel::capDrop + 1);
    EXPECT_EQ(model.rowOf(ChatModel::rowCap + 1), model.rowCount() - 1);
}

TEST_F(Rows, EditsDeletionsAndReplacementsChangeTheRowInPlace) {
    model.resetRows({row(1, 1), row(2, 2)});
    model.editMessage(2, "new", {});
    EXPECT_EQ(model.rowAt(1)["parts"].toArray().first()["text"].toString(), "new");
    EXPECT_TRUE(model.rowAt(1)["flags"]["edited"].toBool());
    model.markDeleted({1}, "mod");
    EXPECT_EQ(model.rowAt(0)["state"]["t"].toString(), "deleted");
    model.editMessage(99, "none", {});
    QJsonObject replaced = row(2, 2);
    replaced["text"] = "replaced";
    EXPECT_TRUE(model.replaceRow(replaced));
    EXPECT_EQ(model.rowAt(1)["text"].toString(), "replaced");
}

TEST_F(Rows, ClearPointsOnlyRise) {
    QSignalSpy rose(&model, &ChatModel::clearPointsChanged);
    const QJsonObject point{{"platform", "twitch"}, {"channel", "c"}, {"through", 5}};
    model.applyClearPoints({point});
    EXPECT_EQ(rose.size(), 1);
    model.applyClearPoints({QJsonObject{{"platform", "twitch"}, {"channel", "c"}, {"through", 3}}});
    EXPECT_EQ(rose.size(), 1);
    EXPECT_TRUE(model.isCleared(row(5, 0)));
    EXPECT_FALSE(model.isCleared(row(6, 0)));
    EXPECT_FALSE(model.isCleared(row(1, 0, "message", "kick")));
}

TEST_F(Rows, AClearRemovesThatChannelsMessagesButKeepsItsEvents) {
    model.resetRows({row(1, 1), row(2, 2, "follow"), row(3, 3, "message", "kick"), row(4, 4)});
    model.clearChannel("twitch", "c", 0);
    EXPECT_EQ(eids(model), (QList<qint64>{2, 3}));
    EXPECT_TRUE(model.isCleared(row(4, 0)));
}

TEST_F(Rows, FiltersByModePlatformSearchAndShownEvents) {
    model.resetRows({row(1, 1), row(2, 2, "follow"), row(3, 3, "message", "kick"),
                     row(4, 4, "raid")});
    ChatFilter all(0), chats(1), events(2);
    for (ChatFilter* f : {&all, &chats, &events}) {
        f->setSourceModel(&model);
    }
    EXPECT_EQ(eids(chats), (QList<qint64>{1, 3}));
    EXPECT_EQ(eids(events), (QList<qint64>{2, 4}));
    all.setPlatform("kick");
    EXPECT_EQ(eids(all), (QList<qint64>{3}));
    all.setPlatform(QString());
    all.setSearch("  ROW 4 ");
    EXPECT_EQ(eids(all), (QList<qint64>{4}));
    all.setSearch(QString());
    QSettings().setValue(eventShowKey("follow"), false);
    all.invalidate();
    EXPECT_EQ(eids(all), (QList<qint64>{1, 3, 4}));
    model.applyClearPoints({QJsonObject{{"platform", "twitch"}, {"channel", "c"}, {"through", 1}}});
    EXPECT_EQ(eids(all), (QList<qint64>{3, 4}));
}

TEST_F(Rows, AnAuthorsMessagesOnOnePlatform) {
    model.resetRows({row(1, 1), row(2, 2, "follow"), row(3, 3, "message", "kick"),
                     row(4, 4, "message", "twitch", "u2")});
    AuthorFilter author("twitch", "u1");
    author.setSourceModel(&model);
    EXPECT_EQ(eids(author), (QList<qint64>{1}));
}
