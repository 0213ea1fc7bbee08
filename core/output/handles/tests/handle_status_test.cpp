#include "output/handles/handle_status.h"

#include <gtest/gtest.h>

#include <string>

#include "output/engine/encode_access.h"
#include "output/handles/handle_end.h"
#include "output/handles/handle_start.h"
#include "tests/handle_test_support.h"

namespace tandra::output {
namespace {

using engine_test::FakeEncode;
using handles_test::TempFolder;

OutputHandle status_handle(FakeEncode& fake, bool audio_on = true) {
    EncodeSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.audio_on = audio_on;
    auto handle = start_encode_handle(settings, fake.parts());
    EXPECT_TRUE(handle) << (handle ? "" : fmt_output_error(handle.error()));
    return handle ? std::move(*handle) : OutputHandle{};
}

void set_status_stats(FakeEncode& fake, std::optional<std::string> error) {
    auto stats = fake.stats()->strict();
    stats->encoder = "x264";
    stats->frames = 300;
    stats->bytes = 999;
    stats->written_frames = 7;
    stats->written_ticks = 70;
    stats->error = std::move(error);
}

void set_status_sink(FakeEncode& fake, size_t n, std::optional<std::string> error) {
    auto cell = handles_test::fake_sink(fake, n);
    ASSERT_TRUE(cell);
    auto status = lock_sink_status(*cell);
    status->bytes = 4096;
    status->written_frames = 61;
    status->written_ticks = 2033;
    status->paused = true;
    status->error = std::move(error);
}

TEST(HandleStatus, TheStatusOfAHandleWithoutOutputIsTheEncodesStatistics) {
    FakeEncode fake;
    OutputHandle handle = status_handle(fake);
    set_status_stats(fake, "the encoder is slow");
    // An output of the encode that the handle does not own changes nothing.
    fake.add_fake_output(*handle.encode.shared, 4);
    set_status_sink(fake, 0, "disk full");
    const EncodeStats status = output_status(handle);
    EXPECT_EQ(status, encode_stats(*handle.encode.shared));
    EXPECT_EQ(status.bytes, 999u);
    EXPECT_EQ(status.written_frames, 7u);
    EXPECT_EQ(status.error, "the encoder is slow");
    finish_output(std::move(handle));
}

TEST(HandleStatus, TheHandlesOutputGivesItsOwnBytesTimingAndPause) {
    TempFolder folder;
    FakeEncode fake;
    OutputHandle handle = status_handle(fake);
    ASSERT_TRUE(record_into(handle, FileTarget{folder.path() / "one.mkv", false}));
    set_status_stats(fake, std::nullopt);
    set_status_sink(fake, 0, "disk full");
    const EncodeStats status = output_status(handle);
    EXPECT_EQ(status.encoder, "x264");
    EXPECT_EQ(status.frames, 300u);
    EXPECT_EQ(status.bytes, 4096u);
    EXPECT_EQ(status.written_frames, 61u);
    EXPECT_EQ(status.written_ticks, 2033u);
    EXPECT_TRUE(status.paused);
    EXPECT_EQ(status.error, "disk full");
    finish_output(std::move(handle));
}

TEST(HandleStatus, TheEncodesOwnErrorComesBeforeTheOutputs) {
    TempFolder folder;
    FakeEncode fake;
    OutputHandle handle = status_handle(fake);
    ASSERT_TRUE(record_into(handle, FileTarget{folder.path() / "one.mkv", false}));
    set_status_stats(fake, "the encoder is slow");
    set_status_sink(fake, 0, "disk full");
    EXPECT_EQ(output_status(handle).error, "the encoder is slow");
    EXPECT_EQ(output_status(handle).bytes, 4096u);
    finish_output(std::move(handle));
}

TEST(HandleStatus, AnOutputNoLongerInTheEncodeLeavesTheEncodesValues) {
    TempFolder folder;
    FakeEncode fake;
    OutputHandle handle = status_handle(fake);
    ASSERT_TRUE(record_into(handle, FileTarget{folder.path() / "one.mkv", false}));
    set_status_stats(fake, std::nullopt);
    set_status_sink(fake, 0, "disk full");
    handle.encode.shared->outputs->strict()->clear();
    EXPECT_EQ(output_status(handle), encode_stats(*handle.encode.shared));
    finish_output(std::move(handle));
}

TEST(HandleStatus, TheInputAndTheSoundInletAreTheEncodes) {
    FakeEncode fake;
    OutputHandle handle = status_handle(fake);
    ASSERT_TRUE(fake.wait_body_began());
    const EncodeInput input{1, {{1280, 720}, {640, 360}}};
    *fake.input()->strict() = input;
    EXPECT_EQ(handle_encode_input(handle), input);
    auto inlet = handle_audio_inlet(handle);
    ASSERT_TRUE(inlet);
    EXPECT_EQ(inlet->audio, handle.encode.shared->audio);
    EXPECT_TRUE(stop_encode(handle.encode) == StopOutcome::Joined);
    EXPECT_FALSE(handle_audio_inlet(handle));
}

TEST(HandleStatus, AnEncodeWithSoundOffHasNoSoundInlet) {
    FakeEncode fake;
    OutputHandle handle = status_handle(fake, false);
    EXPECT_FALSE(handle_audio_inlet(handle));
    finish_output(std::move(handle));
}

}  // namespace
}  // namespace tandra::output
