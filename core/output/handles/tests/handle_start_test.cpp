#include "output/handles/handle_start.h"

#include <gtest/gtest.h>

#include <string>

#include "output/engine/encode_access.h"
#include "output/handles/handle_end.h"
#include "output/handles/handle_status.h"
#include "tests/handle_test_support.h"

namespace tandra::output {
namespace {

using engine_test::FakeEncode;
using handles_test::adds_seen;
using handles_test::TempFolder;

EncodeSettings sized(uint32_t width, uint32_t height) {
    EncodeSettings settings;
    settings.width = width;
    settings.height = height;
    return settings;
}

RecordingRequest recording_request(const std::filesystem::path& path, bool flag) {
    RecordingRequest request;
    request.encode.width = 1920;
    request.encode.height = 1080;
    request.path = path;
    request.flag = flag;
    return request;
}

std::string error_text(const std::expected<OutputHandle, OutputError>& handle) {
    return handle ? "started" : fmt_output_error(handle.error());
}

TEST(HandleStart, AnEncodeHandleHoldsTheEncodeAloneWithItsSize) {
    FakeEncode fake;
    auto handle = start_encode_handle(sized(1280, 720), fake.parts());
    ASSERT_TRUE(handle) << error_text(handle);
    EXPECT_FALSE(handle->output);
    EXPECT_TRUE(handle->file.empty());
    EXPECT_TRUE(handle->file_flag);
    EXPECT_EQ(handle->size, std::make_pair(1280u, 720u));
    ASSERT_TRUE(fake.wait_body_began());
    EXPECT_EQ(adds_seen(fake), 0u);
    finish_output(std::move(*handle));
    EXPECT_TRUE(fake.wait_body_ended());
}

TEST(HandleStart, AnEncodeThatFailsToOpenGivesItsOwnError) {
    FakeEncode fake;
    fake.state->open = engine_test::OpenScript::Fail;
    auto handle = start_encode_handle(sized(1280, 720), fake.parts());
    EXPECT_EQ(error_text(handle), "the fake encoder refused");
}

TEST(HandleStart, ARecordingAddsItsFileToItsOwnEncode) {
    TempFolder folder;
    FakeEncode fake;
    const auto file = folder.path() / "takes" / "one.mkv";
    auto handle = start_recording(recording_request(file, true), fake.parts());
    ASSERT_TRUE(handle) << error_text(handle);
    EXPECT_EQ(handle->output, 0u);
    EXPECT_EQ(handle->file, file);
    EXPECT_TRUE(handle->file_flag);
    EXPECT_EQ(handle->size, std::make_pair(1920u, 1080u));
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
    {
        std::lock_guard lock(fake.state->mutex);
        ASSERT_EQ(fake.state->adds.size(), 1u);
        const engine_test::SeenAdd& add = fake.state->adds[0];
        EXPECT_EQ(add.target, OutputTarget(FileTarget{file, true}));
        EXPECT_EQ(add.track, AacTrackChoice{});
        EXPECT_FALSE(add.picture_number);
        EXPECT_EQ(add.delay, std::chrono::nanoseconds{0});
        // A recording is encoded at one quality, untuned for latency, with nothing to shed.
        EXPECT_TRUE(fake.state->settings.rungs.empty());
        EXPECT_FALSE(fake.state->settings.low_latency);
        EXPECT_FALSE(fake.state->settings.shed);
    }
    finish_output(std::move(*handle));
}

TEST(HandleStart, ARecordingWhoseFolderCantBeMadeLeavesNoEncodeRunning) {
    TempFolder folder;
    FakeEncode fake;
    handles_test::write_bytes(folder.path() / "plain", 3);
    const auto file = folder.path() / "plain" / "one.mkv";
    auto handle = start_recording(recording_request(file, false), fake.parts());
    ASSERT_FALSE(handle);
    const auto* cant = std::get_if<CantWrite>(&handle.error());
    ASSERT_TRUE(cant) << error_text(handle);
    EXPECT_EQ(cant->path, file);
    // The encode was started, then stopped once its recording could not be added.
    ASSERT_TRUE(fake.wait_body_began());
    EXPECT_TRUE(fake.wait_body_ended());
    EXPECT_EQ(adds_seen(fake), 0u);
}

TEST(HandleStart, ARecordingTheEncodeDoesNotTakeLeavesNoEncodeRunning) {
    TempFolder folder;
    FakeEncode fake;
    fake.state->let_commands_go = true;
    auto handle =
        start_recording(recording_request(folder.path() / "one.mkv", false), fake.parts());
    EXPECT_EQ(error_text(handle), "the encoder has stopped");
    EXPECT_TRUE(fake.wait_body_ended());
}

TEST(HandleStart, RecordingIntoAHandleThatRecordsNamesThePathAndSendsNothing) {
    TempFolder folder;
    FakeEncode fake;
    const auto first = folder.path() / "one.mkv";
    const auto second = folder.path() / "two.mkv";
    auto handle = start_recording(recording_request(first, false), fake.parts());
    ASSERT_TRUE(handle) << error_text(handle);
    auto again = record_into(*handle, FileTarget{second, true});
    ASSERT_FALSE(again);
    const auto* cant = std::get_if<CantWrite>(&again.error());
    ASSERT_TRUE(cant) << fmt_output_error(again.error());
    EXPECT_EQ(cant->path, second);
    EXPECT_EQ(cant->reason, "already recording");
    EXPECT_EQ(fmt_output_error(again.error()),
              "can't write " + second.string() + ": already recording");
    EXPECT_EQ(handle->output, 0u);
    EXPECT_EQ(handle->file, first);
    EXPECT_FALSE(handle->file_flag);
    EXPECT_EQ(adds_seen(fake), 1u);
    finish_output(std::move(*handle));
}

TEST(HandleStart, RecordingIntoARunningEncodeMakesTheFileTheHandlesOwn) {
    TempFolder folder;
    FakeEncode fake;
    auto handle = start_encode_handle(sized(640, 360), fake.parts());
    ASSERT_TRUE(handle) << error_text(handle);
    const auto file = folder.path() / "later.mkv";
    ASSERT_TRUE(record_into(*handle, FileTarget{file, false}));
    EXPECT_EQ(handle->output, 0u);
    EXPECT_EQ(handle->file, file);
    EXPECT_FALSE(handle->file_flag);
    finish_output(std::move(*handle));
}

TEST(HandleStart, PausingNeedsTheHandlesOwnOutput) {
    TempFolder folder;
    FakeEncode fake;
    auto handle = start_encode_handle(sized(640, 360), fake.parts());
    ASSERT_TRUE(handle) << error_text(handle);
    auto refused = pause_handle_output(*handle, true);
    ASSERT_FALSE(refused);
    const auto* other = std::get_if<Other>(&refused.error());
    ASSERT_TRUE(other) << fmt_output_error(refused.error());
    EXPECT_EQ(other->message, "not recording");
    ASSERT_TRUE(record_into(*handle, FileTarget{folder.path() / "one.mkv", false}));
    auto paused = pause_handle_output(*handle, true);
    ASSERT_TRUE(paused) << fmt_output_error(paused.error());
    EXPECT_TRUE(*paused);
    EXPECT_TRUE(output_status(*handle).paused);
    auto resumed = pause_handle_output(*handle, false);
    ASSERT_TRUE(resumed);
    EXPECT_FALSE(*resumed);
    EXPECT_FALSE(output_status(*handle).paused);
    finish_output(std::move(*handle));
}

}  // namespace
}  // namespace tandra::output
