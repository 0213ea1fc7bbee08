// The chat self-checks: which switch is taken, the rows check's measurements over painted rows with
// and without the badge's picture, and the follow check over the core's own chat.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include "chat/selftest/chat_self_test.h"
#include "chat/tests/fake_chat_core.h"
#include "testing/scratch_settings.h"

using namespace tandra::chat;

namespace {

class SelfCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settings_.isValid() && folder_.isValid());
        tandra::testing_support::keepSettingsIn(settings_.path());
    }
    QStringList failures(const QJsonObject& report) const {
        QStringList list;
        for (const QJsonValue& one : report.value("failures").toArray()) {
            list.append(one.toString());
        }
        return list;
    }
    QTemporaryDir settings_;
    QTemporaryDir folder_;
};

TEST_F(SelfCheck, ASwitchTakesTheArgumentAfterIt) {
    const struct {
        QStringList arguments;
        std::optional<QString> folder;
    } cases[] = {
        {{"studio", "--check-chat-rows", "/tmp/rows"}, QString("/tmp/rows")},
        {{"studio", "--check-chat-rows"}, std::nullopt},
        {{"studio", "--check-chat-follow", "/tmp/f"}, std::nullopt},
        {{"studio"}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selfCheckFolder(c.arguments, "--check-chat-rows"), c.folder) << c.arguments.join(' ').toStdString();
    }
    EXPECT_FALSE(runChatSelfCheck({"studio", "--check-chat-follow"}).has_value()) << "the studio starts normally";
}

TEST_F(SelfCheck, TheRowsCheckMeasuresTheBadgeAndTheCards) {
    tandra::chat::testing::FakeChatCore fake;
    // The picture the check writes, as the core's store would hold it once loaded.
    QImage badge(96, 96, QImage::Format_ARGB32);
    badge.fill(QColor(255, 255, 0));
    QPainter(&badge).fillRect(QRect(16, 16, 64, 64), QColor(255, 0, 255));
    fake.picture(QUrl::fromLocalFile(folder_.filePath("check-badge.png")).toString().toUtf8().constData(), badge);
    const QJsonObject report = chatRowsCheck(folder_.path(), fake.entries());
    EXPECT_TRUE(report.value("ok").toBool()) << QJsonDocument(report).toJson().toStdString();
    EXPECT_EQ(report.value("dir").toString(), folder_.path());
    for (const char* file : {"message-12px@1x.png", "message-21px@1.25x.png", "announcement-orbisk-17px@1.5x.png",
                             "announcement-twitch-14px@2x.png"}) {
        EXPECT_FALSE(QImage(folder_.filePath(file)).isNull()) << file;
    }
}

TEST_F(SelfCheck, WithoutTheBadgesPictureEveryMessageFailsAndTheCardsStillPass) {
    const QJsonObject report = chatRowsCheck(folder_.path(), ChatCoreEntries());
    EXPECT_FALSE(report.value("ok").toBool());
    const QStringList found = failures(report);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first(), "the check's badge picture never loaded");
    for (const QString& failure : found.mid(1)) {
        EXPECT_TRUE(failure.endsWith(": no badge drawn")) << failure.toStdString();
    }
    EXPECT_TRUE(found.contains("21px@2x: no badge drawn"));
}

TEST_F(SelfCheck, TheFollowCheckPassesOverTheCoresOwnChat) {
    const ChatCoreEntries core = ChatCoreEntries::fromProcess();
    ASSERT_NE(core.inject, nullptr) << "the core takes chat lines";
    const QJsonObject report = chatFollowCheck(folder_.path(), core);
    EXPECT_TRUE(report.value("ok").toBool()) << QJsonDocument(report).toJson().toStdString();
    QStringList names;
    for (const QJsonValue& scenario : report.value("scenarios").toArray()) {
        names.append(scenario.toObject().value("name").toString());
    }
    EXPECT_EQ(names, QStringList({"new rows only", "pictures arrive after their rows", "a row grows after it came in",
                                  "bars appear above the chat", "the panel gets narrower",
                                  "a reader who scrolled up keeps their place", "scrolled back down, it follows again",
                                  "the pill brings it back to following"}));
}

}  // namespace
