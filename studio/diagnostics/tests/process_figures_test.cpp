// The process's own figures as /proc gives them: a named thread's CPU time under its name, the
// child processes, the counters and the process's CPU time.

#include <gtest/gtest.h>

#include <pthread.h>

#include <QProcess>

#include <atomic>
#include <thread>

#include "diagnostics/process_figures.h"

namespace tandra::sessionlog {
namespace {

TEST(ProcessFigures, ThreadsAreCountedByNameAndChildrenTogether) {
    std::atomic<bool> spun{false};
    std::atomic<bool> stop{false};
    const auto spin = [&] {
        pthread_setname_np(pthread_self(), "figures-spin");
        const std::int64_t start = threadCpuMicros();
        while (threadCpuMicros() - start < 50'000) {
        }
        spun = true;
        while (!stop) {
            std::this_thread::yield();
        }
    };
    std::thread first(spin);
    std::thread second(spin);
    while (!spun) {
        std::this_thread::yield();
    }
    QProcess child;
    child.start("sleep", {"30"});
    ASSERT_TRUE(child.waitForStarted());
    const QHash<QString, double> table = threadCpuTimes();
    stop = true;
    first.join();
    second.join();
    child.kill();
    child.waitForFinished();

    EXPECT_GE(table.value("figures-spin"), 0.03);  // one of the two spun 50 ms, counted in 10 ms ticks
    EXPECT_TRUE(table.contains("child processes"));
    const ProcessCounters counters = processCounters();
    EXPECT_GT(counters.workingSet, 0);
    EXPECT_GT(counters.privateBytes, 0);
    EXPECT_GE(counters.threads, 1);
    EXPECT_GE(counters.handles, 3);
    EXPECT_GT(processCpuSeconds(), 0.05);
    EXPECT_GT(workingSetBytes(), 0);
    EXPECT_GE(machineLoad(), 0);
}

}  // namespace
}  // namespace tandra::sessionlog
