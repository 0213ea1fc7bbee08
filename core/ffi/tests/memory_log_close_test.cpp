// The memory log runs while a core is open and its thread is gone after the last close, so no
// line is written from a process whose core has been torn down.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/file_text.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

bool memory_log_thread_alive() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::optional<std::string> comm = read_file_text(task.path() / "comm");
        if (comm && comm->starts_with("tandra-mem-log")) {
            return true;
        }
    }
    return false;
}

TEST(CoreMemoryLog, RunsWhileOpenAndIsJoinedAtEachLastClose) {
    ::unsetenv("TANDRA_NO_PROC_LOG");
    for (int round = 0; round < 2; ++round) {
        {
            CoreHandle first = open_in_memory();
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(memory_log_thread_alive()) << "round " << round;
            {
                CoreHandle second = open_in_memory();
                ASSERT_NE(second, nullptr);
            }
            // Another core is still open: the log goes on.
            EXPECT_TRUE(memory_log_thread_alive()) << "round " << round;
        }
        EXPECT_FALSE(memory_log_thread_alive()) << "round " << round;
    }
}

TEST(CoreMemoryLog, TheSwitchKeepsItOffWhileTheCoreIsOpen) {
    ::setenv("TANDRA_NO_PROC_LOG", "", 1);
    {
        CoreHandle core = open_in_memory();
        ASSERT_NE(core, nullptr);
        EXPECT_FALSE(memory_log_thread_alive());
    }
    ::unsetenv("TANDRA_NO_PROC_LOG");
}

}  // namespace
}  // namespace tandra
