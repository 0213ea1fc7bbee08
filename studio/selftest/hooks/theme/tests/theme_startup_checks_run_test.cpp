// Start-up's theme checks in the real program under an X server the test starts: the picture of
// the theme in effect (the one "--theme" names, too) in that theme's own colours, and the built-in
// themes compared with folders of theme files made from the program's own.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "selftest/tests/studio_run.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/theme_loader.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

Theme builtIn(const QString& id) {
    QHash<QString, QString> paths;
    for (const ThemeSummary& header : builtInThemes()) {
        paths.insert(header.id, header.path);
    }
    const ThemeLoadResult loaded = ThemeLoader(paths).load(id);
    EXPECT_TRUE(loaded.ok) << id.toStdString();
    return loaded.theme;
}

TEST(ThemeStartupChecks, TheIconIsPaintedInTheColoursOfTheThemeInEffect) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const struct {
        QStringList arguments;
        QString theme;
    } cases[] = {{{}, "studio-dark"}, {{"--theme", "studio-light"}, "studio-light"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme.toStdString());
        const QString path = studio.scratch(c.theme + "-icon.png");
        const StudioEnded ended = studio.run(c.arguments + QStringList{"--theme-icon", path});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("theme-icon: " + path + " written for " + c.theme)) << ended.output.toStdString();
        const QImage icon(path);
        ASSERT_EQ(icon.size(), QSize(256, 256));
        const Theme theme = builtIn(c.theme);
        EXPECT_EQ(icon.pixelColor(24, 128), theme.color("color.window"));
        // The edge: the outline (which may be translucent) over the window's colour.
        const QColor window = theme.color("color.window");
        const QColor border = theme.color("color.border.strong");
        const QColor edge = icon.pixelColor(8, 128);
        const double a = border.alphaF();
        EXPECT_NEAR(edge.red(), border.red() * a + window.red() * (1 - a), 2);
        EXPECT_NEAR(edge.green(), border.green() * a + window.green() * (1 - a), 2);
        EXPECT_NEAR(edge.blue(), border.blue() * a + window.blue() * (1 - a), 2);
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);
    }
    const QString nowhere = studio.scratch("no-such-folder/icon.png");
    const StudioEnded refused = studio.run({"--theme-icon", nowhere});
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 1) << refused.output.toStdString();
    EXPECT_TRUE(refused.output.contains("theme-icon: couldn't write " + nowhere)) << refused.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// The program's own theme files copied into `folder`, the dark one's accent set to `accent`
// when it is given.
void copyBuiltIns(const QString& folder, const QString& accent) {
    QDir().mkpath(folder);
    for (const ThemeSummary& header : builtInThemes()) {
        QFile shipped(header.path);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QJsonObject document = QJsonDocument::fromJson(shipped.readAll()).object();
        if (!accent.isEmpty() && header.id == "studio-dark") {
            QJsonObject tokens = document.value("tokens").toObject();
            tokens.insert("color.accent", accent);
            document.insert("tokens", tokens);
        }
        QFile copy(QDir(folder).filePath(header.id + ".json"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(QJsonDocument(document).toJson());
    }
}

TEST(ThemeStartupChecks, TheBuiltInThemesAreComparedWithAFolderOfThemeFiles) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const struct {
        const char* folder;
        QString accent;
        int code;
        QString line;
    } cases[] = {
        {"same", {}, 0, "check-builtin-themes: ok"},
        {"changed", "#123456", 1, "check-builtin-themes: FAIL "},
        {"empty", {}, 1, "studio-dark.json: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = studio.scratch(c.folder);
        if (QString(c.folder) != "empty") {
            copyBuiltIns(folder, c.accent);
        }
        const StudioEnded ended = studio.run({"--check-builtin-themes", folder});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(c.line)) << ended.output.toStdString();
    }
}

// A theme file drawn as its preview: the program's dark theme under another id and accent is
// pictured at 1280 x 800; a file whose theme won't load ends with 19 and says why, a file that
// can't be read with 18, a picture that can't be written with 3.
TEST(ThemeStartupChecks, AThemeFileIsDrawnAsItsPreview) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("themes");
    copyBuiltIns(folder, "#d04010");
    QFile dark(QDir(folder).filePath("studio-dark.json"));
    ASSERT_TRUE(dark.open(QIODevice::ReadOnly));
    QJsonObject document = QJsonDocument::fromJson(dark.readAll()).object();
    document.insert("id", "ember");
    const QString ember = studio.scratch("ember.json");
    QFile made(ember);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write(QJsonDocument(document).toJson());
    made.close();
    const QString broken = studio.scratch("broken.json");
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{\"id\": \"broken\", \"tokens\": 7");
    bad.close();
    const QString picture = studio.scratch("ember.png");
    const struct {
        const char* name;
        QStringList arguments;
        int code;
        QString line;
    } cases[] = {
        {"drawn", {"--render-theme-preview", ember, "--snapshot", picture}, 0, "render-theme-preview: ember ok 1280x800"},
        {"not written", {"--render-theme-preview", ember, "--snapshot", studio.scratch("none/ember.png")}, 3,
         "render-theme-preview: ember FAIL 1280x800"},
        {"won't load", {"--render-theme-preview", broken, "--snapshot", picture}, 19, "render-theme-preview: "},
        {"can't be read", {"--render-theme-preview", studio.scratch("missing.json")}, 18, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StudioEnded ended = studio.run(c.arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(c.line)) << ended.output.toStdString();
        if (c.code == 0) {
            const QImage drawn(picture);
            EXPECT_EQ(drawn.size(), QSize(1280, 800));
        }
    }
}

}  // namespace
}  // namespace tandra::selftest
