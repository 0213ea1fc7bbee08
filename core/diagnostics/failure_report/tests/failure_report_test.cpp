#include "diagnostics/failure_report/failure_report.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tandra {
namespace {

std::vector<std::string> hooked;
void keep(const char* text, uint64_t length) { hooked.emplace_back(text, length); }

// A hook that fails while it reports: the report inside it must not come back to it.
std::vector<std::string> inner_errors;
void failing_hook(const char*, uint64_t) {
    report_failure(Failure{"the hook broke", {}, "hook", 1, false},
                   [](std::string_view text) { inner_errors.emplace_back(text); });
}

class FailureReport : public ::testing::Test {
  protected:
    void SetUp() override { hooked.clear(); }
    void TearDown() override { set_log_hook(nullptr); }
    std::vector<std::string> errors;
    std::function<void(std::string_view)> to_errors = [this](std::string_view text) {
        errors.emplace_back(text);
    };
};

TEST_F(FailureReport, TheLineNamesTheThreadThePlaceAndTheMessage) {
    set_log_hook(keep);
    const FailureLocation at{"core/ffi/clock/clock_tick.cpp", 42, 7};
    for (const auto& [failure, line] : std::vector<std::pair<Failure, std::string>>{
             {{"stats: a thread failed while holding this lock", at, "tandra-program-clock", 9,
               false},
              "[panic] thread 'tandra-program-clock' panicked at core/ffi/clock/clock_tick.cpp:"
              "42:7: stats: a thread failed while holding this lock"},
             {{std::nullopt, at, std::nullopt, 4711, false},
              "[panic] thread '4711' panicked at core/ffi/clock/clock_tick.cpp:42:7: (a panic "
              "without a message)"},
             {{"boom", std::nullopt, std::nullopt, 1, true},
              "[panic] thread 'main' panicked at an unknown place: boom"}}) {
        hooked.clear();
        report_failure(failure, to_errors);
        ASSERT_EQ(hooked.size(), 1u);
        EXPECT_EQ(hooked[0], line);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(FailureReport, WithoutAHookTheLineGoesToStandardErrorWithALineBreak) {
    set_log_hook(nullptr);
    report_failure({"boom", std::nullopt, "worker", 3, false}, to_errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[panic] thread 'worker' panicked at an unknown place: boom\n");
}

TEST_F(FailureReport, AFailureInsideTheHookOnlyWritesTheShortLine) {
    set_log_hook(failing_hook);
    inner_errors.clear();
    report_failure({"first", std::nullopt, "worker", 3, false}, to_errors);
    EXPECT_EQ(inner_errors,
              (std::vector<std::string>{"[panic] another panic while reporting one: the hook broke\n"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FailureReport, TheCurrentFailureCarriesTheExceptionAndTheThread) {
    Failure seen;
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "tandra-gpus");
        try {
            throw std::runtime_error("index out of range");
        } catch (...) {
            seen = current_failure();
        }
    });
    worker.join();
    EXPECT_EQ(seen.message, "index out of range");
    EXPECT_EQ(seen.thread_name, "tandra-gpus");
    EXPECT_FALSE(seen.main_thread);
    const Failure here = current_failure();
    EXPECT_FALSE(here.message);
    EXPECT_TRUE(here.main_thread);
    EXPECT_FALSE(here.thread_name);
}

}  // namespace
}  // namespace tandra
