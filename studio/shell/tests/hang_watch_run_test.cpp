// The hang watch in the running program: a window held still on purpose (the test switch
// TANDRA_TEST_STALL_UI_MS) is told once in the session log while it is stuck and once when it
// answers again, with how long it was stuck.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "shell/eula.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

TEST(HangWatchRun, AStillWindowIsToldOnceStuckAndOnceResponding) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir().mkpath(home.filePath("settings/Dunmere"));
    QFile agreed(home.filePath("settings/Dunmere/Tandra Studio.ini"));
    ASSERT_TRUE(agreed.open(QIODevice::WriteOnly));
    agreed.write(QByteArray("[eula]\naccepted_version=") + eula::kVersion + "\n");
    agreed.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DISPLAY", ":7357");  // looked at only; no server runs there
    env.remove("WAYLAND_DISPLAY");
    env.remove("TANDRA_LOG_FILE");
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("TANDRA_SETTINGS_DIR", home.filePath("settings"));
    env.insert("TANDRA_TEST_HOOKS", "1");
    env.insert("TANDRA_HANG_UI_MS", "4000");
    env.insert("TANDRA_TEST_STALL_UI_MS", "8000");
    env.insert("TANDRA_TEST_STALL_UI_AFTER_MS", "0");

    QProcess studio;
    studio.setProcessEnvironment(env);
    studio.setProcessChannelMode(QProcess::MergedChannels);
    studio.start(QStringLiteral(TANDRA_STUDIO_PROGRAM), {});
    ASSERT_TRUE(studio.waitForStarted(testing_support::hangLimitMs));
    const QDir logs(home.filePath("data/Dunmere/Tandra Studio/logs"));
    QString log;
    const bool resumed = testing_support::eventually(
        [&] {
            studio.readAll();  // its pipe never fills
            const QStringList files = logs.entryList({"*.txt"}, QDir::Files, QDir::Name);
            if (!files.isEmpty()) {
                QFile file(logs.filePath(files.last()));
                log =
                    file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            }
            return log.contains("hang: Studio's window is responding again") ||
                   studio.state() == QProcess::NotRunning;
        },
        3 * testing_support::hangLimitMs);
    studio.kill();
    studio.waitForFinished(testing_support::hangLimitMs);
    ASSERT_TRUE(resumed) << log.toStdString();

    const qsizetype held = log.indexOf("hang: (test) holding the UI thread for 8000 ms");
    ASSERT_GE(held, 0) << log.toStdString();
    const QString during = log.mid(held);
    EXPECT_EQ(during.count("hang: !!! Studio's window (its UI thread) hasn't responded for"), 1)
        << during.toStdString();
    const QRegularExpressionMatch after =
        QRegularExpression(R"(hang: Studio's window is responding again, after (\d+\.\d) s)")
            .match(during);
    ASSERT_TRUE(after.hasMatch()) << during.toStdString();
    EXPECT_GE(after.captured(1).toDouble(), 7.5) << "it was held for 8 s";
    EXPECT_LT(during.indexOf("hasn't responded for"), after.capturedStart())
        << "stuck before responding";
}

}  // namespace
}  // namespace tandra
