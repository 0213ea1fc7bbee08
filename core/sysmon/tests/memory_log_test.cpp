// The memory log: its line's texts from fixed process tables, the switch that keeps it off,
// and a thread that a stop ends at once and a later start brings back.

#include "sysmon/memory_log.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "base/file_text.h"

namespace tandra::sysmon {
namespace {

constexpr uint64_t mb = 1048576;
constexpr auto hang_bound = std::chrono::seconds(30);

// The names of this process's threads as the system shows them.
std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (std::optional<std::string> comm = read_file_text(task.path() / "comm")) {
            names.push_back(comm->substr(0, comm->find('\n')));
        }
    }
    return names;
}

bool log_thread_alive() {
    return std::ranges::count(thread_names(), "tandra-mem-log") > 0;
}

TEST(MemoryLog, LineNamesEachGroupWithItsSize) {
    struct Case {
        const char* what;
        std::vector<uint32_t> tree;
        std::set<uint32_t> browser;
        WorkingSetTable sets;
        const char* line;
    };
    const Case cases[] = {
        {"every group",
         {10, 20, 21, 22, 30},
         {20, 21, 22},
         {{10, 642151629}, {20, 429496730}, {21, 429496730}, {22, 429496729}, {30, 85 * mb}},
         "processes: main 612.4 MB, web 3 processes 1.2 GB, plugin host 85.0 MB, total 1.9 GB"},
        {"own process unreadable", {10, 30}, {}, {{30, mb}},
         "processes: main 0.0 MB, plugin host 1.0 MB, total 1.0 MB"},
        {"one browser process has no count", {10, 20}, {20}, {{10, mb}, {20, 2 * mb}},
         "processes: main 1.0 MB, web 2.0 MB, total 3.0 MB"},
        {"plugin hosts never show a count", {10, 30, 31}, {}, {{10, mb}, {30, mb}, {31, mb}},
         "processes: main 1.0 MB, plugin host 2.0 MB, total 3.0 MB"},
        {"no browser answer: everything else is a plugin host", {10, 20}, {},
         {{10, mb}, {20, mb}}, "processes: main 1.0 MB, plugin host 1.0 MB, total 2.0 MB"},
        {"a browser process outside the tree counts nowhere", {10}, {20}, {{10, mb}, {20, mb}},
         "processes: main 1.0 MB, total 1.0 MB"},
        {"exactly 1024 MB", {10}, {}, {{10, 1024 * mb}}, "processes: main 1.0 GB, total 1.0 GB"},
        {"just under 1024 MB", {10}, {}, {{10, 1073699586}},
         "processes: main 1024.0 MB, total 1024.0 MB"},
        {"vanished helpers leave their group out", {10, 20, 30}, {20}, {{10, 5 * mb}},
         "processes: main 5.0 MB, total 5.0 MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memory_line(c.tree, 10, c.browser, c.sets), c.line) << c.what;
    }
    EXPECT_EQ(format_memory_group({0, 0}, true), "0 processes 0.0 MB");
    EXPECT_EQ(format_memory_group({1, 3 * mb}, true), "3.0 MB");
    EXPECT_EQ(format_memory_group({2, 3 * mb}, false), "3.0 MB");
}

// A log whose lines are collected, written every `period`.
struct Collected {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> lines;
};

MemoryLogSetup collecting(Collected& into, std::chrono::milliseconds period) {
    MemoryLogSetup setup;
    setup.tree = [] { return std::vector<uint32_t>{10, 20}; };
    setup.browser = [] { return std::vector<std::pair<uint32_t, std::string>>{{20, "renderer"}}; };
    setup.own_pid = 10;
    setup.working_sets = [](std::span<const uint32_t>) {
        return WorkingSetTable{{10, 2 * mb}, {20, mb}};
    };
    setup.write_line = [&into](std::string_view line) {
        std::lock_guard guard(into.lock);
        into.lines.emplace_back(line);
        into.arrived.notify_all();
    };
    setup.period = period;
    return setup;
}

TEST(MemoryLog, AnEmptySwitchKeepsItOff) {
    ::setenv("TANDRA_NO_PROC_LOG", "", 1);
    Collected collected;
    EXPECT_FALSE(start_memory_log(collecting(collected, std::chrono::milliseconds(1))));
    EXPECT_FALSE(start_studio_memory_log());
    EXPECT_FALSE(memory_log_running());
    EXPECT_FALSE(log_thread_alive());
    ::unsetenv("TANDRA_NO_PROC_LOG");
}

TEST(MemoryLog, WritesWholeLinesUntilStoppedAndStartsAgainAfterwards) {
    ::unsetenv("TANDRA_NO_PROC_LOG");
    for (int round = 0; round < 2; ++round) {
        Collected collected;
        ASSERT_TRUE(start_memory_log(collecting(collected, std::chrono::milliseconds(1))));
        // A second start while it runs changes nothing, the switch set or not.
        Collected other;
        EXPECT_FALSE(start_memory_log(collecting(other, std::chrono::milliseconds(1))));
        ::setenv("TANDRA_NO_PROC_LOG", "1", 1);
        EXPECT_FALSE(start_memory_log(collecting(other, std::chrono::milliseconds(1))));
        ::unsetenv("TANDRA_NO_PROC_LOG");
        {
            std::unique_lock guard(collected.lock);
            ASSERT_TRUE(collected.arrived.wait_for(guard, hang_bound,
                                                   [&] { return collected.lines.size() >= 2; }));
            EXPECT_EQ(collected.lines[0],
                      "[mem-procs] processes: main 2.0 MB, web 1.0 MB, total 3.0 MB\n");
        }
        EXPECT_TRUE(log_thread_alive());
        stop_memory_log();
        EXPECT_FALSE(memory_log_running());
        EXPECT_FALSE(log_thread_alive());
        std::lock_guard guard(other.lock);
        EXPECT_TRUE(other.lines.empty());
    }
    stop_memory_log();  // none runs: nothing happens
}

TEST(MemoryLog, AStopDoesNotWaitForTheNextLine) {
    ::unsetenv("TANDRA_NO_PROC_LOG");
    Collected collected;
    ASSERT_TRUE(start_memory_log(collecting(collected, std::chrono::hours(1))));
    // Only a thread that sleeps its whole period would hold this for an hour.
    stop_memory_log();
    EXPECT_FALSE(log_thread_alive());
    std::lock_guard guard(collected.lock);
    EXPECT_TRUE(collected.lines.empty());
}

}  // namespace
}  // namespace tandra::sysmon
