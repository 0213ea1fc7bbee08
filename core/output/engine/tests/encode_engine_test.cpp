#include "output/engine/encode_engine.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "output/engine/encode_access.h"
#include "output/engine/thread/audio_inlet.h"
#include "output/engine/thread/encode_thread_start.h"
#include "output/errors/output_error.h"
#include "tests/fake_encode.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using engine_test::FakeEncode;
using engine_test::long_bound;
using engine_test::OpenScript;

EncodePicture picture(uint64_t index) {
    EncodePicture offered;
    offered.index = index;
    offered.pixels = std::make_shared<std::vector<uint8_t>>(16, uint8_t{0x80});
    return offered;
}

SoundBlock block(uint64_t sequence) {
    return SoundBlock{0, sequence, std::make_shared<std::vector<float>>(960, 0.25f), std::nullopt};
}

TEST(EncodeEngine, AStartedEncodeRunsItsWatchdogAndAStopJoinsBoth) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    ASSERT_TRUE(handle.shared);
    EXPECT_TRUE(handle.watch.has_value());
    EXPECT_FALSE(handle.watch_warning);
    EXPECT_TRUE(fake.watch_started.receiver.recv_timeout(long_bound).has_value());
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    EXPECT_FALSE(handle.watch.has_value());
    EXPECT_TRUE(fake.watch_ended.receiver.try_recv().has_value());
    EXPECT_TRUE(fake.state->ended.receiver.try_recv().has_value());
}

TEST(EncodeEngine, TheOutputsOfOneEncodeCarryOneOwnerTagAndAnotherEncodesAnother) {
    FakeEncode first;
    FakeEncode second;
    EncodeHandle one = engine_test::start_fake(first);
    EncodeHandle two = engine_test::start_fake(second);
    EXPECT_NE(one.id, two.id);
    std::lock_guard lock(first.state->mutex);
    EXPECT_EQ(first.state->owner, one.id);
    EXPECT_EQ(first.state->generation, 0u);
    EXPECT_TRUE(first.state->card_path_allowed);
}

TEST(EncodeEngine, AStartFailureIsReturnedUnchangedAndStartsNoWatchdog) {
    FakeEncode fake;
    fake.state->open = OpenScript::Fail;
    fake.state->open_error = Other{"h264_vaapi: no render node"};
    auto handle = start_encode(EncodeSettings{}, fake.parts());
    ASSERT_FALSE(handle);
    ASSERT_TRUE(std::holds_alternative<Other>(handle.error()));
    EXPECT_EQ(std::get<Other>(handle.error()).message, "h264_vaapi: no render node");
    EXPECT_FALSE(fake.watch_started.receiver.try_recv().has_value());
}

TEST(EncodeEngine, AWatchdogThatCannotStartLeavesAWarningAndTheEncodeRuns) {
    FakeEncode fake;
    EncodeParts parts = fake.parts();
    parts.start_thread = [](const std::string& name, std::move_only_function<void()> body)
        -> std::expected<std::thread, std::string> {
        if (name == "tandra-encode-watch") {
            return std::unexpected(std::string("Resource temporarily unavailable"));
        }
        return start_named_thread(name, std::move(body));
    };
    ::testing::internal::CaptureStderr();
    auto handle = start_encode(EncodeSettings{}, parts);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(handle);
    EXPECT_FALSE(handle->watch.has_value());
    const std::string warning =
        "this encode runs without its watchdog: the watch thread couldn't start (Resource "
        "temporarily unavailable); an encoder that stops answering won't be noticed";
    EXPECT_EQ(handle->watch_warning, warning);
    EXPECT_NE(log.find("[tandra-record] " + warning + "\n"), std::string::npos) << log;
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
}

TEST(EncodeEngine, AnEncodeGivenNoWatchdogSaysSo) {
    FakeEncode fake;
    EncodeParts parts = fake.parts();
    parts.watch = nullptr;
    ::testing::internal::CaptureStderr();
    auto handle = start_encode(EncodeSettings{}, parts);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(handle);
    EXPECT_FALSE(handle->watch.has_value());
    EXPECT_EQ(handle->watch_warning,
              "this encode runs without its watchdog: no encode watchdog was given; an encoder "
              "that stops answering won't be noticed");
    stop_encode(*handle);
}

TEST(EncodeEngine, AFullPictureChannelCountsEachFurtherPictureAsDropped) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    for (uint64_t index = 0; index < picture_channel_capacity; ++index) {
        offer_picture(*handle.shared, picture(index));
    }
    EXPECT_EQ(encode_stats(*handle.shared).dropped, 0u);
    offer_picture(*handle.shared, picture(6));
    EXPECT_EQ(encode_stats(*handle.shared).dropped, 1u);
    offer_picture(*handle.shared, picture(7));
    EXPECT_EQ(encode_stats(*handle.shared).dropped, 2u);
    stop_encode(handle);
}

