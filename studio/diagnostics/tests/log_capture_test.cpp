// The capture of standard output and error into a file: lines cut at line feeds with one
// carriage return removed, empty lines kept, invalid UTF-8 replaced, a long run without a line
// feed cut without loss, direct writes of several lines under one stamp, the switch to a new file
// at an exact point of the stream, and the echo on standard error drained before stop returns.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "diagnostics/log_capture.h"

namespace tandra::logcapture {
namespace {

// Runs `write` with the capture on, then gives the file's lines (stamps split off).
struct Logged {
    QStringList stamps;
    QStringList texts;
};

Logged capture(const std::function<void()>& write) {
    QTemporaryDir scratch;
    const QString path = scratch.filePath("log.txt");
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    EXPECT_NE(file, nullptr);
    EXPECT_TRUE(start(file));
    EXPECT_FALSE(start(file)) << "one capture at a time";
    write();
    stop();
    stop();
    QFile logged(path);
    EXPECT_TRUE(logged.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(logged.readAll());
    EXPECT_TRUE(content.endsWith('\n'));
    static const QRegularExpression line(QStringLiteral(R"(^(\d\d:\d\d:\d\d\.\d\d\d): (.*)$)"));
    Logged out;
    QStringList parts = content.split('\n');
    parts.removeLast();
    for (const QString& part : parts) {
        const QRegularExpressionMatch match = line.match(part);
        EXPECT_TRUE(match.hasMatch()) << part.toStdString();
        out.stamps << match.captured(1);
        out.texts << match.captured(2);
    }
    return out;
}

void raw(const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t wrote = ::write(STDERR_FILENO, bytes.constData() + at, bytes.size() - at);
        ASSERT_GT(wrote, 0);
        at += wrote;
    }
}

TEST(LogCapture, CutsTheStreamIntoLines) {
    const Logged logged = capture([] {
        raw("one\r\ntwo\r\r\nthree\rstill three\n\nbad \xff byte\n");
        std::printf("from standard output\n");
        std::fflush(stdout);
        raw("the end without a feed");
    });
    EXPECT_EQ(logged.texts, QStringList({"one", "two\r", "three\rstill three", "",
                                         QStringLiteral("bad \uFFFD byte"), "from standard output",
                                         "the end without a feed"}));
}

// Keeps the test's own output readable: the echo of the long line goes nowhere.
struct QuietStderr {
    QuietStderr() : saved(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStderr() {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    int saved;
};

// Beyond 64 KiB without a line feed the text is cut into a line, all but its last bytes (the
// length of a switch marker, which may be starting there); nothing is lost.
TEST(LogCapture, CutsALongRunWithoutAFeedAndLosesNothing) {
    Logged logged;
    {
        QuietStderr quiet;
        logged = capture([] { raw(QByteArray(70000, 'x')); });
    }
    ASSERT_EQ(logged.texts.size(), 2);
    EXPECT_GT(logged.texts.first().size(), 65536 - 64);
    EXPECT_EQ(logged.texts.join(QString()), QString(70000, QLatin1Char('x')));
}

TEST(LogCapture, DirectWritesLandAtOnceUnderOneStamp) {
    const Logged logged =
        capture([&] { writeDirect("[panic] first\n\nAuthorization: Bearer abcdefghijklmnop\n"); });
    EXPECT_EQ(logged.texts,
              QStringList({"[panic] first", "", "Authorization: Bearer [redacted]", ""}));
    ASSERT_EQ(logged.stamps.size(), 4);
    EXPECT_EQ(logged.stamps.count(logged.stamps.first()), 4);
}

QStringList textsOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList texts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            texts << QString::fromUtf8(line.mid(14));  // after "hh:mm:ss.zzz: "
        }
    }
    return texts;
}

TEST(LogCapture, SwitchesFilesExactlyWhereTheRotationStands) {
    QTemporaryDir scratch;
    const QString first = scratch.filePath("first.txt");
    const QString second = scratch.filePath("second.txt");
    ASSERT_TRUE(start(std::fopen(QFile::encodeName(first).constData(), "wb")));
    EXPECT_TRUE(waitForRotation(0)) << "nothing asked for yet";
    raw("before\nin front of the switch ");
    ASSERT_TRUE(rotate(std::fopen(QFile::encodeName(second).constData(), "wb"), "closing",
                       {"opening 1", "opening 2 Bearer abcdefghijklmnopq"}));
    raw("after\n");
    EXPECT_TRUE(waitForRotation(10000));
    raw("later\n");
    stop();
    EXPECT_FALSE(rotate(std::fopen(QFile::encodeName(scratch.filePath("x.txt")).constData(), "wb"),
                        "closing", {}))
        << "no switch once stopped";
    EXPECT_FALSE(rotate(nullptr, "closing", {}));
    EXPECT_EQ(textsOf(first), QStringList({"before", "closing"}));
    EXPECT_EQ(textsOf(second), QStringList({"opening 1", "opening 2 Bearer [redacted]",
                                            "in front of the switch after", "later"}));
}

// Standard error is a pipe of one page with a reader that takes 128 bytes a millisecond at most,
// so the echo is still writing when the file is done: when stop returns, every byte echoed has
// been read or waits in the pipe (both counted under the reader's lock). A process that ends
// right after stop loses nothing of what it printed.
TEST(LogCapture, StopReturnsOnceTheEchoHasWrittenEverything) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
    std::mutex lock;
    std::size_t taken = 0;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        char buffer[128];
        while (!done) {
            pollfd ready{ends[0], POLLIN, 0};
            ::poll(&ready, 1, 10);
            {
                const std::lock_guard hold(lock);
                const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
                if (got > 0) {
                    taken += static_cast<std::size_t>(got);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    QTemporaryDir scratch;
    const bool started =
        start(std::fopen(QFile::encodeName(scratch.filePath("log.txt")).constData(), "wb"));
    QByteArray printed;
    for (int i = 0; i < 600; ++i) {
        printed += "echoed line " + QByteArray::number(i) + '\n';
    }
    if (started) {
        raw(printed);
        stop();
    }
    std::size_t arrived = 0;
    {
        const std::lock_guard hold(lock);
        int waiting = 0;
        ::ioctl(ends[0], FIONREAD, &waiting);
        arrived = taken + static_cast<std::size_t>(waiting);
    }
    done = true;
    reader.join();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    if (arrived == static_cast<std::size_t>(printed.size())) {
        ::close(ends[0]);  // else an echo still writing would meet a pipe without a reader
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(arrived, static_cast<std::size_t>(printed.size()));
}

}  // namespace
}  // namespace tandra::logcapture
