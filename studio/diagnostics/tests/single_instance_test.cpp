// The hand-off between launches over the profile's local socket: the request's forms and how
// the running studio acts on them, a request that never ends, nobody listening, a holder that
// never answers, the options a hand-off ignores, and ending a stuck holder.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <functional>
#include <thread>

#include "diagnostics/log_folder.h"
#include "diagnostics/single_instance.h"
#include "diagnostics/stuck_instance.h"
#include "testing/qt_eventually.h"

namespace tandra::single {
namespace {

QString freshName() {
    return serverNameFor(QStringLiteral("/nowhere/") + QUuid::createUuid().toString());
}

// Runs `client` on a thread of its own while this thread's event loop serves the socket.
void withClient(const std::function<void()>& client) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
        client();
        done = true;
    });
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    thread.join();
    QCoreApplication::processEvents();
}

struct Heard {
    QStringList calls;  // "activate" or "open:" and the paths, in call order
};

void listenFor(const QString& name, QObject* parent, Heard& heard) {
    listenOn(
        name, parent,
        [&heard](const QStringList& paths) { heard.calls << "open:" + paths.join('|'); },
        [&heard] { heard.calls << "activate"; });
}

TEST(SingleInstance, TheRunningStudioAnswersThenActsOnTheRequest) {
    const QString name = freshName();
    QObject parent;
    Heard heard;
    listenFor(name, &parent, heard);

    HandOffResult activation;
    HandOffResult files;
    withClient([&] {
        activation = sendToRunning(name, {}, 5000);
        files = sendToRunning(name, {"/shows/a.tandrascenes", "/shows/b é.tandrascenes"}, 5000);
    });
    EXPECT_EQ(activation.status, HandOffStatus::Answered);
    EXPECT_EQ(activation.serverPid, QCoreApplication::applicationPid());
    EXPECT_EQ(files.status, HandOffStatus::Answered);
    EXPECT_EQ(heard.calls,
              QStringList({"activate", "open:/shows/a.tandrascenes|/shows/b é.tandrascenes"}));
}

TEST(SingleInstance, ARequestInPartsIsActedOnOnlyOnceItEnds) {
    const QString name = freshName();
    QObject parent;
    Heard heard;
    listenFor(name, &parent, heard);

    QByteArray early;
    QByteArray answer;
    withClient([&] {
        QLocalSocket socket;
        socket.connectToServer(name);
        ASSERT_TRUE(socket.waitForConnected(testing_support::hangLimitMs));
        socket.write("activate\nopen\t/x/one.tandratheme\n");
        socket.waitForBytesWritten(testing_support::hangLimitMs);
        socket.waitForReadyRead(500);  // nothing may come before the end line
        early = socket.readAll();
        socket.write("open\t/x/two.tandratheme\nend\n");
        socket.waitForBytesWritten(testing_support::hangLimitMs);
        if (socket.waitForReadyRead(testing_support::hangLimitMs)) {
            answer = socket.readAll();
        }
    });
    EXPECT_TRUE(early.isEmpty());
    EXPECT_EQ(answer, "ok\n");
    EXPECT_EQ(heard.calls, QStringList({"activate", "open:/x/one.tandratheme|/x/two.tandratheme"}));
}

TEST(SingleInstance, AnswersAnEmptyRequestAndAbortsOneThatNeverEnds) {
    const QString name = freshName();
    QObject parent;
    Heard heard;
    listenFor(name, &parent, heard);

    QByteArray emptyAnswer;
    QByteArray longAnswer;
    bool longDropped = false;
    withClient([&] {
        QLocalSocket empty;
        empty.connectToServer(name);
        ASSERT_TRUE(empty.waitForConnected(testing_support::hangLimitMs));
        empty.write("end\n");
        if (empty.waitForReadyRead(testing_support::hangLimitMs)) {
            emptyAnswer = empty.readAll();
        }
        QLocalSocket endless;
        endless.connectToServer(name);
        ASSERT_TRUE(endless.waitForConnected(testing_support::hangLimitMs));
        endless.write(QByteArray(kMaxRequestBytes + 16, 'x'));
        while (endless.bytesToWrite() > 0 &&
               endless.waitForBytesWritten(testing_support::hangLimitMs)) {
        }
        longDropped = endless.state() == QLocalSocket::UnconnectedState ||
                      endless.waitForDisconnected(testing_support::hangLimitMs);
        longAnswer = endless.readAll();
    });
    EXPECT_EQ(emptyAnswer, "ok\n");
    EXPECT_TRUE(longDropped);
    EXPECT_TRUE(longAnswer.isEmpty());
    EXPECT_TRUE(heard.calls.isEmpty());
}

