// Ending an output without its encode, on a clock the test drives: a sink that ends when told,
// and one that never ends and is given up once 3 s have passed on that clock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "base/clock.h"
#include "output/engine/outputs/output_entry.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

OutputEntry entry_of_a_fake_sink() {
    OutputEntry entry;
    entry.status = std::make_shared<SinkStatusCell>();
    entry.stop = std::make_shared<std::atomic<bool>>(false);
    lock_sink_status(*entry.status)->phase = "live";
    return entry;
}

TEST(OutputFinish, ASinkThatEndsWhenToldGivesItsFinalReportWithTheNote) {
    OutputEntry entry = entry_of_a_fake_sink();
    ManualClock clock;
    // The fake sink's thread: it ends once its stop flag is raised.
    std::thread sink([status = entry.status, stop = entry.stop] {
        stop->wait(false);
        SinkStatusGuard s = lock_sink_status(*status);
        s->phase = "stopped";
        s->bytes = 1234;
        s->finished = true;
    });
    const OutputSnapshot report = finish_output_with_note(entry, "removed", NoteWeight::Note, clock);
    sink.join();
    EXPECT_TRUE(entry.stop->load());
    EXPECT_TRUE(report.status.finished);
    EXPECT_EQ(report.status.bytes, 1234u);
    EXPECT_EQ(report.status.note, "removed");
    EXPECT_FALSE(report.status.error);
    EXPECT_EQ(report.sink_state, SinkState::Stopped);
}

TEST(OutputFinish, ASinkThatNeverEndsIsGivenUpAfterThreeSecondsOfTheClock) {
    OutputEntry entry = entry_of_a_fake_sink();
    ManualClock clock;
    std::atomic<bool> returned{false};
    std::thread killer([&] {
        const OutputSnapshot report =
            finish_output_with_note(entry, "the encode stopped answering", NoteWeight::Failure,
                                    clock);
        EXPECT_FALSE(report.status.finished);
        EXPECT_EQ(report.status.note, "the encode stopped answering");
        EXPECT_EQ(report.status.error, "the encode stopped answering");
        EXPECT_EQ(report.sink_state, SinkState::Failed);
        returned.store(true);
    });
    // Real time passes, the clock does not: the wait goes on.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(returned.load());
    clock.advance(2999ms);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(returned.load());
    clock.advance(1ms);
    killer.join();  // returns within one more look
    EXPECT_TRUE(returned.load());
}

TEST(OutputFinish, ASinkWithAnErrorOfItsOwnKeepsIt) {
    OutputEntry entry = entry_of_a_fake_sink();
    {
        SinkStatusGuard s = lock_sink_status(*entry.status);
        s->error = "the server refused the stream (bad key)";
        s->finished = true;
    }
    const OutputSnapshot report =
        finish_output_with_note(entry, "removed", NoteWeight::Failure, ManualClock());
    EXPECT_EQ(report.status.error, "the server refused the stream (bad key)");
}

}  // namespace
}  // namespace tandra::output
