#include "output/handles/handle_end.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/unanswered_output.h"
#include "output/handles/handle_start.h"
#include "output/handles/handle_status.h"
#include "tests/handle_test_support.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using engine_test::FakeEncode;
using engine_test::long_bound;
using handles_test::TempFolder;

OutputHandle ending_recording(FakeEncode& fake, const std::filesystem::path& file) {
    RecordingRequest request;
    request.encode.width = 1280;
    request.encode.height = 720;
    request.path = file;
    request.flag = true;
    auto handle = start_recording(request, fake.parts());
    EXPECT_TRUE(handle) << (handle ? "" : fmt_output_error(handle.error()));
    return handle ? std::move(*handle) : OutputHandle{};
}

void set_ending_sink(FakeEncode& fake, std::optional<std::string> error) {
    auto cell = handles_test::fake_sink(fake, 0);
    ASSERT_TRUE(cell);
    auto status = lock_sink_status(*cell);
    status->bytes = 4096;
    status->written_frames = 61;
    status->written_ticks = 2033;
    status->error = std::move(error);
}

void set_ending_stats(FakeEncode& fake) {
    auto stats = fake.stats()->strict();
    stats->encoder = "x264";
    stats->frames = 300;
    stats->bytes = 999;
    stats->written_frames = 7;
}

TEST(HandleEnd, AFinishedRecordingReportsItsFilesSizeAndItsTiming) {
    TempFolder folder;
    FakeEncode fake;
    const auto file = folder.path() / "one.mkv";
    OutputHandle handle = ending_recording(fake, file);
    set_ending_stats(fake);
    set_ending_sink(fake, std::nullopt);
    handles_test::write_bytes(file, 10);
    const EncodeStats stats = finish_output(std::move(handle));
    EXPECT_TRUE(fake.wait_body_ended());
    EXPECT_EQ(stats.encoder, "x264");
    EXPECT_EQ(stats.frames, 300u);
    EXPECT_EQ(stats.bytes, 10u);
    EXPECT_EQ(stats.written_frames, 61u);
    EXPECT_EQ(stats.written_ticks, 2033u);
    EXPECT_FALSE(stats.error);
}

TEST(HandleEnd, ARecordingWhoseFileWasDeletedReportsTheOutputsOwnByteCount) {
    TempFolder folder;
    FakeEncode fake;
    const auto file = folder.path() / "one.mkv";
    OutputHandle handle = ending_recording(fake, file);
    set_ending_stats(fake);
    set_ending_sink(fake, "disk full");
    handles_test::write_bytes(file, 10);
    std::filesystem::remove(file);
    const EncodeStats stats = finish_output(std::move(handle));
    EXPECT_EQ(stats.bytes, 4096u);
    EXPECT_EQ(stats.written_frames, 61u);
    EXPECT_EQ(stats.written_ticks, 2033u);
    EXPECT_EQ(stats.error, "disk full");
}

TEST(HandleEnd, FinishingAHandleWithoutOutputReportsNothingWrittenOfItsOwn) {
    FakeEncode fake;
    EncodeSettings settings;
    auto handle = start_encode_handle(settings, fake.parts());
    ASSERT_TRUE(handle);
    set_ending_stats(fake);
    const EncodeStats stats = finish_output(std::move(*handle));
    EXPECT_TRUE(fake.wait_body_ended());
    EXPECT_EQ(stats.encoder, "x264");
    EXPECT_EQ(stats.frames, 300u);
    EXPECT_EQ(stats.bytes, 0u);
    EXPECT_EQ(stats.written_frames, 0u);
    EXPECT_EQ(stats.written_ticks, 0u);
    EXPECT_FALSE(stats.error);
}