TEST(SingleInstance, NobodyListeningAndAHolderThatNeverAnswers) {
    const HandOffResult nobody = sendToRunning(freshName(), {}, 5000);
    EXPECT_EQ(nobody.status, HandOffStatus::Nobody);
    EXPECT_EQ(nobody.serverPid, 0);

    // Holds the name and takes connections, but nothing here ever reads or answers them.
    const QString name = freshName();
    QLocalServer holder;
    ASSERT_TRUE(holder.listen(name));
    const HandOffResult stuck = sendToRunning(name, {"/a.tandrascenes"}, 300);
    EXPECT_EQ(stuck.status, HandOffStatus::Stuck);
    EXPECT_EQ(stuck.serverPid, QCoreApplication::applicationPid());
}

TEST(SingleInstance, ASecondListenerLeavesTheNameToTheFirst) {
    const QString name = freshName();
    QObject first;
    QObject second;
    Heard heardFirst;
    Heard heardSecond;
    listenFor(name, &first, heardFirst);
    listenFor(name, &second, heardSecond);
    EXPECT_TRUE(second.findChildren<QLocalServer*>().isEmpty());
    withClient([&] { EXPECT_EQ(sendToRunning(name, {}, 5000).status, HandOffStatus::Answered); });
    EXPECT_EQ(heardFirst.calls, QStringList({"activate"}));
    EXPECT_TRUE(heardSecond.calls.isEmpty());
}

