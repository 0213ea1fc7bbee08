#include "output/engine/requests/output_removal.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/thread/encode_thread_start.h"
#include "output/engine/unanswered_output.h"
#include "output/errors/output_error.h"
#include "tests/fake_encode.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using engine_test::FakeEncode;
using engine_test::long_bound;

const std::string unanswered = "the encoder wasn't answering, so it was ended without it";

TEST(OutputRemoval, AnAnsweredRemovalGivesTheEncodesClosingReport) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    fake.add_fake_output(*handle.shared, 0);
    const OutputSnapshot report = remove_output(handle.shared, 0);
    EXPECT_EQ(report.status.note, "removed");
    EXPECT_EQ(report.status.phase, "stopped");
    EXPECT_EQ(report.sink_state, SinkState::Stopped);
    EXPECT_TRUE(handle.shared->outputs->strict()->empty());
    stop_encode(handle);
}

TEST(OutputRemoval, ARemovalFromAStalledEncodeEndsTheOutputWithoutIt) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    fake.add_fake_output(*handle.shared, 0);
    ASSERT_TRUE(fake.hang_in(4));
    PendingRemoval pending = remove_output_start(handle.shared, 0);
    ASSERT_TRUE(std::holds_alternative<Receiver<OutputSnapshot>>(pending.answer));
    fake.clock->advance(3s);
    const OutputSnapshot report = wait_for_removal(std::move(pending));
    EXPECT_EQ(report.status.note, unanswered);
    // Never a clean end: the reason is its error too.
    EXPECT_EQ(report.status.error, unanswered);
    EXPECT_EQ(report.sink_state, SinkState::Failed);
    EXPECT_TRUE(handle.shared->outputs->strict()->empty());
    fake.release();
    stop_encode(handle);
}

TEST(OutputRemoval, ARemovalFromAStoppedEncodeIsCompleteAtOnce) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    stop_encode(handle);
    fake.add_fake_output(*handle.shared, 5);
    PendingRemoval pending = remove_output_start(handle.shared, 5);
    ASSERT_TRUE(std::holds_alternative<OutputSnapshot>(pending.answer));
    EXPECT_EQ(std::get<OutputSnapshot>(pending.answer).status.note, unanswered);
    EXPECT_EQ(remove_output(handle.shared, 5), OutputSnapshot{});
}

TEST(OutputRemoval, EndingAnOutputThatIsNotThereFinishesNothing) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    fake.add_fake_output(*handle.shared, 1);
    EXPECT_FALSE(end_output_unanswered(*handle.shared->outputs, 2));
    EXPECT_EQ(handle.shared->outputs->strict()->size(), 1u);
    {
        std::lock_guard lock(fake.state->mutex);
        EXPECT_FALSE(fake.state->sink_statuses[0]->status.strict()->note);
    }
    auto report = end_output_unanswered(*handle.shared->outputs, 1);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status.note, unanswered);
    EXPECT_EQ(report->status.error, unanswered);
    EXPECT_FALSE(end_output_unanswered(*handle.shared->outputs, 1));
    stop_encode(handle);
}

TEST(OutputRemoval, AnOutputWhoseSinkFailedKeepsItsOwnErrorWhenEndedWithoutTheEncoder) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    fake.add_fake_output(*handle.shared, 0);
    {
        std::lock_guard lock(fake.state->mutex);
        lock_sink_status(*fake.state->sink_statuses[0])->error = "Broken pipe";
    }
    auto report = end_output_unanswered(*handle.shared->outputs, 0);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status.error, "Broken pipe");
    EXPECT_EQ(report->status.note, unanswered);
    stop_encode(handle);
}

TEST(OutputRemoval, RetiringOnAChannelFullForASecondEndsTheOutputAtOnce) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    fake.add_fake_output(*handle.shared, 0);
    // Phase 7 never counts as stalled: only the full channel ends the output here.
    ASSERT_TRUE(fake.hang_in(7));
    auto sender = encode_command_sender(*handle.shared);
    ASSERT_TRUE(sender);
    for (size_t queued = 0; queued < command_channel_capacity; ++queued) {
        ASSERT_TRUE(sender->try_send(ReopenEncoder{"fill"}));
    }
    PendingRemoval pending = retire_output(handle.shared, 0);
    EXPECT_TRUE(handle.shared->outputs->strict()->empty());
    const OutputSnapshot report = wait_for_removal(std::move(pending));
    EXPECT_EQ(report.status.note, unanswered);
    sender.reset();
    fake.release();
    stop_encode(handle);
}

TEST(OutputRemoval, ARetiredOutputIsAnsweredByTheEncode) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    fake.add_fake_output(*handle.shared, 0);
    const OutputSnapshot report = wait_for_removal(retire_output(handle.shared, 0));
    EXPECT_EQ(report.status.note, "removed");
    stop_encode(handle);
}

TEST(OutputRemoval, TheSnapshotOfAnOutputIsReadOnlyWhileTheEncodeRuns) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    fake.add_fake_output(*handle.shared, 0);
    std::optional<OutputSnapshot> seen = output_snapshot(*handle.shared, 0);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->status.phase, "live");
    EXPECT_EQ(seen->sink_state, SinkState::Live);
    EXPECT_FALSE(output_snapshot(*handle.shared, 1));
    stop_encode(handle);
    EXPECT_FALSE(output_snapshot(*handle.shared, 0));
}

}  // namespace
}  // namespace tandra::output