TEST(HandleEnd, RetiringTwiceGivesNothingTheSecondTime) {
    TempFolder folder;
    FakeEncode fake;
    const auto file = folder.path() / "one.mkv";
    OutputHandle handle = ending_recording(fake, file);
    set_ending_stats(fake);
    std::optional<RetiredOutput> retired = retire_handle_output(handle);
    ASSERT_TRUE(retired);
    EXPECT_FALSE(handle.output);
    EXPECT_EQ(retired->file, file);
    EXPECT_TRUE(retired->file_flag);
    EXPECT_EQ(retired->stats.frames, 300u);
    EXPECT_FALSE(retire_handle_output(handle));
    const OutputSnapshot report = wait_for_removal(std::move(retired->removal));
    EXPECT_EQ(report.status.note, "removed");
    EXPECT_EQ(report.sink_state, SinkState::Stopped);
    // The encode goes on without the output.
    EXPECT_EQ(output_status(handle).frames, 300u);
    EXPECT_TRUE(handle.encode.shared->outputs->strict()->empty());
    finish_output(std::move(handle));
    EXPECT_TRUE(fake.wait_body_ended());
}

TEST(HandleEnd, RetiringFromAHandleWithoutOutputGivesNothing) {
    FakeEncode fake;
    auto handle = start_encode_handle(EncodeSettings{}, fake.parts());
    ASSERT_TRUE(handle);
    EXPECT_FALSE(retire_handle_output(*handle));
    finish_output(std::move(*handle));
}

// The closing report of the handle's output, retired while the encode hangs in `phase`, waited
// for once the clock has moved `elapsed` past the last beat and the waiter has looked at it.
std::future<OutputSnapshot> wait_while_hung(FakeEncode& fake, OutputHandle& handle, uint8_t phase,
                                            std::chrono::milliseconds elapsed) {
    EXPECT_TRUE(fake.hang_in(phase));
    std::optional<RetiredOutput> retired = retire_handle_output(handle);
    EXPECT_TRUE(retired);
    fake.clock->advance(elapsed);
    const uint64_t reads = fake.clock->reads();
    auto report = std::async(std::launch::async, [removal = std::move(retired->removal)]() mutable {
        return wait_for_removal(std::move(removal));
    });
    EXPECT_TRUE(fake.clock->wait_reads(reads, 3));
    return report;
}

TEST(HandleEnd, WaitingForARemovalWhileTheEncodeClosesItsOutputsKeepsWaiting) {
    TempFolder folder;
    FakeEncode fake;
    OutputHandle handle = ending_recording(fake, folder.path() / "one.mkv");
    auto report = wait_while_hung(fake, handle, 8, 1h);
    EXPECT_NE(report.wait_for(0s), std::future_status::ready);
    fake.clock->advance(24h);
    const uint64_t reads = fake.clock->reads();
    EXPECT_TRUE(fake.clock->wait_reads(reads, 3));
    EXPECT_NE(report.wait_for(0s), std::future_status::ready);
    fake.release();
    ASSERT_EQ(report.wait_for(long_bound), std::future_status::ready);
    EXPECT_EQ(report.get().status.note, "removed");
    finish_output(std::move(handle));
}

TEST(HandleEnd, WaitingForARemovalFromAStalledEncodeEndsTheOutputWithoutIt) {
    TempFolder folder;
    FakeEncode fake;
    OutputHandle handle = ending_recording(fake, folder.path() / "one.mkv");
    auto report = wait_while_hung(fake, handle, 4, 2999ms);
    EXPECT_NE(report.wait_for(0s), std::future_status::ready);
    fake.clock->advance(1ms);
    ASSERT_EQ(report.wait_for(long_bound), std::future_status::ready);
    const OutputSnapshot ended = report.get();
    EXPECT_EQ(ended.status.note, unanswered_note);
    EXPECT_EQ(ended.status.error, unanswered_note);
    EXPECT_TRUE(handle.encode.shared->outputs->strict()->empty());
    fake.release();
    finish_output(std::move(handle));
}

}  // namespace
}  // namespace tandra::output
