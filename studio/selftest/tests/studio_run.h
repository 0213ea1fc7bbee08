#pragma once
// Runs the real program under an X server the test starts, as a self-test's caller would: with a
// scratch settings folder (the agreement already taken), a scratch data folder (its own session
// log and launch socket) and a temporary collection made by the core, named on the command line
// unless the test says not to. What the program printed on both channels, its exit status and
// its session log come back. A missing X server fails the test, never skips it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "core/core_client.h"
#include "shell/eula.h"
#include "testing/qt_eventually.h"
#include "testing/xvfb_server.h"

namespace tandra::selftest::testing {

struct StudioEnded {
    bool finished = false;  // ended by itself (not killed, not crashed)
    int code = -1;
    QString output;  // standard output and standard error as they came
    QString log;     // the session log, empty when none was written
};

class StudioRun {
  public:
    // Whether the X server, the scratch folders and the collection are there.
    ::testing::AssertionResult ready() const {
        if (xvfb_.name().empty()) {
            return ::testing::AssertionFailure() << ::tandra::testing::XvfbServer::missing();
        }
        if (!home_.isValid()) {
            return ::testing::AssertionFailure() << "no scratch folder";
        }
        return collectionMade_ ? ::testing::AssertionSuccess()
                               : ::testing::AssertionFailure() << "the core made no collection";
    }

    QString collection() const { return home_.filePath("collection"); }
    // A profile that never took the first-run agreement.
    bool forgetAgreement() { return QFile::remove(home_.filePath("settings/Dunmere/Tandra Studio.ini")); }
    QString scratch(const QString& name) const { return home_.filePath(name); }

    StudioRun() {
        if (!home_.isValid()) {
            return;
        }
        QDir().mkpath(home_.filePath("settings/Dunmere"));
        QFile agreed(home_.filePath("settings/Dunmere/Tandra Studio.ini"));
        if (agreed.open(QIODevice::WriteOnly)) {
            agreed.write(QByteArray("[eula]\naccepted_version=") + eula::kVersion + "\n");
        }
        agreed.close();
        CoreClient core;
        QString error;
        const bool opened = core.open(collection(), &error);
        const bool edited = opened && core.transact("Scene", QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                                                                   {"id", CoreClient::newId()},
                                                                                   {"name", "Second"}}});
        const bool saved = edited && core.saveNow(testing_support::hangLimitMs);
        collectionMade_ = saved && QFileInfo(QDir(collection()).filePath("collection.json")).isFile();
        if (!collectionMade_) {
            ADD_FAILURE() << "opened " << opened << " edited " << edited << " saved " << saved << " "
                          << error.toStdString();
        }
    }

    // Adds to the run's collection what `commands` make, as one undoable step, and saves it.
    bool edit(const QString& label, const std::function<QJsonArray(const StateReaders& state)>& commands) {
        CoreClient core;
        QString error;
        return core.open(collection(), &error) && core.transact(label, commands(core.readers())) &&
               core.saveNow(testing_support::hangLimitMs);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(xvfb_.name()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        env.remove("TANDRA_TEST_HOOKS");
        env.remove("TANDRA_COLLECTION_DIR");
        env.remove("TANDRA_LOG_FILE");
        env.insert("TANDRA_SETTINGS_DIR", home_.filePath("settings"));
        env.insert("XDG_DATA_HOME", home_.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home_.filePath("runtime"));
        QDir().mkpath(home_.filePath("runtime"));
        return env;
    }

    // Runs the program with `arguments` ("--collection <collection()>" put first when `named`).
    // The bound is only there for a hang; the CTest timeout is the real one.
    StudioEnded run(const QStringList& arguments, const QProcessEnvironment& env, bool named = true) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(TANDRA_STUDIO_PROGRAM),
                      (named ? QStringList{"--collection", collection()} : QStringList()) + arguments);
        StudioEnded ended;
        if (!program.waitForStarted(testing_support::hangLimitMs)) {
            return ended;
        }
        QByteArray output;
        QElapsedTimer waited;
        waited.start();
        while (program.state() != QProcess::NotRunning && waited.elapsed() < 3 * testing_support::hangLimitMs) {
            program.waitForFinished(50);
            output += program.readAll();
        }
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(testing_support::hangLimitMs);
        }
        output += program.readAll();
        ended.output = QString::fromUtf8(output);
        ended.finished = program.exitStatus() == QProcess::NormalExit && waited.elapsed() < 3 * testing_support::hangLimitMs;
        ended.code = program.exitCode();
        ended.log = latestLog();
        return ended;
    }
    StudioEnded run(const QStringList& arguments, bool named = true) { return run(arguments, environment(), named); }

    // Starts the program as `run` does and leaves it running for the test to talk to (null when
    // it didn't start); what it prints goes to a file, read by `outputSoFar`. `ended` waits for
    // its end.
    std::unique_ptr<QProcess> start(const QStringList& arguments, const QProcessEnvironment& env, bool named = true) {
        auto program = std::make_unique<QProcess>();
        program->setProcessEnvironment(env);
        program->setProcessChannelMode(QProcess::MergedChannels);
        program->setStandardOutputFile(home_.filePath("output.txt"));
        program->start(QStringLiteral(TANDRA_STUDIO_PROGRAM),
                       (named ? QStringList{"--collection", collection()} : QStringList()) + arguments);
        if (!program->waitForStarted(testing_support::hangLimitMs)) {
            return nullptr;
        }
        return program;
    }
    QString outputSoFar() const {
        QFile file(home_.filePath("output.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    StudioEnded ended(QProcess& program) {
        StudioEnded ended;
        const bool finished = program.waitForFinished(3 * testing_support::hangLimitMs);
        if (!finished) {
            program.kill();
            program.waitForFinished(testing_support::hangLimitMs);
        }
        ended.output = outputSoFar();
        ended.finished = finished && program.exitStatus() == QProcess::NormalExit;
        ended.code = program.exitCode();
        ended.log = latestLog();
        return ended;
    }
    // The newest session log's text; empty when none was written.
    QString latestLog() const {
        const QDir logs(home_.filePath("data/Dunmere/Tandra Studio/logs"));
        for (const QString& name : logs.entryList({"*.txt", "*.log"}, QDir::Files, QDir::Time)) {
            QFile file(logs.filePath(name));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        }
        return {};
    }

  private:
    ::tandra::testing::XvfbServer xvfb_;
    QTemporaryDir home_;
    bool collectionMade_ = false;
};

// The picture a run of `hook` saves at the scratch file `name`; the run is expected to end by
// itself with 0.
inline QImage pictured(StudioRun& studio, const QString& name, const QStringList& hook) {
    const QString picture = studio.scratch(name);
    const StudioEnded ended = studio.run(QStringList{"--snapshot", picture} + hook);
    EXPECT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    return QImage(picture);
}

}  // namespace tandra::selftest::testing
