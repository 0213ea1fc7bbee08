// The theme list: headers read from theme files, the user's folder listed after the built-in
// theme, and the files left out with the reason told.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "theme/theme_list.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

TEST(ThemeHeader, TheFormatAndTheIdDecideWhetherAFileIsATheme) {
    struct Case {
        const char* text;
        bool ok;
        const char* id;    // as read, when it got that far
        const char* error;
    };
    const Case cases[] = {
        {R"({"format":"tandra-theme/1","id":"  my-theme  "})", true, "my-theme", ""},
        {R"({"format":"tandra-theme/1","id":"ends-"})", true, "ends-", ""},
        {R"({"format":"tandra-theme/2","id":"a"})", false, "", "t: \"format\" must be \"tandra-theme/1\""},
        {R"({"format":"Tandra-Theme/1","id":"a"})", false, "", "t: \"format\" must be \"tandra-theme/1\""},
        {R"({"id":"a"})", false, "", "t: \"format\" must be \"tandra-theme/1\""},
        {R"({"format":"tandra-theme/1","id":"My"})", false, "My",
         "t: \"id\" must be lowercase letters, digits and dashes"},
        {R"({"format":"tandra-theme/1","id":"-a"})", false, "-a",
         "t: \"id\" must be lowercase letters, digits and dashes"},
        {R"({"format":"tandra-theme/1","id":"a_b"})", false, "a_b",
         "t: \"id\" must be lowercase letters, digits and dashes"},
        {R"({"format":"tandra-theme/1","id":"   "})", false, "",
         "t: \"id\" must be lowercase letters, digits and dashes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ThemeSummary header;
        QString error;
        EXPECT_EQ(parseThemeHeader(c.text, "t", header, error), c.ok);
        EXPECT_EQ(header.id, QString::fromUtf8(c.id));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
    const QString id64(64, QLatin1Char('a'));
    ThemeSummary header;
    QString error;
    EXPECT_TRUE(parseThemeHeader(R"({"format":"tandra-theme/1","id":")" + id64.toUtf8() + "\"}", "t",
                                 header, error));
    EXPECT_FALSE(parseThemeHeader(R"({"format":"tandra-theme/1","id":")" + id64.toUtf8() + "a\"}", "t",
                                  header, error));

    // Defaults: the name is the id, the look is dark, a switch written as text is off.
    ThemeSummary plain;
    ASSERT_TRUE(parseThemeHeader(
        R"({"format":"tandra-theme/1","id":"x","appearance":"Light","followSystemAccent":"true"})",
        "x.json", plain, error));
    EXPECT_EQ(plain.name, QStringLiteral("x"));
    EXPECT_EQ(plain.appearance, QStringLiteral("Light"));
    EXPECT_FALSE(plain.followSystemAccent);
    EXPECT_EQ(plain.path, QStringLiteral("x.json"));
    EXPECT_FALSE(parseThemeHeader("[1]", "t", plain, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("t: not valid JSON (")));
}

class ThemeFolder : public testing::Test {
protected:
    void put(const QString& name, const QByteArray& text) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QByteArray theme(const char* id) {
        return QByteArray(R"({"format":"tandra-theme/1","id":")") + id + "\"}";
    }
    static QStringList ids(const QList<ThemeSummary>& themes) {
        QStringList out;
        for (const ThemeSummary& theme : themes) {
            out.append(theme.id);
        }
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(ThemeFolder, UserThemesFollowTheBuiltInOneAndTheFirstOfAnIdWins) {
    put("b.json", theme("night"));
    put("a.json", theme("dawn"));
    put("c.json", theme("studio-dark"));   // the built-in theme's id
    put("folder/theme.json", theme("dawn"));  // after the files
    put("own/theme.json", theme("own"));
    put(".git/theme.json", theme("hidden"));
    put("empty/other.json", theme("never"));
    put("broken.json", "");
    put("dropped.tandratheme", "zip");
    ThemeSummary builtIn;
    builtIn.id = QStringLiteral("studio-dark");
    builtIn.builtIn = true;
    QStringList errors;
    const QList<ThemeSummary> themes = listThemes({builtIn}, dir.path(), errors);
    EXPECT_EQ(ids(themes), (QStringList{"studio-dark", "dawn", "night", "own"}));
    EXPECT_TRUE(themes[0].builtIn);
    EXPECT_FALSE(themes[1].builtIn);
    EXPECT_EQ(themes[1].path, dir.filePath("a.json"));
    EXPECT_EQ(errors, (QStringList{
                          dir.filePath("broken.json") + " is empty",
                          dir.filePath("c.json") + ": id \"studio-dark\" is already used by another theme",
                          dir.filePath("folder/theme.json") + ": id \"dawn\" is already used by another theme",
                      }));
}

TEST_F(ThemeFolder, ARescanListsWhatTheUsersFolderHoldsNow) {
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    ThemeManager& manager = ThemeManager::instance();
    QSignalSpy told(&manager, &ThemeManager::themeError);
    QSignalSpy changed(&manager, &ThemeManager::availableChanged);
    manager.rescan();
    EXPECT_EQ(ids(manager.themes()), (QStringList{"studio-dark", "studio-light"}));
    const QString folder = ThemeManager::userThemesDir();
    ASSERT_TRUE(folder.startsWith(dir.path()));
    put(QDir(dir.path()).relativeFilePath(folder + "/sunset.json"), theme("sunset"));
    put(QDir(dir.path()).relativeFilePath(folder + "/bad.json"), "{");
    manager.rescan();
    EXPECT_EQ(ids(manager.themes()), (QStringList{"studio-dark", "studio-light", "sunset"}));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0][0].toString().startsWith(folder + "/bad.json: not valid JSON"));
    EXPECT_FALSE(changed.isEmpty());
    if (before.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", before);
    }
}

}  // namespace
}  // namespace tandra
