// A later launch of the program on a profile whose studio runs: it hands over an activation or
// its own files and ends with 0; when the holder of the socket never answers, it says so and
// stops (the holder here is no studio, so there is nothing it may end).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include "diagnostics/single_instance.h"
#include "testing/qt_eventually.h"

namespace tandra::single {
namespace {

struct Ended {
    bool finished = false;
    int code = -1;
    QString errors;
};

class SecondLaunch : public testing::Test {
  protected:
    QString dataFolder() const { return home_.filePath("data/Dunmere/Tandra Studio"); }
    QString name() const { return serverNameFor(dataFolder()); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Only looked at; the offscreen platform draws. A display no server runs on: the tests'
        // own X servers take the lowest free numbers, and a launch that reached one of them (the
        // session bus's look-up does) died with it when its test ended.
        env.insert("DISPLAY", ":7357");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_DATA_HOME", home_.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        env.insert("TANDRA_SETTINGS_DIR", home_.filePath("settings"));
        return env;
    }

    // Runs the program while this process's event loop serves the socket.
    Ended launch(const QStringList& arguments, const QProcessEnvironment& env) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TANDRA_STUDIO_PROGRAM), arguments);
        Ended ended;
        if (!program.waitForStarted(testing_support::hangLimitMs)) {
            return ended;
        }
        QElapsedTimer waited;
        waited.start();
        while (program.state() != QProcess::NotRunning && waited.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            program.waitForFinished(20);
        }
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(testing_support::hangLimitMs);
            return ended;
        }
        ended.finished = program.exitStatus() == QProcess::NormalExit;
        ended.code = program.exitCode();
        ended.errors = QString::fromUtf8(program.readAllStandardError());
        return ended;
    }

    QTemporaryDir home_;
};

TEST_F(SecondLaunch, HandsOverAnActivationOrItsOwnFilesAndEnds) {
    ASSERT_TRUE(home_.isValid());
    QObject running;
    QStringList heard;
    listenOn(
        name(), &running,
        [&heard](const QStringList& paths) { heard << "open:" + paths.join('|'); },
        [&heard] { heard << "activate"; });
    const QString show = home_.filePath("Friday show.TandraScenes");
    QFile(show).open(QIODevice::WriteOnly);

    const Ended plain = launch({}, environment());
    ASSERT_TRUE(plain.finished) << plain.errors.toStdString();
    EXPECT_EQ(plain.code, 0) << plain.errors.toStdString();
    const Ended withFiles =
        launch({show, home_.filePath("missing.tandrascenes"), "--portable"}, environment());
    ASSERT_TRUE(withFiles.finished) << withFiles.errors.toStdString();
    EXPECT_EQ(withFiles.code, 0) << withFiles.errors.toStdString();
    EXPECT_EQ(heard, QStringList({"activate", "open:" + show}));
}

TEST_F(SecondLaunch, StopsWhenTheHolderNeverAnswers) {
    ASSERT_TRUE(home_.isValid());
    QLocalServer holder;  // takes connections, never reads them
    ASSERT_TRUE(holder.listen(name()));
    QProcessEnvironment env = environment();
    env.insert("TANDRA_TEST_HOOKS", "1");
    env.insert("TANDRA_TEST_HANDOFF_MS", "300");
    env.insert("TANDRA_TEST_STUCK_ANSWER", "end");

    const Ended ended = launch({}, env);
    ASSERT_TRUE(ended.finished) << ended.errors.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.errors.toStdString();
    const QString said = QStringLiteral(
                             "single instance: a Studio on this profile (pid %1) took the "
                             "hand-off and didn't answer")
                             .arg(QCoreApplication::applicationPid());
    EXPECT_TRUE(ended.errors.contains(said + "\n")) << ended.errors.toStdString();
    EXPECT_TRUE(ended.errors.contains(said + "; not ended (canceled), so this launch stops"))
        << ended.errors.toStdString();
    EXPECT_TRUE(
        ended.errors.contains("stuck-studio: asked (launch, pids , not responding), "
                              "answered end"))
        << ended.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(dataFolder()).filePath("logs")))
        << "a launch that stops keeps no log";
}

}  // namespace
}  // namespace tandra::single
