// Relaunching into an installed update: the studio being replaced stops taking later launches
// before it starts the new program, and the new program waits for it to end before it takes the
// profile's name, so the new studio is the one a later launch reaches, never the old one.

#include <signal.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "diagnostics/crash_setup.h"
#include "diagnostics/single_instance.h"
#include "shell/eula.h"
#include "testing/qt_eventually.h"

namespace tandra::single {
namespace {

// Whether `pid` holds a pidfd of `watched`: the new studio waiting for the old one to end.
bool waitsFor(qint64 pid, qint64 watched) {
    const QDir fds(QStringLiteral("/proc/%1/fdinfo").arg(pid));
    const QRegularExpression pidLine(QStringLiteral("^Pid:\\s*%1$").arg(watched),
                                     QRegularExpression::MultilineOption);
    for (const QString& fd : fds.entryList(QDir::Files)) {
        QFile info(fds.filePath(fd));
        if (info.open(QIODevice::ReadOnly) &&
            pidLine.match(QString::fromLatin1(info.readAll())).hasMatch()) {
            return true;
        }
    }
    return false;
}

// The process that holds the server end of `name`; 0 while nobody listens.
qint64 listenerOf(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name, QIODevice::ReadWrite);
    const qint64 pid = probe.waitForConnected(500) ? serverProcessId(probe) : 0;
    probe.abort();
    return pid;
}

TEST(Relaunch, TheNewStudioWaitsForTheOldOneAndThenTakesLaterLaunches) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir().mkpath(home.filePath("settings/Dunmere"));
    QFile agreed(home.filePath("settings/Dunmere/Tandra Studio.ini"));
    ASSERT_TRUE(agreed.open(QIODevice::WriteOnly));
    agreed.write(QByteArray("[eula]\naccepted_version=") + eula::kVersion + "\n");
    agreed.close();
    const QString name = serverNameFor(home.filePath("data/Dunmere/Tandra Studio"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DISPLAY", ":7357");  // looked at only; no server runs there
    env.remove("WAYLAND_DISPLAY");
    env.remove("TANDRA_TEST_HOOKS");
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("TANDRA_SETTINGS_DIR", home.filePath("settings"));

    QProcess old;
    old.setProcessEnvironment(env);
    // The new studio writes where the old one does: to a file, which outlives both.
    old.setStandardErrorFile(home.filePath("stderr.txt"));
    old.start(QStringLiteral(TANDRA_REPLACED_STUDIO),
              {name, QStringLiteral(TANDRA_STUDIO_PROGRAM)});
    ASSERT_TRUE(old.waitForStarted(testing_support::hangLimitMs));
    QByteArray heard;
    qint64 newPid = 0;
    const QRegularExpression started(QStringLiteral("old: started (\\d+)\n"));
    ASSERT_TRUE(testing_support::eventually([&] {
        old.waitForReadyRead(20);
        heard += old.readAllStandardOutput();
        const QRegularExpressionMatch match = started.match(QString::fromUtf8(heard));
        newPid = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        return newPid > 0 || old.state() == QProcess::NotRunning;
    }));
    ASSERT_GT(newPid, 0) << heard.toStdString();
    // The new studio is no child of this test: it is ended by its id whichever way the test ends.
    struct EndsTheNewStudio {
        qint64 pid;
        ~EndsTheNewStudio() {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            if (!crash::waitForProcessExit(pid, testing_support::hangLimitMs)) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
    } const newStudio{newPid};

    EXPECT_EQ(listenerOf(name), 0) << "the old studio still takes later launches";
    const bool waited =
        testing_support::eventually([&] { return waitsFor(newPid, old.processId()); });
    EXPECT_TRUE(waited) << "the new studio doesn't wait for the old one";
    EXPECT_EQ(listenerOf(name), 0) << "the name was taken while the old studio ran";

    old.closeWriteChannel();
    ASSERT_TRUE(old.waitForFinished(testing_support::hangLimitMs));
    heard += old.readAllStandardOutput();
    EXPECT_TRUE(heard.contains("old: ending; name held: no\n")) << heard.toStdString();
    EXPECT_FALSE(heard.contains("old: activated")) << heard.toStdString();

    // The new studio's whole start, under a sanitizer on a loaded machine.
    const bool listening = testing_support::eventually([&] { return listenerOf(name) == newPid; },
                                                       3 * testing_support::hangLimitMs);
    QFile errors(home.filePath("stderr.txt"));
    errors.open(QIODevice::ReadOnly);
    ASSERT_TRUE(listening) << "the new studio never listened: " << errors.readAll().toStdString();
    const HandOffResult later = sendToRunning(name, {}, testing_support::hangLimitMs);
    EXPECT_EQ(later.status, HandOffStatus::Answered);
    EXPECT_EQ(later.serverPid, newPid);
}

TEST(Relaunch, TheProcessToWaitFor) {
    const QString self = QString::number(QCoreApplication::applicationPid());
    const struct {
        QStringList arguments;
        qint64 pid;
    } cases[] = {
        {{"studio"}, 0},
        {{"studio", "--wait-pid"}, 0},
        {{"studio", "--wait-pid", "4242"}, 4242},
        {{"studio", "--recovered-from-crash", "--wait-pid", "77"}, 77},
        {{"studio", "--wait-pid", "abc"}, 0},
        {{"studio", "--wait-pid", "-5"}, 0},
        {{"studio", "--wait-pid", "0"}, 0},
        {{"studio", "--wait-pid", "99999999999"}, 0},
        {{"studio", "--wait-pid", self}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pidToWaitFor(c.arguments), c.pid) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(pidToWaitFor(waitForThisProcessArguments()), 0)
        << "this process never waits for itself";
    EXPECT_EQ(waitForThisProcessArguments(), QStringList({"--wait-pid", self}));
}

}  // namespace
}  // namespace tandra::single
