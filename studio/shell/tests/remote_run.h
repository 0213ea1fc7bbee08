#pragma once
// Runs of the real program under an X server with remote control's compatibility port on: the
// port turned on in the run's data folder on free loopback ports with a password, the port's
// client we didn't write (core/control's scripted client on python3-websockets, written from the
// protocol's published description), and a run that draws on the graphics card and records into
// a folder of its own.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>

#include <signal.h>

#include <memory>
#include <optional>

#include "selftest/tests/studio_run.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra::testing_support {

struct CompatPort {
    quint16 port = 0;
    QString password;
};

// A loopback port nobody listens on now.
inline quint16 freeLoopbackPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Writes the remote-control settings of the data folder: the compatibility port on, loopback
// only, with a password; the native port on a free one too, so runs side by side never meet.
inline std::optional<CompatPort> turnOnCompatPort(const QString& dataFolder) {
    const CompatPort compat{freeLoopbackPort(), QStringLiteral("run-test-password")};
    const quint16 native = freeLoopbackPort();
    if (compat.port == 0 || native == 0 || !QDir().mkpath(dataFolder)) {
        return std::nullopt;
    }
    const QJsonObject settings{
        {"enabled", true},
        {"port", native},
        {"allow_network", false},
        {"obs", QJsonObject{{"enabled", true},
                            {"port", compat.port},
                            {"allow_network", false},
                            {"auth_required", true},
                            {"password", compat.password}}}};
    QFile file(QDir(dataFolder).filePath("remote-control.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(settings).toJson()) < 0) {
        return std::nullopt;
    }
    return compat;
}

// What one connection of the client printed: every message after the Identified, parsed, and
// all it printed (a refusal or a traceback shows there).
struct CompatAnswers {
    QJsonArray messages;
    QString output;
};

// One connection of the client: Identify with the password, the Identified read, then `steps`
// (the client's script steps).
inline CompatAnswers askCompatPort(const CompatPort& compat, const QJsonArray& steps) {
    QJsonArray script{QJsonObject{{"identify", QJsonObject{{"rpcVersion", 1}, {"eventSubscriptions", 0}}},
                                  {"password", compat.password}},
                      QJsonObject{{"receive", 1}}};
    for (const QJsonValue& step : steps) {
        script.append(step);
    }
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TANDRA_COMPAT_PEER), QStringLiteral("ws://127.0.0.1:%1").arg(compat.port),
                  QStringLiteral("obswebsocket.json"),
                  QString::fromUtf8(QJsonDocument(script).toJson(QJsonDocument::Compact))});
    if (!client.waitForFinished(hangLimitMs)) {
        client.kill();
        client.waitForFinished();
    }
    CompatAnswers answers;
    const QByteArray printed = client.readAll();
    answers.output = QString::fromUtf8(printed);
    const QList<QByteArray> lines = printed.split('\n');
    // The Hello and the Identified come first.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QJsonDocument line = QJsonDocument::fromJson(lines[i]);
        if (line.isObject()) {
            answers.messages.append(line.object());
        }
    }
    return answers;
}

// The program running with the port on, its preview on the graphics card (llvmpipe here) and its
// recordings going to `media`.
struct RemoteRun {
    selftest::testing::StudioRun studio;
    QString media = studio.scratch("media");
    std::optional<CompatPort> compat;
    std::unique_ptr<QProcess> program;

    // Started, and drawing: a performance line with frames drawn says the window shows and its
    // renderer's clock runs.
    ::testing::AssertionResult startDrawing() {
        if (::testing::AssertionResult ready = studio.ready(); !ready) {
            return ready;
        }
        QDir().mkpath(media);
        {
            QSettings settings(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
            settings.setValue("output/media_folder", media);
        }
        // A looped second of moving picture over the program: every frame is a new one to draw.
        const QString motion = studio.scratch("motion.mkv");
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc=size=320x180:rate=60:duration=1", "-c:v", "libx264", motion});
        if (!ffmpeg.waitForFinished(hangLimitMs) || ffmpeg.exitCode() != 0) {
            return ::testing::AssertionFailure() << "ffmpeg made no video: " << ffmpeg.readAll().toStdString();
        }
        const QString source = CoreClient::newId();
        const bool small = studio.edit("Small canvas in motion", [&](const StateReaders& state) {
            const QString canvas = state.mainCanvas().value("id").toString();
            const QJsonObject media{
                {"cmd", "create_source"},
                {"id", source},
                {"type_id", "tandra.media"},
                {"name", "Motion"},
                {"props", QJsonObject{{"values", QJsonObject{{"file", QJsonObject{{"t", "path"}, {"v", motion}}},
                                                             {"loop", QJsonObject{{"t", "bool"}, {"v", true}}}}}}}};
            return QJsonArray{
                QJsonObject{{"cmd", "set_canvas_resolution"}, {"canvas", canvas}, {"w", 640}, {"h", 360}}, media,
                fullLayer(state.programScene(), canvas, CoreClient::newId(), source)};
        });
        compat = turnOnCompatPort(studio.scratch("data/Dunmere/Tandra Studio"));
        if (!small || !compat) {
            return ::testing::AssertionFailure() << "the collection or the remote-control settings weren't made";
        }
        QProcessEnvironment env = studio.environment();
        env.remove("TANDRA_PREVIEW");
        env.remove("TANDRA_NO_REMOTE_SERVER");
        env.insert("TANDRA_NO_MDNS", "1");
        // The preview as a user has it: the card presents the program straight to its window.
        env.remove("TANDRA_PREVIEW_PRESENT");
        env.insert("TANDRA_LOG_PERF_MS", "1000");
        program = studio.start({}, env);
        if (program == nullptr) {
            return ::testing::AssertionFailure() << "the program didn't start";
        }
        // A period's line gives the time of the program frames drawn ("frame … ms") only when some were.
        const QRegularExpression framesDrawn(QStringLiteral("\\[perf\\] frames [0-9]+ made [^|]*\\| frame [0-9.]+ ms"));
        const bool drawing = eventually([&] {
            return framesDrawn.match(studio.outputSoFar()).hasMatch() || program->state() == QProcess::NotRunning;
        });
        if (!drawing || program->state() != QProcess::Running) {
            return ::testing::AssertionFailure() << "it never drew: " << studio.outputSoFar().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    selftest::testing::StudioEnded endWith(int signal) {
        ::kill(static_cast<pid_t>(program->processId()), signal);
        return studio.ended(*program);
    }
};

}  // namespace tandra::testing_support
