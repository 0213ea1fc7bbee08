// The system's requests to end (SIGTERM, SIGINT, SIGHUP) reach the application's thread as calls
// and leave the process running; the handlers the signals had come back when the watch ends.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "diagnostics/quit_signals.h"
#include "testing/qt_eventually.h"

namespace tandra::shutdown {
namespace {

using testing_support::eventually;

std::atomic<int> earlierHandlerHeard{0};
void earlierHandler(int signal) {
    earlierHandlerHeard.store(signal);
}

constexpr std::array<int, 3> kEnds{SIGTERM, SIGINT, SIGHUP};

// Sets `handler` for each end while it lives, then what they had.
struct HandlersWhileAlive {
    std::array<struct sigaction, kEnds.size()> before{};
    explicit HandlersWhileAlive(void (*handler)(int)) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kEnds.size(); ++i) {
            ::sigaction(kEnds[i], &action, &before[i]);
        }
    }
    ~HandlersWhileAlive() {
        for (size_t i = 0; i < kEnds.size(); ++i) {
            ::sigaction(kEnds[i], &before[i], nullptr);
        }
    }
};

TEST(QuitSignals, EachSignalFromAnyThreadIsACallOnTheApplicationsThread) {
    const HandlersWhileAlive earlier(earlierHandler);
    std::vector<int> heard;
    bool onApplicationThread = true;
    QuitSignals watch([&](int signal) {
        heard.push_back(signal);
        onApplicationThread = onApplicationThread && QThread::currentThread() == qApp->thread();
    });
    ASSERT_TRUE(watch.taken());
    for (const int signal : kEnds) {
        SCOPED_TRACE(signalName(signal).toStdString());
        heard.clear();
        std::thread([signal] { ::kill(::getpid(), signal); }).join();
        ASSERT_TRUE(eventually([&] { return !heard.empty(); }));
        EXPECT_EQ(heard, std::vector<int>{signal});
    }
    EXPECT_TRUE(onApplicationThread);
    EXPECT_EQ(earlierHandlerHeard.load(), 0) << "the earlier handler still took a signal";
}

TEST(QuitSignals, OnlyOneWatchTakesTheSignalsAndTheEarlierHandlersComeBack) {
    earlierHandlerHeard.store(0);
    const HandlersWhileAlive earlier(earlierHandler);
    int firstHeard = 0;
    {
        QuitSignals first([&](int signal) { firstHeard = signal; });
        QuitSignals second([](int) { ADD_FAILURE() << "a second watch took a signal"; });
        EXPECT_TRUE(first.taken());
        EXPECT_FALSE(second.taken());
        ::raise(SIGHUP);
        ASSERT_TRUE(eventually([&] { return firstHeard != 0; }));
        EXPECT_EQ(firstHeard, SIGHUP);
    }
    for (const int signal : kEnds) {
        ::raise(signal);
        EXPECT_EQ(earlierHandlerHeard.load(), signal) << signalName(signal).toStdString();
    }
    // Once the first is gone the signals may be taken again.
    QuitSignals again([](int) {});
    EXPECT_TRUE(again.taken());
}

}  // namespace
}  // namespace tandra::shutdown
