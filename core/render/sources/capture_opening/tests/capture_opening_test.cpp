#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/sources/capture_opening/capture_retries.h"
#include "render/sources/capture_opening/opener_thread.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

TEST(CaptureRetries, SchedulesByTheKindOfFailure) {
    std::vector<uint32_t> busy, other;
    for (uint32_t tries = 0; tries < 6; ++tries) {
        busy.push_back(capture_retry_wait_s(CaptureFailure::busy, tries));
    }
    for (uint32_t tries : {0u, 1u, 2u, 3u, 11u, 12u, 21u, 22u, 500u}) {
        other.push_back(capture_retry_wait_s(CaptureFailure::other, tries));
    }
    EXPECT_EQ(busy, (std::vector<uint32_t>{1, 2, 5, 10, 30, 30}));
    EXPECT_EQ(other, (std::vector<uint32_t>{2, 5, 15, 30, 30, 60, 60, 120, 120}));
    std::vector<uint32_t> reopen;
    for (uint32_t flapping = 0; flapping < 8; ++flapping) {
        reopen.push_back(capture_reopen_wait_s(flapping));
    }
    EXPECT_EQ(reopen, (std::vector<uint32_t>{2, 4, 8, 16, 32, 60, 60, 60}));
}

TEST(CaptureRetries, AnOpenWithin30SecondsOfTheLastRaisesTheFlappingCount) {
    CaptureFlapping f;
    note_capture_open(f, 1000);
    EXPECT_EQ(f.count, 0u);
    note_capture_open(f, 30'999);  // 29.999 s later
    EXPECT_EQ(f.count, 1u);
    note_capture_open(f, 40'000);
    EXPECT_EQ(f.count, 2u);
    note_capture_open(f, 70'000);  // 30 s later: back to 0
    EXPECT_EQ(f.count, 0u);
}

TEST(CaptureRetries, ABusyDeviceIsToldOnceAndARepeatedErrorEvery200Tries) {
    CaptureRetry busy;
    std::vector<int64_t> next;
    int lines = 0;
    for (int i = 0; i < 6; ++i) {
        lines += note_capture_failure(busy, "Cam", CaptureFailure::busy, "busy", 0).has_value();
        next.push_back(busy.next_try_ms);
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(next, (std::vector<int64_t>{1000, 2000, 5000, 10'000, 30'000, 30'000}));
    EXPECT_EQ(capture_opened_line("Cam", busy),
              "capture: \"Cam\" opened (the other app let go of it)");

    CaptureRetry failing;
    std::vector<uint32_t> logged_at;
    for (uint32_t i = 1; i <= 400; ++i) {
        if (auto line =
                note_capture_failure(failing, "Cam", CaptureFailure::other, "no signal", 0)) {
            logged_at.push_back(i);
            if (i == 1) {
                EXPECT_EQ(*line, "capture: \"Cam\" no signal; trying again in 2 s");
            }
            if (i == 200) {
                EXPECT_EQ(*line,
                          "capture: \"Cam\" still not opening after 200 tries (no signal); trying "
                          "again in 120 s");
            }
        }
    }
    EXPECT_EQ(logged_at, (std::vector<uint32_t>{1, 2, 3, 4, 200, 400}));
    // Another text is told at once.
    EXPECT_TRUE(note_capture_failure(failing, "Cam", CaptureFailure::other, "unplugged", 0));
    EXPECT_EQ(capture_opened_line("Cam", failing), "capture: \"Cam\" opened after 401 tries");
}

TEST(CaptureRetries, AnOpenIsToldWithItsTriesOnlyAfterMoreThanThree) {
    struct Case {
        uint32_t tries;
        bool busy;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {1, false, std::nullopt},
        {3, false, std::nullopt},
        {4, false, "capture: \"Cam\" opened after 4 tries"},
        {401, false, "capture: \"Cam\" opened after 401 tries"},
        {1, true, "capture: \"Cam\" opened (the other app let go of it)"},
        {4, true, "capture: \"Cam\" opened (the other app let go of it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tries) + (c.busy ? " busy" : ""));
        CaptureRetry retry;
        retry.tries = c.tries;
        retry.last_busy = c.busy;
        retry.last_error = "no device";
        EXPECT_EQ(capture_opened_line("Cam", retry), c.line);
        const auto kept = keep_retry_notice(retry);
        ASSERT_EQ(kept.has_value(), c.tries > 3 && !c.busy);
        if (kept) {
            EXPECT_EQ(kept->last_error, "no device");
        }
    }
    EXPECT_FALSE(keep_retry_notice(std::nullopt).has_value());
}

TEST(CaptureRetries, AnOpenIsGivenUpAt45SecondsAndWaitsAsAnyOtherFailure) {
    struct Case {
        int64_t elapsed_ms;
        bool overdue;
    };
    for (const Case& c : {Case{0, false}, Case{44'999, false}, Case{45'000, true},
                          Case{600'000, true}, Case{-1'000, false}}) {
        EXPECT_EQ(capture_open_overdue(1'000'000, 1'000'000 + c.elapsed_ms), c.overdue)
            << c.elapsed_ms;
    }
    // A clock far off in either direction gives no overflow.
    EXPECT_TRUE(capture_open_overdue(INT64_MIN, INT64_MAX));
    EXPECT_FALSE(capture_open_overdue(INT64_MAX, INT64_MIN));

    // Given up after a busy answer: counted on the other schedule, and a later busy answer is
    // told again.
    CaptureRetry retry;
    EXPECT_TRUE(note_capture_failure(retry, "Cam", CaptureFailure::busy, "busy", 0));
    EXPECT_EQ(note_capture_given_up(retry, "Cam", 10'000),
              "capture: \"Cam\" didn't finish opening in 45 s (stuck in the device's driver); "
              "called it off, trying again in 5 s");
    EXPECT_EQ(retry.tries, 2u);
    EXPECT_EQ(retry.next_try_ms, 15'000);
    EXPECT_EQ(retry.last_error, capture_open_stuck_text);
    EXPECT_TRUE(note_capture_failure(retry, "Cam", CaptureFailure::busy, "busy", 20'000));
}

TEST(OpenerThreads, AnAnswerIsPolledWithoutWaitingAndAGivenUpOpenerIsJoinedByItsOwner) {
    auto opener =
        OpenerThread<int>::start(start_named_thread, "tandra-capture-open", [] { return 7; });
    ASSERT_TRUE(opener);
    std::optional<int> answer;
    poll_until([&] {
        answer = opener->poll();
        return answer.has_value();
    });
    EXPECT_EQ(answer, 7);

    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
    {
        RetiredOpeners<int> retired;
        auto stuck = OpenerThread<int>::start(start_named_thread, "tandra-capture-open", [&] {
            while (!release) {
                std::this_thread::sleep_for(1ms);
            }
            done = true;
            return 1;
        });
        ASSERT_TRUE(stuck);
        retired.retire(std::move(*stuck));
        retired.sweep();
        EXPECT_EQ(retired.running(), 1u);  // still in its driver call
        release = true;
    }
    EXPECT_TRUE(done.load());

    // Without a thread the open is not made.
    const ThreadStarter none = [](std::string, std::function<void()>) {
        return std::optional<NamedThread>();
    };
    EXPECT_FALSE(OpenerThread<int>::start(none, "tandra-capture-open", [] { return 1; }));
}

}  // namespace
}  // namespace tandra::render
