#include "output/engine/thread/encode_thread_start.h"

#include <gtest/gtest.h>

#include "output/captions/caption_registry.h"

#include <future>
#include <string>

#include "output/errors/output_error.h"
#include "tests/fake_encode.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using engine_test::FakeEncode;
using engine_test::long_bound;
using engine_test::OpenScript;

EncodeThreadShares shares() {
    return EncodeThreadShares{std::make_shared<StatsCell>("status"),
                              std::make_shared<NamedLock<OutputTable>>("outputs"),
                              std::make_shared<std::atomic<uint64_t>>(0),
                              0,
                              true,
                              new_caption_queue(),
                              7};
}

std::string error_text(const std::expected<EncodeThreadStart, OutputError>& start) {
    return start ? std::string("started") : fmt_output_error(start.error());
}

TEST(EncodeThreadStart, TheSoundChannelHoldsTwelveHundredBlocksAndAHundredPerTrack) {
    EncodeSettings settings;
    EXPECT_EQ(sound_channel_capacity(settings), 1300u);
    settings.audio_tracks = {0};
    EXPECT_EQ(sound_channel_capacity(settings), 1300u);
    settings.audio_tracks = {0, 1, 2};
    EXPECT_EQ(sound_channel_capacity(settings), 1500u);
}

TEST(EncodeThreadStart, AnEncodeWhoseEncodersOpenStartsWithItsSendersAndGivesTheBodyItsShares) {
    FakeEncode fake;
    EncodeSettings settings;
    settings.width = 1280;
    settings.height = 720;
    auto start = start_encode_thread(settings, shares(), fake.parts());
    ASSERT_TRUE(start) << error_text(start);
    EXPECT_TRUE(start->sound.has_value());
    EXPECT_EQ(start->beat, fake.beat());
    EXPECT_EQ(start->input, fake.input());
    {
        std::lock_guard lock(fake.state->mutex);
        EXPECT_EQ(fake.state->settings, settings);
        EXPECT_EQ(fake.state->owner, 7u);
        EXPECT_TRUE(fake.state->card_path_allowed);
    }
    start->commands = Sender<EncodeCommand>();
    EXPECT_TRUE(start->thread.wait_ended(long_bound));
    start->thread.join();
}

TEST(EncodeThreadStart, WithSoundOffTheStartHasNoSoundSender) {
    FakeEncode fake;
    EncodeSettings settings;
    settings.audio_on = false;
    auto start = start_encode_thread(settings, shares(), fake.parts());
    ASSERT_TRUE(start) << error_text(start);
    EXPECT_FALSE(start->sound.has_value());
    start->commands = Sender<EncodeCommand>();
    start->thread.join();
}

TEST(EncodeThreadStart, TheEncodersOwnOpeningErrorIsReturnedUnchanged) {
    FakeEncode fake;
    fake.state->open = OpenScript::Fail;
    fake.state->open_error = NoEncoder{"x264: the program ended"};
    auto start = start_encode_thread(EncodeSettings{}, shares(), fake.parts());
    ASSERT_FALSE(start);
    ASSERT_TRUE(std::holds_alternative<NoEncoder>(start.error()));
    EXPECT_EQ(std::get<NoEncoder>(start.error()).causes, "x264: the program ended");
    EXPECT_TRUE(fake.wait_body_ended());
}

TEST(EncodeThreadStart, AThreadThatEndsWithoutReplyingFailsTheStart) {
    FakeEncode fake;
    fake.state->open = OpenScript::EndSilently;
    auto start = start_encode_thread(EncodeSettings{}, shares(), fake.parts());
    EXPECT_EQ(error_text(start), "the encoding thread ended before it started");
}

TEST(EncodeThreadStart, AThreadThatCannotStartIsAnErrorNotASilentSuccess) {
    FakeEncode fake;
    EncodeParts parts = fake.parts();
    parts.start_thread = [](const std::string&, std::move_only_function<void()>)
        -> std::expected<std::thread, std::string> {
        return std::unexpected(std::string("Resource temporarily unavailable"));
    };
    auto start = start_encode_thread(EncodeSettings{}, shares(), parts);
    EXPECT_EQ(error_text(start),
              "the encoding thread couldn't start (Resource temporarily unavailable)");
}

// Runs a start whose opening the fake holds, lets `elapsed` pass on the clock once the start is
// waiting, and returns the start's future.
std::future<std::expected<EncodeThreadStart, OutputError>> start_held(FakeEncode& fake,
                                                                      std::chrono::seconds elapsed) {
    fake.state->open = OpenScript::Hold;
    const uint64_t reads = fake.clock->reads();
    auto start = std::async(std::launch::async, [&fake] {
        return start_encode_thread(EncodeSettings{}, shares(), fake.parts());
    });
    // The beat's epoch and the start of the wait, then one look after a slice.
    EXPECT_TRUE(fake.clock->wait_reads(reads, 3));
    fake.clock->advance(elapsed);
    return start;
}

