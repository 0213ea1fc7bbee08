// The program with a display it can't use: it says on standard error what is wrong and ends
// with an error before Qt would abort. And the check itself passes a display that answers.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QProcess>
#include <QTemporaryDir>

#include <utility>

#include "shell/display_check.h"
#include "testing/qt_eventually.h"
#include "testing/xvfb_server.h"

namespace tandra::displaycheck {
namespace {

TEST(DisplayCheck, AnUnusableDisplayIsSaidPlainlyAndEndsWithoutAnAbort) {
    QTemporaryDir home;
    const struct {
        const char* name;
        QStringList set;  // NAME=value
        const char* says;
    } cases[] = {
        {"an X display nobody serves", {"DISPLAY=:65000"}, "the display :65000 doesn't answer"},
        {"only a Wayland display", {"WAYLAND_DISPLAY=wayland-65000"}, "WAYLAND_DISPLAY"},
        {"xcb asked for without a display", {"QT_QPA_PLATFORM=xcb"}, "no display to open"},
        {"neither", {}, "no display to open a window on"},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(name);
        }
        env.insert("XDG_RUNTIME_DIR", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("TANDRA_SETTINGS_DIR", home.filePath("settings"));
        for (const QString& pair : c.set) {
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        }
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TANDRA_STUDIO_PROGRAM), {});
        ASSERT_TRUE(program.waitForFinished(testing_support::hangLimitMs)) << c.name;
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit)
            << c.name << ": " << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 2) << c.name << ": " << errors.toStdString();
        EXPECT_TRUE(errors.startsWith("tandra-studio: ")) << c.name << ": " << errors.toStdString();
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.says)))
            << c.name << ": " << errors.toStdString();
        EXPECT_FALSE(errors.contains("Reinstalling")) << c.name;
    }
}

TEST(DisplayCheck, AnXServerThatAnswersPasses) {
    const tandra::testing::XvfbServer xvfb;
    ASSERT_FALSE(xvfb.name().empty()) << "Xvfb did not start (is the xvfb package installed?)";
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", QByteArray::fromStdString(xvfb.name()));
    const QString served = problem();
    qputenv("DISPLAY", ":65000");
    const QString unserved = problem();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString offscreen = problem();
    for (const auto& [name, was] : {std::pair{"QT_QPA_PLATFORM", platform}, {"DISPLAY", display}}) {
        if (was.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, was);
        }
    }
    EXPECT_EQ(served, QString());
    EXPECT_TRUE(unserved.contains("the display :65000 doesn't answer")) << unserved.toStdString();
    EXPECT_EQ(offscreen, QString()) << "a platform without a display needs none";
}

}  // namespace
}  // namespace tandra::displaycheck