TEST(EncodeEngine, APictureOfferedToAStoppedEncodeIsReleasedUncounted) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    stop_encode(handle);
    EncodePicture offered = picture(0);
    std::weak_ptr<const std::vector<uint8_t>> pixels = offered.pixels;
    offer_picture(*handle.shared, std::move(offered));
    EXPECT_TRUE(pixels.expired());
    EXPECT_EQ(encode_stats(*handle.shared).dropped, 0u);
}

TEST(EncodeEngine, SoundIsTakenThenCountedAsDroppedWhenFullAndRefusedOnceStopped) {
    FakeEncode fake;
    EncodeSettings settings;
    settings.audio_tracks = {0};
    EncodeHandle handle = engine_test::start_fake(fake, settings);
    std::optional<AudioInletRef> inlet = encode_audio_inlet(*handle.shared);
    ASSERT_TRUE(inlet);
    for (uint64_t sequence = 0; sequence < 1300; ++sequence) {
        ASSERT_TRUE(output_attach_audio(*inlet, block(sequence)));
    }
    EXPECT_EQ(encode_stats(*handle.shared).audio_dropped, 0u);
    EXPECT_TRUE(output_attach_audio(*inlet, block(1300)));
    EXPECT_TRUE(output_attach_audio(*inlet, block(1301)));
    EXPECT_EQ(encode_stats(*handle.shared).audio_dropped, 2u);
    stop_encode(handle);
    EXPECT_FALSE(output_attach_audio(*inlet, block(1302)));
    EXPECT_FALSE(encode_audio_inlet(*handle.shared));
    EXPECT_EQ(encode_stats(*handle.shared).audio_dropped, 2u);
}

TEST(EncodeEngine, AnEncodeWithSoundOffHasNoSoundInlet) {
    FakeEncode fake;
    EncodeSettings settings;
    settings.audio_on = false;
    EncodeHandle handle = engine_test::start_fake(fake, settings);
    EXPECT_FALSE(encode_audio_inlet(*handle.shared));
    stop_encode(handle);
}

TEST(EncodeEngine, ReadersCopyTheStatisticsAndTheInputTheEncodeThreadPublished) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    {
        auto stats = fake.stats()->strict();
        stats->encoder = "x264";
        stats->frames = 41;
    }
    *fake.input()->strict() = EncodeInput{1, {{1920, 1080}, {640, 360}}};
    const EncodeStats stats = encode_stats(*handle.shared);
    EXPECT_EQ(stats.encoder, "x264");
    EXPECT_EQ(stats.frames, 41u);
    EXPECT_EQ(encode_input(*handle.shared), (EncodeInput{1, {{1920, 1080}, {640, 360}}}));
    EXPECT_EQ(encode_beat(*handle.shared), fake.beat());
    EXPECT_TRUE(encode_command_sender(*handle.shared));
    stop_encode(handle);
    EXPECT_FALSE(encode_command_sender(*handle.shared));
}

TEST(EncodeEngine, ASecondStopReturnsAtOnce) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    EXPECT_EQ(stop_encode(handle), StopOutcome::AlreadyStopped);
}

TEST(EncodeEngine, FinishingClearsTheCaptionsFlagsAndReturnsTheLastStatistics) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    std::shared_ptr<EncodeShared> shared = handle.shared;
    shared->captions->enabled = true;
    shared->captions->in_use = true;
    fake.stats()->strict()->frames = 90;
    const EncodeStats stats = finish_encode_stats(std::move(handle));
    EXPECT_EQ(stats.frames, 90u);
    EXPECT_FALSE(shared->captions->enabled);
    EXPECT_FALSE(shared->captions->in_use);
    EXPECT_FALSE(encode_command_sender(*shared));
}

// A stop of an encode hung in `phase`, with `elapsed` gone by since its last beat; returns the
// stop's future once the stop has looked at the beat a few times.
std::future<StopOutcome> stop_hung(FakeEncode& fake, EncodeHandle& handle, uint8_t phase,
                                   std::chrono::milliseconds elapsed) {
    EXPECT_TRUE(fake.hang_in(phase));
    fake.clock->advance(elapsed);
    const uint64_t reads = fake.clock->reads();
    auto stop = std::async(std::launch::async, [&handle] { return stop_encode(handle); });
    EXPECT_TRUE(fake.clock->wait_reads(reads, 3));
    return stop;
}

TEST(EncodeEngine, AStopWaitsOnAnEncoderWhoseBeatIs5999MsOld) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    fake.add_fake_output(*handle.shared, 0);
    auto stop = stop_hung(fake, handle, 3, 5999ms);
    EXPECT_NE(stop.wait_for(0s), std::future_status::ready);
    fake.release();
    ASSERT_EQ(stop.wait_for(long_bound), std::future_status::ready);
    EXPECT_EQ(stop.get(), StopOutcome::Joined);
    std::lock_guard lock(fake.state->mutex);
    EXPECT_EQ(fake.state->sink_statuses[0]->status.strict()->note, "closed with the encode");
}

