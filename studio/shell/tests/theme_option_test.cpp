// "--theme <id>" chooses the look of a launch; a theme that won't apply ends the launch with 2 and
// says why in the log. "--install-theme <bundle>" installs a bundle the core wrote into the themes
// folder and ends the launch: 0 when it is in, 1 with the reason when it isn't.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "ffi/tandra_core.h"

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

struct ThemeLaunch {
    bool finished = false;
    int code = -1;
    QString errors;
};

ThemeLaunch launchWithTheme(const QStringList& arguments, const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Only looked at; the offscreen platform draws. No server runs on it (the tests' own X servers
    // take the lowest free numbers, and a launch that reached one died with it).
    env.insert("DISPLAY", ":7357");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("TANDRA_SETTINGS_DIR", home.filePath("settings"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TANDRA_STUDIO_PROGRAM), arguments);
    ThemeLaunch ended;
    if (!program.waitForStarted(testing_support::hangLimitMs) ||
        !program.waitForFinished(2 * testing_support::hangLimitMs)) {
        program.kill();
        program.waitForFinished(testing_support::hangLimitMs);
        return ended;
    }
    ended.finished = program.exitStatus() == QProcess::NormalExit;
    ended.code = program.exitCode();
    ended.errors = QString::fromUtf8(program.readAllStandardError() + program.readAllStandardOutput());
    return ended;
}

TEST(ThemeOption, AThemeThatWontApplyEndsTheLaunchWithTwo) {
    const struct {
        QStringList arguments;
        const char* said;
    } cases[] = {
        {{"--theme", "no-such-theme"}, "theme: Couldn't apply theme \"no-such-theme\":\nno theme with id \"no-such-theme\""},
        {{"--theme"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const ThemeLaunch ended = launchWithTheme(c.arguments, home);
        ASSERT_TRUE(ended.finished) << ended.errors.toStdString();
        EXPECT_EQ(ended.code, 2) << ended.errors.toStdString();
        if (c.said != nullptr) {
            EXPECT_TRUE(ended.errors.contains(QString::fromUtf8(c.said))) << ended.errors.toStdString();
        }
    }
}

// The theme files found under the launch's data folder, relative to it.
QStringList themeFilesUnder(const QString& folder) {
    QStringList found;
    QDirIterator files(folder, {"theme.json"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        found << QDir(folder).relativeFilePath(files.next());
    }
    return found;
}

TEST(ThemeOption, ABundleTheCoreExportedIsInstalledAndABrokenOneIsRefused) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString theme = home.filePath("harbour.json");
    {
        QFile file(theme);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "tandra-theme/1", "id": "harbour", "name": "Harbour", "extends": "studio-dark",
                         "tokens": {"color.accent": "#2a9d8f"}})");
    }
    const QString bundle = home.filePath("harbour.tandratheme");
    const QJsonObject request{{"op", "export_theme"}, {"theme", theme}, {"path", bundle}};
    char* answer = core_bundle_request(nullptr, QJsonDocument(request).toJson(QJsonDocument::Compact));
    const QJsonObject exported = QJsonDocument::fromJson(QByteArray(answer)).object();
    core_free_string(answer);
    ASSERT_EQ(exported.value("ok"), QJsonValue(true)) << exported.value("error").toString().toStdString();
    const QString broken = home.filePath("broken.tandratheme");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK not a package");
    }

    const ThemeLaunch refused = launchWithTheme({"--install-theme", broken}, home);
    ASSERT_TRUE(refused.finished) << refused.errors.toStdString();
    EXPECT_EQ(refused.code, 1) << refused.errors.toStdString();
    EXPECT_TRUE(refused.errors.contains("install-theme: ")) << refused.errors.toStdString();
    EXPECT_EQ(themeFilesUnder(home.filePath("data")), QStringList{});

    const ThemeLaunch installed = launchWithTheme({"--install-theme", bundle}, home);
    ASSERT_TRUE(installed.finished) << installed.errors.toStdString();
    EXPECT_EQ(installed.code, 0) << installed.errors.toStdString();
    const QStringList files = themeFilesUnder(home.filePath("data"));
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    EXPECT_TRUE(files.first().endsWith("themes/harbour/theme.json")) << files.first().toStdString();
}

}  // namespace
}  // namespace tandra