TEST(SingleInstance, ANameLeftOverByAnEndedStudioIsTakenOver) {
    const QString name = freshName();
    const QByteArray path = QFile::encodeName(QDir::tempPath() + "/" + name);
    const int leftOver = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(leftOver, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(leftOver);  // the file stays, nobody listens behind it

    QObject parent;
    Heard heard;
    listenFor(name, &parent, heard);
    withClient([&] { EXPECT_EQ(sendToRunning(name, {}, 5000).status, HandOffStatus::Answered); });
    EXPECT_EQ(heard.calls, QStringList({"activate"}));
}

TEST(SingleInstance, TheNameFollowsOnlyTheCleanedDataFolder) {
    const QString name = serverNameFor("/home/me/.local/share/Dunmere/Tandra Studio");
    EXPECT_EQ(name, serverNameFor("/home/me//.local/share/./Dunmere/x/../Tandra Studio/"));
    EXPECT_NE(name, serverNameFor("/home/you/.local/share/Dunmere/Tandra Studio"));
    EXPECT_TRUE(QRegularExpression("^tandra-studio-[0-9a-f]{16}$").match(name).hasMatch())
        << name.toStdString();
}

TEST(SingleInstance, OnlyIgnorableOptionsLetALaunchHandOverAnActivation) {
    const struct {
        QStringList arguments;
        bool handsOff;
    } cases[] = {
        {{"studio"}, true},
        {{"studio", "--portable", "--verbose=2", "--appimage-extract"}, true},
        {{"studio", "-x", "show.json"}, true},
        {{"studio", "--Verbose"}, false},
        {{"studio", "--snapshot"}, false},
        {{"studio", "--portable", "--collection=Friday"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canHandOff(c.arguments), c.handsOff) << c.arguments.join(' ').toStdString();
    }
}

TEST(SingleInstance, TheRequestText) {
    EXPECT_EQ(requestText({}), "activate\nend\n");
    EXPECT_EQ(requestText({"/a/b.tandrascenes", "/c.tandratheme"}),
              "open\t/a/b.tandrascenes\nopen\t/c.tandratheme\nend\n");
}

TEST(StuckInstance, PathsCompareUnderEachSystemsRules) {
    const QList<ProcessEntry> entries = {{10, "C:\\Apps\\Tandra\\tandra-studio.exe"},
                                         {11, "//?/c:/apps/tandra/TANDRA-STUDIO.exe"},
                                         {12, "C:/Other/tandra-studio.exe"},
                                         {10, "C:/Apps/Tandra/tandra-studio.exe"},
                                         {13, ""},
                                         {14, "C:/Apps/Tandra/tandra-studio.exe"}};
    EXPECT_EQ(instancesOf(entries, "C:/Apps/Tandra/tandra-studio.exe", 14, true),
              QList<qint64>({10, 11}));
    EXPECT_EQ(instancesOf(entries, "C:/Apps/Tandra/tandra-studio.exe", 14, false),
              QList<qint64>({10}));
    EXPECT_TRUE(samePath("/opt/t/../t/studio", "/opt/t/studio", false));
    EXPECT_FALSE(samePath("/opt/t/Studio", "/opt/t/studio", false));
}

TEST(StuckInstance, EndsAHolderAndReportsIt) {
    QProcess holder;
    holder.start("sleep", {"600"});
    ASSERT_TRUE(holder.waitForStarted(testing_support::hangLimitMs));
    const qint64 pid = holder.processId();
    QString report;
    EXPECT_TRUE(endStuckProcesses({pid}, &report));
    EXPECT_EQ(report, QStringLiteral("pid %1 ended").arg(pid));
    EXPECT_TRUE(holder.waitForFinished(testing_support::hangLimitMs));

    QString notes;
    EXPECT_FALSE(endProcess(QCoreApplication::applicationPid(), 0, {}, notes)) << "never itself";
    EXPECT_FALSE(isSameProgram(pid)) << "a finished process runs nothing";
}

TEST(StuckInstance, TheTestAnswerEndsOnlyWhenAskedAndSomethingIsListed) {
    qputenv("TANDRA_TEST_HOOKS", "1");
    QProcess holder;
    holder.start("sleep", {"600"});
    ASSERT_TRUE(holder.waitForStarted(testing_support::hangLimitMs));
    const qint64 pid = holder.processId();

    qputenv("TANDRA_TEST_STUCK_ANSWER", "keep");
    QString report;
    EXPECT_FALSE(askToEndStuck(nullptr, StuckCase::Launch, {pid}, false, &report));
    EXPECT_TRUE(report.isEmpty());
    EXPECT_EQ(holder.state(), QProcess::Running);

    qputenv("TANDRA_TEST_STUCK_ANSWER", "end");
    EXPECT_FALSE(askToEndStuck(nullptr, StuckCase::Launch, {}, false, &report));
    EXPECT_TRUE(askToEndStuck(nullptr, StuckCase::Launch, {pid}, false, &report));
    EXPECT_EQ(report, QStringLiteral("pid %1 ended").arg(pid));
    EXPECT_TRUE(holder.waitForFinished(testing_support::hangLimitMs));
    qunsetenv("TANDRA_TEST_STUCK_ANSWER");
    qunsetenv("TANDRA_TEST_HOOKS");
}

TEST(StuckInstance, TheDumpIsNamedAfterTheNewestLog) {
    QTemporaryDir scratch;
    QCoreApplication::setOrganizationName(QStringLiteral("Dunmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Tandra Studio"));
    qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
    const QDir logs(scratch.filePath("Dunmere/Tandra Studio/logs"));
    logfolder::setPaths({}, {}, {});  // as at a launch, before its own log
    EXPECT_TRUE(hangEndedDumpPath().isEmpty());
    ASSERT_TRUE(logs.mkpath("."));
    for (const char* name : {"2025-03-01 20-15-07.txt", "2025-03-01 20-15-07 (2).txt"}) {
        QFile(logs.filePath(name)).open(QIODevice::WriteOnly);
    }
    EXPECT_EQ(hangEndedDumpPath(), logs.filePath("2025-03-01 20-15-07 (2).hang-ended.dmp"));
    qunsetenv("XDG_DATA_HOME");
}

TEST(SingleInstance, TheAnswerTimeOutFollowsTheTestSwitchOnlyUnderTestHooks) {
    const struct {
        const char* hooks;
        const char* value;
        int ms;
    } cases[] = {{"1", "300", 300},
                 {"1", "0", 20000},
                 {"1", "-5", 20000},
                 {"1", "soon", 20000},
                 {nullptr, "300", 20000},
                 {"0", "300", 20000},
                 {"yes", "300", 20000}};
    for (const auto& c : cases) {
        if (c.hooks != nullptr) {
            qputenv("TANDRA_TEST_HOOKS", c.hooks);
        } else {
            qunsetenv("TANDRA_TEST_HOOKS");
        }
        qputenv("TANDRA_TEST_HANDOFF_MS", c.value);
        EXPECT_EQ(answerTimeoutMs(), c.ms) << c.value;
    }
    qunsetenv("TANDRA_TEST_HOOKS");
    qunsetenv("TANDRA_TEST_HANDOFF_MS");
}

}  // namespace
}  // namespace tandra::single