TEST(EncodeEngine, AStopGivesUpAt6000MsAndEndsEveryOutputWithoutTheEncoder) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    set_beat_encoder_name(*fake.beat(), "h264_nvenc");
    fake.add_fake_output(*handle.shared, 0);
    fake.add_fake_output(*handle.shared, 3);
    ::testing::internal::CaptureStderr();
    auto stop = stop_hung(fake, handle, 3, 5999ms);
    EXPECT_NE(stop.wait_for(0s), std::future_status::ready);
    fake.clock->advance(1ms);
    ASSERT_EQ(stop.wait_for(long_bound), std::future_status::ready);
    EXPECT_EQ(stop.get(), StopOutcome::LeftBehind);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[tandra-record] the encoder thread didn't stop: it has been giving "
                       "h264_nvenc a picture for 6 s; its outputs are ended without it and it's "
                       "left behind\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(handle.shared->outputs->strict()->empty());
    {
        std::lock_guard lock(fake.state->mutex);
        for (const auto& status : fake.state->sink_statuses) {
            auto record = status->status.strict();
            EXPECT_EQ(record->note, "the encoder wasn't answering, so it was ended without it");
            EXPECT_EQ(record->error, "the encoder wasn't answering, so it was ended without it");
            EXPECT_TRUE(record->finished);
        }
    }
    EXPECT_EQ(stop_encode(handle), StopOutcome::AlreadyStopped);
    fake.release();
    EXPECT_TRUE(fake.wait_body_ended());
}

TEST(EncodeEngine, AStopNeverGivesUpOnAnEncoderBusyWithItsOutputs) {
    for (uint8_t phase : {7, 8}) {
        FakeEncode fake;
        EncodeHandle handle = engine_test::start_fake(fake);
        auto stop = stop_hung(fake, handle, phase, 1h);
        EXPECT_NE(stop.wait_for(0s), std::future_status::ready) << int(phase);
        fake.release();
        ASSERT_EQ(stop.wait_for(long_bound), std::future_status::ready);
        EXPECT_EQ(stop.get(), StopOutcome::Joined) << int(phase);
    }
}

TEST(EncodeEngine, ANewerEncodeInPlaceOfTheRunningOneRaisesTheGenerationAndKeepsTheStatus) {
    FakeEncode first;
    EncodeHandle running = engine_test::start_fake(first);
    const std::shared_ptr<StatsCell> status = running.shared->stats;
    const std::shared_ptr<std::atomic<uint64_t>> generation = running.shared->generation_cell;
    status->strict()->error = "the first encode's error";

    FakeEncode second;
    auto replacing = replace_encode(running, EncodeSettings{}, second.parts());
    ASSERT_TRUE(replacing) << fmt_output_error(replacing.error());
    EXPECT_FALSE(running.shared) << "the replaced encode is no longer held";
    EXPECT_TRUE(first.wait_body_ended()) << "the replaced encode was stopped";
    EXPECT_EQ(replacing->shared->stats, status) << "one status record for the output";
    EXPECT_EQ(replacing->shared->generation_cell, generation);
    EXPECT_EQ(generation->load(), 1u);
    EXPECT_EQ(status->strict()->error, std::nullopt) << "the new encode starts on a clean record";
    {
        std::lock_guard lock(second.state->mutex);
        EXPECT_EQ(second.state->generation, 1u);
        EXPECT_TRUE(second.state->card_path_allowed);
    }

    FakeEncode third;
    auto again = replace_encode(*replacing, EncodeSettings{}, third.parts());
    ASSERT_TRUE(again) << fmt_output_error(again.error());
    EXPECT_EQ(generation->load(), 2u);
    std::lock_guard lock(third.state->mutex);
    EXPECT_EQ(third.state->generation, 2u);
    EXPECT_EQ(stop_encode(*again), StopOutcome::Joined);
}

TEST(EncodeEngine, AnEncodeInPlaceOfOneLeftBehindNeverTriesTheCardsPath) {
    FakeEncode stuck;
    EncodeHandle running = engine_test::start_fake(stuck);
    const std::shared_ptr<std::atomic<uint64_t>> generation = running.shared->generation_cell;
    ASSERT_TRUE(stuck.hang_in(3));
    stuck.clock->advance(6000ms);
    FakeEncode next;
    ::testing::internal::CaptureStderr();
    auto replacing = replace_encode(running, EncodeSettings{}, next.parts());
    (void)::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(replacing) << fmt_output_error(replacing.error());
    EXPECT_EQ(generation->load(), 1u);
    {
        std::lock_guard lock(next.state->mutex);
        EXPECT_EQ(next.state->generation, 1u);
        EXPECT_FALSE(next.state->card_path_allowed);
    }
    EXPECT_EQ(stop_encode(*replacing), StopOutcome::Joined);
    stuck.release();
    EXPECT_TRUE(stuck.wait_body_ended());
}

TEST(EncodeEngine, InPlaceOfNothingAnEncodeIsSimplyStarted) {
    EncodeHandle nothing;
    FakeEncode fake;
    auto started = replace_encode(nothing, EncodeSettings{}, fake.parts());
    ASSERT_TRUE(started) << fmt_output_error(started.error());
    EXPECT_EQ(started->shared->generation_cell->load(), 0u);
    EXPECT_EQ(stop_encode(*started), StopOutcome::Joined);
}

}  // namespace
}  // namespace tandra::output
