// The user's chat themes in the settings store: a damaged value reads as no themes, a theme saved
// again under its name moves to the end with its new look, and deleting takes only that name.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include "looks/chat_theme_store.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

class ChatThemeStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        QCoreApplication::setOrganizationName(QStringLiteral("Dunmere"));
    }
    void TearDown() override { QCoreApplication::setOrganizationName(QString()); }
    QTemporaryDir folder;
};

TEST_F(ChatThemeStore, ADamagedValueReadsAsNoThemes) {
    for (const QByteArray& damaged : {QByteArray("{\"name\": 1}"), QByteArray("[1, 2"),
                                      QByteArray("")}) {
        QSettings().setValue("chat/themes", damaged);
        EXPECT_TRUE(loadChatThemes().isEmpty()) << damaged.toStdString();
    }
}

TEST_F(ChatThemeStore, ANameIsKeptOnceAtTheEnd) {
    const QJsonObject bold{{"weight", QJsonObject{{"t", "float"}, {"v", 800}}}};
    QJsonArray themes = withChatTheme({}, "Mine", {});
    themes = withChatTheme(themes, "Other", {});
    themes = withChatTheme(themes, "Mine", bold);
    ASSERT_TRUE(saveChatThemes(themes));
    EXPECT_EQ(loadChatThemes(),
              (QJsonArray{QJsonObject{{"name", "Other"}, {"props", QJsonObject{}}},
                          QJsonObject{{"name", "Mine"}, {"props", bold}}}));
    EXPECT_EQ(withoutChatTheme(loadChatThemes(), "mine"), loadChatThemes());
    EXPECT_EQ(withoutChatTheme(loadChatThemes(), "Mine"),
              (QJsonArray{QJsonObject{{"name", "Other"}, {"props", QJsonObject{}}}}));
}

}  // namespace
}  // namespace tandra
