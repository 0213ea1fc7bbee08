// Chat theme files: the text export writes, what an import keeps, the size cap, and reading on
// the pool with the answer back on the caller's thread.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

#include "looks/chat_look_keys.h"
#include "looks/chat_theme_file.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

class ChatThemeFiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString write(const QString& name, const QByteArray& text) const {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    QTemporaryDir folder;
};

TEST(ChatLookKeys, ThirtyFiveInTheirOrder) {
    EXPECT_EQ(chatLookKeys().size(), 35);
    EXPECT_EQ(chatLookKeys().first(), "look");
    EXPECT_EQ(chatLookKeys().last(), "alert_text.raid");
    EXPECT_FALSE(chatLookKeys().contains("size"));
}

TEST_F(ChatThemeFiles, AnExportedThemeImportsWithOnlyItsLookKeys) {
    const QJsonObject props{{"weight", QJsonObject{{"t", "float"}, {"v", 700}}},
                            {"size", QJsonObject{{"t", "vec2"}, {"v", QJsonArray{1, 1}}}}};
    const QByteArray text = chatThemeFileText("Bold", props);
    EXPECT_TRUE(text.contains("\"tandra\": \"chat-theme\""));
    EXPECT_TRUE(text.contains("\"version\": 1"));
    const ChatThemeImport read = readChatThemeFile(write("bold.tandrachat", text));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.name, "Bold");
    EXPECT_EQ(read.props, (QJsonObject{{"weight", QJsonObject{{"t", "float"}, {"v", 700}}}}));
}

TEST_F(ChatThemeFiles, ANamelessThemeTakesItsFileName) {
    const ChatThemeImport read =
        readChatThemeFile(write("My look.tandrachat", R"({"tandra": "chat-theme", "version": 7})"));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.name, "My look");
    EXPECT_TRUE(read.props.isEmpty());
}

TEST_F(ChatThemeFiles, OtherFilesAreNoTheme) {
    for (const QByteArray& text : {QByteArray("not json"), QByteArray("[1, 2]"),
                                   QByteArray(R"({"tandra": "chat-themes"})")}) {
        const ChatThemeImport read = readChatThemeFile(write("x.tandrachat", text));
        EXPECT_FALSE(read.ok) << text.toStdString();
        EXPECT_FALSE(read.tooBig);
    }
    EXPECT_FALSE(readChatThemeFile(folder.filePath("missing.tandrachat")).ok);
}

TEST_F(ChatThemeFiles, AFileOverTheCapIsRefusedUnread) {
    QByteArray big = R"({"tandra": "chat-theme", "name": ")";
    big.append(QByteArray(chatThemeFileLimit, 'a'));
    big.append(R"("})");
    const ChatThemeImport read = readChatThemeFile(write("big.tandrachat", big));
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.tooBig);
}

TEST_F(ChatThemeFiles, ReadingLaterAnswersOnTheCallersThread) {
    const QString path = write("late.tandrachat", chatThemeFileText("Late", {}));
    QObject context;
    std::optional<ChatThemeImport> answer;
    QThread* answeredOn = nullptr;
    readChatThemeFileLater(path, &context, [&](const ChatThemeImport& read) {
        answer = read;
        answeredOn = QThread::currentThread();
    });
    ASSERT_TRUE(testing_support::eventually([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->name, "Late");
    EXPECT_EQ(answeredOn, QThread::currentThread());
}

}  // namespace
}  // namespace tandra