TEST(EncodeThreadStart, AnEncoderThatTakes19SecondsToOpenStartsNormally) {
    FakeEncode fake;
    auto start = start_held(fake, 19s);
    const uint64_t reads = fake.clock->reads();
    ASSERT_TRUE(fake.clock->wait_reads(reads, 3));
    EXPECT_NE(start.wait_for(0s), std::future_status::ready);
    ASSERT_TRUE(fake.state->held_open.sender.try_send(OpenReply{}));
    ASSERT_EQ(start.wait_for(long_bound), std::future_status::ready);
    auto started = start.get();
    ASSERT_TRUE(started) << error_text(started);
    started->commands = Sender<EncodeCommand>();
    started->thread.join();
}

TEST(EncodeThreadStart, AnEncoderThatTakes21SecondsFailsAndItsThreadIsLeftRunning) {
    FakeEncode fake;
    ::testing::internal::CaptureStderr();
    auto start = start_held(fake, 21s);
    ASSERT_EQ(start.wait_for(long_bound), std::future_status::ready);
    auto started = start.get();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(error_text(started), "the video encoder didn't open within 20 s");
    EXPECT_NE(log.find("[tandra-record] the encoder didn't open within 20 s; it's left behind\n"),
              std::string::npos)
        << log;
    // Left behind, not joined: it still waits for its encoders and ends on its own.
    EXPECT_FALSE(fake.state->ended.receiver.try_recv().has_value());
    ASSERT_TRUE(fake.state->held_open.sender.try_send(OpenReply{}));
    EXPECT_TRUE(fake.wait_body_ended());
}

TEST(EncodeThreadStart, TheTimeOutLineQuotesFFmpegsLastEightLines) {
    FakeEncode fake;
    fake.state->open = OpenScript::Hold;
    const uint64_t reads = fake.clock->reads();
    ::testing::internal::CaptureStderr();
    auto start = std::async(std::launch::async, [&fake] {
        return start_encode_thread(EncodeSettings{}, shares(), fake.parts());
    });
    ASSERT_TRUE(fake.clock->wait_reads(reads, 3));
    ASSERT_TRUE(fake.wait_body_began());
    std::shared_ptr<EncodeBeat> beat = fake.beat();
    ASSERT_TRUE(beat);
    for (int line = 1; line <= 9; ++line) {
        beat_log_line(*beat, "line " + std::to_string(line));
    }
    fake.clock->advance(20s);
    ASSERT_EQ(start.wait_for(long_bound), std::future_status::ready);
    auto started = start.get();
    EXPECT_EQ(error_text(started),
              "the video encoder didn't open within 20 s (FFmpeg's last lines: line 2 | line 3 | "
              "line 4 | line 5 | line 6 | line 7 | line 8 | line 9)");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[tandra-record] the encoder didn't open within 20 s; it's left behind "
                       "(FFmpeg's last lines: line 2 | line 3 | line 4 | line 5 | line 6 | "
                       "line 7 | line 8 | line 9)\n"),
              std::string::npos)
        << log;
    fake.state->held_open.sender.close();
    EXPECT_TRUE(fake.wait_body_ended());
}

// The encoder's name and FFmpeg's words while it opened, as the encode thread leaves them on the
// beat before it answers; then the answer.
std::string log_of_opening(const std::string& name, int lines) {
    FakeEncode fake;
    fake.state->open = OpenScript::Hold;
    ::testing::internal::CaptureStderr();
    auto start = std::async(std::launch::async, [&fake] {
        return start_encode_thread(EncodeSettings{}, shares(), fake.parts());
    });
    EXPECT_TRUE(fake.wait_body_began());
    std::shared_ptr<EncodeBeat> beat = fake.beat();
    EXPECT_TRUE(beat);
    set_beat_encoder_name(*beat, name);
    for (int line = 1; line <= lines; ++line) {
        beat_log_line(*beat, "said " + std::to_string(line) + "\n");
    }
    EXPECT_TRUE(fake.state->held_open.sender.try_send(OpenReply{}));
    EXPECT_EQ(start.wait_for(long_bound), std::future_status::ready);
    auto started = start.get();
    EXPECT_TRUE(started) << error_text(started);
    const std::string log = ::testing::internal::GetCapturedStderr();
    if (started) {
        started->commands = Sender<EncodeCommand>();
        started->pictures = Sender<EncodePicture>();
        started->thread.join();
    }
    return log;
}

TEST(EncodeThreadStart, AnOpenedEncoderHasFFmpegsLastTenLinesLogged) {
    std::string expected = "[tandra-record] h264_nvenc opened; FFmpeg said: said 3";
    for (int line = 4; line <= 12; ++line) {
        expected += " | said " + std::to_string(line);
    }
    const std::string log = log_of_opening("h264_nvenc", 12);
    EXPECT_NE(log.find(expected + "\n"), std::string::npos) << log;
}

TEST(EncodeThreadStart, TheSoftwareEncoderOrASilentOpeningLogsNoOpeningWords) {
    for (const char* name : {"x264", "libx264"}) {
        const std::string log = log_of_opening(name, 3);
        EXPECT_EQ(log.find("opened; FFmpeg said"), std::string::npos) << name << ": " << log;
    }
    const std::string log = log_of_opening("h264_vaapi", 0);
    EXPECT_EQ(log.find("opened; FFmpeg said"), std::string::npos) << log;
}

}  // namespace
}  // namespace tandra::output
