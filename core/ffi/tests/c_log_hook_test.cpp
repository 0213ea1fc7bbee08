// The log hook through the C interface: a failure that ends a core thread is one line in it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/failure_report/failure_report.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

std::vector<std::string> lines;
void keep(const char* text, uint64_t length) { lines.emplace_back(text, length); }

TEST(CLogHook, AFailureIsOneLineInTheHostsLogAndNullTurnsTheHookOff) {
    core_set_log_hook(keep);
    EXPECT_EQ(current_log_hook(), &keep);
    report_failure({"mailbox: a thread failed while holding this lock", std::nullopt,
                    "tandra-program-clock", 12, false});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "[panic] thread 'tandra-program-clock' panicked at an unknown place: mailbox: a "
              "thread failed while holding this lock");
    core_set_log_hook(nullptr);
    EXPECT_EQ(current_log_hook(), nullptr);
}

}  // namespace
}  // namespace tandra
