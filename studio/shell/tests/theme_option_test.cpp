// "--theme <id>" chooses the look of a launch; a theme that won't apply ends the launch with 2 and
// says why in the log.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "testing/qt_eventually.h"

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
    if (env.value("DISPLAY").isEmpty() && env.value("WAYLAND_DISPLAY").isEmpty()) {
        env.insert("DISPLAY", ":0");  // only looked at; the offscreen platform draws
    }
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

}  // namespace
}  // namespace tandra
