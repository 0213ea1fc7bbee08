// The encode thread's loop and commands through the engine with its real body and the software
// encoder, the outputs being counting sinks: gaps repeated or skipped, pictures out of order
// passed over, keyframes at the interval and on an output's request, and the commands' answers.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "output/captions/caption_send.h"
#include "output/delay/delay_budget.h"
#include "output/encode_body/encode_thread_body.h"
#include "output/encode_watchdog/watchdog_stall.h"
#include "output/encode_body/output_slots.h"
#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"
#include "output/engine/requests/output_removal.h"
#include "tests/counting_sink.h"
#include "tests/test_program.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using body_test::CountingBook;
using body_test::long_bound;
using body_test::pattern;

// True once the encode has taken `frames` pictures (within the long bound).
bool wait_frames(EncodeShared& shared, uint64_t frames) {
    const auto until = std::chrono::steady_clock::now() + long_bound;
    while (encode_stats(shared).frames < frames) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool send_picture(EncodeShared& shared, uint64_t index) {
    std::optional<Sender<EncodePicture>> sender = shared.engine.strict()->picture_sender;
    return sender &&
           sender
               ->send_timeout(EncodePicture{{}, std::nullopt, pattern(index), index, false},
                              long_bound)
               .has_value();
}

std::vector<int64_t> video_times(CountingBook& book) {
    std::vector<int64_t> times;
    for (const body_test::SeenPacket& packet : book.of_stream(0)) {
        times.push_back(packet.pts);
    }
    std::ranges::sort(times);
    return times;
}

class EncodeLoopRun : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1); }
    void TearDown() override { ::unsetenv("TANDRA_X264"); }

    EncodeHandle start(EncodeSettings settings = body_test::small_software_encode()) {
        auto handle = start_encode(settings, default_encode_parts(body_test::counting_sinks(book)));
        EXPECT_TRUE(handle) << (handle ? "" : fmt_output_error(handle.error()));
        return handle ? std::move(*handle) : EncodeHandle{};
    }

    std::shared_ptr<CountingBook> book = std::make_shared<CountingBook>();
};

TEST_F(EncodeLoopRun, ShortGapsAreRepeatedLongOnesSkippedAndLatePicturesPassedOver) {
    EncodeHandle handle = start();
    ASSERT_TRUE(handle.shared);
    auto id = add_output(*handle.shared, FileTarget{"/tmp/counted.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());

    uint64_t frames = 0;
    for (const uint64_t index : {0, 1, 4, 9, 8, 10}) {
        if (index == 4) {
            handle.shared->stats->strict()->dropped += 1;  // one of 2 and 3 the channel dropped
        }
        ASSERT_TRUE(send_picture(*handle.shared, index));
        if (index != 8) {
            ASSERT_TRUE(wait_frames(*handle.shared, ++frames));
        }
    }
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    const EncodeStats stats = encode_stats(*handle.shared);
    EXPECT_FALSE(stats.error);
    EXPECT_EQ(stats.frames, 5u);
    EXPECT_EQ(stats.repeated, 2u);
    EXPECT_EQ(stats.skipped, 4u);
    // Of the gaps, the dropped picture held in its place is lost; the other held one and the
    // four skipped ones the program never drew.
    EXPECT_EQ(stats.lost, 5u);
    EXPECT_EQ(stats.not_drawn, 4u);
    EXPECT_EQ(stats.not_drawn_held, 1u);
    EXPECT_EQ(stats.video_submitted, 7u);  // the two repeats with the five
    EXPECT_EQ(video_times(*book), (std::vector<int64_t>{0, 1, 2, 3, 4, 9, 10}));
    for (const body_test::SeenPacket& packet : book->of_stream(0)) {
        EXPECT_EQ(packet.time_base_num, 1);
        EXPECT_EQ(packet.time_base_den, 30);
    }
}

TEST_F(EncodeLoopRun, KeyframesComeAtTheIntervalAndWhenAnOutputAsks) {
    EncodeHandle handle = start();
    ASSERT_TRUE(handle.shared);
    auto id = add_output(*handle.shared, FileTarget{"/tmp/counted.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    for (uint64_t index = 0; index < 45; ++index) {
        if (index == 10) {
            ASSERT_TRUE(wait_frames(*handle.shared, 10));
            std::lock_guard lock(book->mutex);
            book->keyframe_requests.at(0)->store(1);
        }
        ASSERT_TRUE(send_picture(*handle.shared, index));
    }
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    std::vector<int64_t> keys;
    for (const body_test::SeenPacket& packet : book->of_stream(0)) {
        if (packet.keyframe)
            keys.push_back(packet.pts);
    }
    EXPECT_EQ(keys, (std::vector<int64_t>{0, 10, 40}));
}

TEST_F(EncodeLoopRun, OutputsArePausedMarkedAndRemovedWithTheirReports) {
    EncodeHandle handle = start();
    ASSERT_TRUE(handle.shared);
    auto id = add_output(*handle.shared, FileTarget{"/tmp/counted.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    EXPECT_EQ(*id, 0u);
    {
        std::lock_guard lock(book->mutex);
        ASSERT_EQ(book->taken.size(), 1u);
        EXPECT_EQ(book->taken[0], (std::vector<bool>{true, true}));  // the video and track 0
    }
    for (uint64_t index = 0; index < 40; ++index) {
        ASSERT_TRUE(send_picture(*handle.shared, index));
    }
    ASSERT_TRUE(wait_frames(*handle.shared, 40));

    auto paused = set_output_paused(*handle.shared, *id, true);
    ASSERT_TRUE(paused);
    EXPECT_TRUE(*paused);
    EXPECT_TRUE(output_snapshot(*handle.shared, *id)->status.paused);
    EXPECT_TRUE(mark_output(*handle.shared, *id));
    EXPECT_FALSE(mark_output(*handle.shared, 7));
    EXPECT_FALSE(set_output_paused(*handle.shared, 7, true));

    const OutputSnapshot report = remove_output(handle.shared, *id);
    EXPECT_EQ(report.status.phase, std::optional<std::string>("stopped"));
    EXPECT_EQ(report.sink_state, SinkState::Stopped);
    EXPECT_GT(report.status.packets, 0u);
    EXPECT_FALSE(output_snapshot(*handle.shared, *id));

    auto second = add_output(*handle.shared, VideoOnlyTarget{}, std::nullopt, std::nullopt, 0ns,
                             std::nullopt);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, 1u);  // the removed output's slot stays empty
    {
        std::lock_guard lock(book->mutex);
        EXPECT_EQ(book->taken.back(), (std::vector<bool>{true, false}));
    }
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    EXPECT_TRUE(handle.shared->outputs->strict()->empty());
}

TEST_F(EncodeLoopRun, ARetiredOutputEndsOnceItsLastPictureWentOut) {
    EncodeHandle handle = start();
    ASSERT_TRUE(handle.shared);
    auto id = add_output(*handle.shared, FileTarget{"/tmp/counted.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id);
    for (uint64_t index = 0; index < 10; ++index) {
        ASSERT_TRUE(send_picture(*handle.shared, index));
    }
    ASSERT_TRUE(wait_frames(*handle.shared, 10));
    PendingRemoval removal = retire_output(handle.shared, *id);
    std::jthread more([&] {
        for (uint64_t index = 10; index < 40; ++index) {
            if (!send_picture(*handle.shared, index))
                break;
        }
    });
    const OutputSnapshot report = wait_for_removal(std::move(removal));
    EXPECT_EQ(report.sink_state, SinkState::Stopped);
    EXPECT_TRUE(report.status.paused);
    more.join();
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
}

TEST_F(EncodeLoopRun, AVodSafeStreamNeedsItsOwnSoundTrack) {
    EncodeHandle handle = start();
    ASSERT_TRUE(handle.shared);
    auto id = add_vod_stream_output(*handle.shared, "rtmp://example.net/live/key", 99, 0ns, 0ns,
                                    std::nullopt);
    ASSERT_FALSE(id);
    EXPECT_EQ(fmt_output_error(id.error()),
              "VOD-safe audio requires independent live and VOD AAC feeds");
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
}

TEST_F(EncodeLoopRun, ADelayedStreamGetsItsBuffer) {
    EncodeHandle handle = start();
    ASSERT_TRUE(handle.shared);
    auto id = add_stream_output(*handle.shared, "rtmp://example.net/live/key", false, 30s, 0ns,
                                std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    {
        std::lock_guard lock(book->mutex);
        ASSERT_EQ(book->delays.size(), 1u);
        ASSERT_TRUE(book->delays[0]);
        // 800 kb/s of video and 192 kb/s of sound stay under the budget's floor.
        EXPECT_EQ(book->delays[0]->limit_bytes, 250000u * 30 + 16777216);
        EXPECT_EQ(book->delays[0]->delay, 30s);
    }
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
}

TEST_F(EncodeLoopRun, WithoutSinksEveryOutputIsRefused) {
    auto handle = start_encode(body_test::small_software_encode(), default_encode_parts());
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    auto id = add_output(*handle->shared, FileTarget{"/tmp/never.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_FALSE(id);
    EXPECT_EQ(fmt_output_error(id.error()), "this build has no sink for that kind of output");
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
}

TEST_F(EncodeLoopRun, AnEncoderThatCannotOpenIsTheStartsError) {
    EncodeSettings settings = body_test::small_software_encode();
    settings.width = 0;
    auto handle = start_encode(settings, default_encode_parts());
    ASSERT_FALSE(handle);
}

TEST_F(EncodeLoopRun, ARungTakesEverySecondPictureAndLeavesWhenTheLowerQualitiesAreDropped) {
    EncodeSettings settings = body_test::small_software_encode();
    settings.rungs = {Rung{160, 120, 2, 300}};
    EncodeHandle handle = start(settings);
    ASSERT_TRUE(handle.shared);
    EXPECT_EQ(encode_input(*handle.shared), (EncodeInput{0, {{320, 240}, {160, 120}}}));
    auto id = add_output(*handle.shared, LayeredTarget{{TargetLayer{0, 64}}}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    {
        std::lock_guard lock(book->mutex);
        // The video, track 0's AAC, the rung and the Opus feed opened for the layer.
        EXPECT_EQ(book->taken.at(0), (std::vector<bool>{true, false, true, true}));
    }
    for (uint64_t index = 0; index < 20; ++index) {
        ASSERT_TRUE(send_picture(*handle.shared, index));
    }
    ASSERT_TRUE(wait_frames(*handle.shared, 20));
    drop_lower_qualities(*handle.shared);
    EXPECT_EQ(encode_input(*handle.shared), (EncodeInput{0, {{320, 240}}}));
    for (uint64_t index = 20; index < 30; ++index) {
        ASSERT_TRUE(send_picture(*handle.shared, index));
    }
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    EXPECT_FALSE(encode_stats(*handle.shared).error);

    std::vector<int64_t> rung_times;
    for (const body_test::SeenPacket& packet : book->of_stream(2)) {
        rung_times.push_back(packet.pts);
        EXPECT_EQ(packet.time_base_den, 30);
    }
    std::ranges::sort(rung_times);
    EXPECT_EQ(rung_times, (std::vector<int64_t>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
    EXPECT_EQ(video_times(*book).size(), 30u);
}

TEST_F(EncodeLoopRun, AStreamFarBehindRealTimeSkipsTheGapAndSaysWhyOnce) {
    book->real_time = true;
    EncodeHandle handle = start();
    ASSERT_TRUE(handle.shared);
    auto id = add_stream_output(*handle.shared, "rtmp://example.net/live/key", false, 0ns, 0ns,
                                std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    std::optional<Sender<EncodePicture>> sender = handle.shared->engine.strict()->picture_sender;
    ASSERT_TRUE(sender);
    const auto long_ago = std::chrono::steady_clock::now() - 20s;
    ::testing::internal::CaptureStderr();
    for (const uint64_t index : {0, 5, 9}) {
        ASSERT_TRUE(sender->send_timeout(EncodePicture{{}, long_ago, pattern(index), index, false},
                                         long_bound));
    }
    sender.reset();
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    const std::string log = ::testing::internal::GetCapturedStderr();
    const EncodeStats stats = encode_stats(*handle.shared);
    EXPECT_EQ(stats.frames, 3u);
    EXPECT_EQ(stats.skipped, 7u);
    EXPECT_EQ(stats.repeated, 0u);
    const std::string said =
        "[tandra-record] 4 missed frames left out of the recording, the picture held instead "
        "(x264: the encoder is ";
    ASSERT_NE(log.find(said), std::string::npos) << log;
    EXPECT_EQ(log.find(said, log.find(said) + 1), std::string::npos) << "said once: " << log;
    EXPECT_NE(log.find(" s behind real time; said once, `skipped` counts them all)"),
              std::string::npos)
        << log;
}

TEST_F(EncodeLoopRun, TheSoftwareEncoderIsNotReopenedOnRequest) {
    EncodeHandle handle = start();
    ASSERT_TRUE(handle.shared);
    auto id = add_output(*handle.shared, FileTarget{"/tmp/counted.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(reopen_encoder(*handle.shared, "the card was lost"));
    EXPECT_TRUE(mark_output(*handle.shared, *id));  // answered after the reopen request
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[tandra-record] the card was lost: x264 runs on the CPU and goes on as "
                       "it is"),
              std::string::npos)
        << log;
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
}

TEST_F(EncodeLoopRun, AnOutputHandedOverRunsOnInTheEncodeThatAdoptsIt) {
    EncodeHandle first = start();
    ASSERT_TRUE(first.shared);
    auto id = add_output(*first.shared, FileTarget{"/tmp/counted.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id);
    std::optional<RunningOutputPtr> running = hand_over_output(*first.shared, *id);
    ASSERT_TRUE(running && *running);
    EXPECT_TRUE(first.shared->outputs->strict()->empty());
    EXPECT_EQ(stop_encode(first), StopOutcome::Joined);

    EncodeHandle second = start();
    ASSERT_TRUE(second.shared);
    std::optional<Sender<EncodeCommand>> commands = encode_command_sender(*second.shared);
    ASSERT_TRUE(commands);
    auto [reply_tx, reply_rx] = make_channel<AddOutputReply>(1);
    AddOutput add;
    add.target = FileTarget{"/tmp/counted.mkv"};
    add.picture_number = 0;
    add.reply = std::move(reply_tx);
    ASSERT_TRUE(
        commands->send_timeout(AdoptOutput{std::move(add), std::move(*running), 5}, long_bound));
    auto adopted = reply_rx.recv_timeout(long_bound);
    ASSERT_TRUE(adopted && *adopted)
        << (adopted && !*adopted ? fmt_output_error(adopted->error()) : "no answer");
    EXPECT_EQ(**adopted, 5u);
    auto next = add_output(*second.shared, VideoOnlyTarget{}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, 6u);

    const size_t before = book->of_stream(0).size();
    for (uint64_t index = 0; index < 5; ++index) {
        ASSERT_TRUE(send_picture(*second.shared, index));
    }
    EXPECT_EQ(stop_encode(second), StopOutcome::Joined);
    // Both outputs of the second encode took its five pictures.
    EXPECT_EQ(book->of_stream(0).size(), before + 10);
}

TEST_F(EncodeLoopRun, CaptionsGoIntoTheVideoOfAnOutputThatTakesThem) {
    book->captions = true;
    EncodeHandle handle = start();
    ASSERT_TRUE(handle.shared);
    auto id = add_output(*handle.shared, FileTarget{"/tmp/counted.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id);
    EXPECT_TRUE(handle.shared->captions->in_use.load());
    EXPECT_GE(send_captions("HELLO FROM THE ENCODE").encodes, 1u);
    for (uint64_t index = 0; index < 60; ++index) {
        ASSERT_TRUE(send_picture(*handle.shared, index));
    }
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    const std::vector<body_test::SeenPacket> video = book->of_stream(0);
    EXPECT_TRUE(std::ranges::any_of(video, [](const auto& p) { return p.captioned; }));
    EXPECT_FALSE(handle.shared->captions->in_use.load());  // no output takes them any more
}

TEST_F(EncodeLoopRun, AnEncodeThatShedsItsRungsKeepsTheirHealthInItsStatistics) {
    EncodeSettings settings = body_test::small_software_encode();
    settings.rungs = {Rung{160, 120, 1, 300}};
    settings.shed = true;
    EncodeHandle handle = start(settings);
    ASSERT_TRUE(handle.shared);
    // The watch's checks come a second apart, the first without a share of skipped pictures:
    // pictures go on until the second one.
    const auto until = std::chrono::steady_clock::now() + long_bound;
    uint64_t index = 0;
    while (!encode_stats(*handle.shared).skipped_percent &&
           std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(send_picture(*handle.shared, index++));
    }
    const EncodeStats stats = encode_stats(*handle.shared);
    EXPECT_EQ(stats.rungs_encoding, (std::vector<uint8_t>{1, 1}));
    ASSERT_TRUE(stats.skipped_percent);
    EXPECT_EQ(*stats.skipped_percent, 0.0f);
    EXPECT_EQ(stats.sheds, 0u);
    drop_lower_qualities(*handle.shared);
    EXPECT_EQ(encode_input(*handle.shared), (EncodeInput{0, {{320, 240}}}));
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
}

// A recording whose encoder keeps losing pictures, on a clock the test moves a second at a time:
// from the third second in a row over 5 % the statistics carry the note with the share lost, and
// the log says so once. The pictures between those it takes are the ones the picture channel
// couldn't take (counted as the frame clock's offer counts them): the encoder's loss.
TEST_F(EncodeLoopRun, AnEncodeThatLosesPicturesSaysSoInItsStatistics) {
    auto clock = std::make_shared<ManualClock>();
    EncodeParts parts = default_encode_parts(body_test::counting_sinks(book));
    parts.clock = clock;
    auto started = start_encode(body_test::small_software_encode(), parts);
    ASSERT_TRUE(started) << fmt_output_error(started.error());
    EncodeHandle handle = std::move(*started);
    auto id = add_output(*handle.shared, FileTarget{"/tmp/losing.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    ::testing::internal::CaptureStderr();
    // Three pictures a second, each nine after the last: 27 of every 30 skipped.
    uint64_t frames = 0;
    for (int second = 0; second < 4; ++second) {
        for (int i = 0; i < 3; ++i) {
            if (frames > 0) {
                handle.shared->stats->strict()->dropped += 9;
            }
            ASSERT_TRUE(send_picture(*handle.shared, frames * 10));
            ASSERT_TRUE(wait_frames(*handle.shared, ++frames));
            if (second < 3) {
                EXPECT_FALSE(encode_stats(*handle.shared).lost_note) << "second " << second;
            }
        }
        clock->advance(1s);
    }
    const EncodeStats stats = encode_stats(*handle.shared);
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(stats.lost_note, "the encoder skipped 90.0% of frames");
    EXPECT_EQ(stats.skipped, 99u);
    EXPECT_EQ(stats.lost, 99u);
    EXPECT_EQ(stats.not_drawn, 0u);
    const std::string said = "[tandra-record] x264: the encoder skipped 90.0% of frames";
    ASSERT_NE(log.find(said), std::string::npos) << log;
    EXPECT_EQ(log.find(said, log.find(said) + 1), std::string::npos) << "said once: " << log;
}

// Pictures that stop coming in (the frame clock's offers dropped while the encoder is held) and
// then the stop: no later picture makes their gap, and no second's look saw them, but the last
// statistics count them and say so.
TEST_F(EncodeLoopRun, PicturesLostBeforeTheStopAreToldAtTheEnd) {
    auto clock = std::make_shared<ManualClock>();
    EncodeParts parts = default_encode_parts(body_test::counting_sinks(book));
    parts.clock = clock;
    auto started = start_encode(body_test::small_software_encode(), parts);
    ASSERT_TRUE(started) << fmt_output_error(started.error());
    EncodeHandle handle = std::move(*started);
    auto id = add_output(*handle.shared, FileTarget{"/tmp/held.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    for (uint64_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(send_picture(*handle.shared, i));
        ASSERT_TRUE(wait_frames(*handle.shared, i + 1));
    }
    handle.shared->stats->strict()->dropped += 60;
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    const EncodeStats stats = encode_stats(*handle.shared);
    EXPECT_EQ(stats.lost, 60u);
    EXPECT_EQ(stats.lost_note, "the encoder skipped 95.2% of frames");
}

// The same gaps where the program drew no pictures (the frame clock fell behind, nothing was
// dropped): the frames are lost all the same, but as frames the program didn't draw in time, at
// the rate it reached, and the encoder is not blamed.
TEST_F(EncodeLoopRun, PicturesTheProgramNeverDrewAreNotTheEncodersLoss) {
    auto clock = std::make_shared<ManualClock>();
    EncodeParts parts = default_encode_parts(body_test::counting_sinks(book));
    parts.clock = clock;
    auto started = start_encode(body_test::small_software_encode(), parts);
    ASSERT_TRUE(started) << fmt_output_error(started.error());
    EncodeHandle handle = std::move(*started);
    auto id = add_output(*handle.shared, FileTarget{"/tmp/undrawn.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    uint64_t frames = 0;
    for (int second = 0; second < 4; ++second) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(send_picture(*handle.shared, frames * 10));
            ASSERT_TRUE(wait_frames(*handle.shared, ++frames));
        }
        clock->advance(1s);
    }
    const EncodeStats stats = encode_stats(*handle.shared);
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    EXPECT_EQ(stats.lost, 99u);
    EXPECT_EQ(stats.not_drawn, 99u);
    EXPECT_FALSE(stats.lost_note);
    // 12 pictures over the 111 frame steps from the first to the last, at 30 fps.
    ASSERT_TRUE(stats.canvas_fps);
    EXPECT_NEAR(*stats.canvas_fps, 12.0 / 111.0 * 30.0, 1e-9);
}

// Each frame step an output got nothing for counts once as unsent: the skipped ones, whether the
// program didn't draw them or the channel dropped them, and those dropped after the last picture.
// A dropped picture whose place the held picture took went out and is lost, but not unsent; one
// dropped before the first picture lies before every output's start and is neither.
struct UnsentCase {
    const char* name;
    std::vector<std::pair<uint64_t, uint64_t>> pictures;  // the index, and the drops before it
    uint64_t dropped_at_the_end = 0;
    uint64_t not_drawn = 0;
};

TEST_F(EncodeLoopRun, EveryFrameStepNoOutputGotCountsOnceAsUnsent) {
    const UnsentCase cases[] = {
        {"the canvas didn't draw", {{0, 0}, {1, 0}, {6, 0}}, 0, 4},
        {"the channel dropped a long gap", {{0, 0}, {1, 0}, {6, 4}}, 0, 0},
        {"a dropped picture held in its place", {{0, 0}, {2, 1}, {3, 0}}, 0, 0},
        {"dropped after the last picture", {{0, 0}, {1, 0}}, 5, 0},
        {"dropped before the first picture", {{3, 3}, {4, 0}}, 0, 0},
        {"all together",
         {{0, 0}, {1, 0}, {3, 1}, {8, 0}, {12, 3}, {13, 0}, {18, 1}},
         5,
         4 + 3},
    };
    for (const UnsentCase& c : cases) {
        SCOPED_TRACE(c.name);
        book = std::make_shared<CountingBook>();
        EncodeHandle handle = start();
        ASSERT_TRUE(handle.shared);
        auto id = add_output(*handle.shared, FileTarget{"/tmp/unsent.mkv"}, std::nullopt, 0, 0ns,
                             std::nullopt);
        ASSERT_TRUE(id) << fmt_output_error(id.error());
        uint64_t frames = 0;
        for (const auto& [index, drops] : c.pictures) {
            handle.shared->stats->strict()->dropped += drops;  // as the picture channel counts them
            ASSERT_TRUE(send_picture(*handle.shared, index));
            ASSERT_TRUE(wait_frames(*handle.shared, ++frames));
        }
        handle.shared->stats->strict()->dropped += c.dropped_at_the_end;
        EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
        const EncodeStats stats = encode_stats(*handle.shared);
        const uint64_t steps =
            c.pictures.back().first - c.pictures.front().first + 1 + c.dropped_at_the_end;
        const uint64_t got = video_times(*book).size();
        ASSERT_LE(got, steps);
        EXPECT_EQ(stats.unsent, steps - got);
        EXPECT_EQ(stats.not_drawn, c.not_drawn);
        EXPECT_LE(stats.unsent, stats.lost);
    }
}

// Periods the mixer filled with silence are told only when they are in the encode's sound, once
// whichever track brings them: sound from before the first picture is cut off and lacks nothing.
TEST_F(EncodeLoopRun, OnlyFilledSoundTheEncodeKeepsIsCounted) {
    EncodeSettings settings = body_test::small_software_encode();
    settings.audio_tracks = {0, 1};
    EncodeHandle handle = start(settings);
    ASSERT_TRUE(handle.shared);
    auto id = add_output(*handle.shared, FileTarget{"/tmp/filled.mkv"}, std::nullopt, 0, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    std::optional<Sender<SoundBlock>> sound = *handle.shared->audio->strict();
    ASSERT_TRUE(sound);
    const auto start_at = std::chrono::steady_clock::now();
    const auto send_block = [&](uint64_t track, uint64_t sequence, bool filled) {
        SoundBlock block{track, sequence, body_test::tone(sequence),
                         start_at + sequence * 10ms, filled};
        return sound->send_timeout(std::move(block), long_bound).has_value();
    };
    // Periods 0 to 9 come before the first picture (made at period 10), 2 to 4 filled.
    for (uint64_t sequence = 0; sequence < 10; ++sequence) {
        for (uint64_t track : {0, 1}) {
            ASSERT_TRUE(send_block(track, sequence, sequence >= 2 && sequence <= 4));
        }
    }
    std::optional<Sender<EncodePicture>> pictures = handle.shared->engine.strict()->picture_sender;
    ASSERT_TRUE(pictures);
    for (uint64_t i = 0; i < 3; ++i) {
        EncodePicture picture{{}, start_at + 100ms + i * 1s / body_test::test_fps, pattern(i), i,
                              false};
        ASSERT_TRUE(pictures->send_timeout(std::move(picture), long_bound));
    }
    // Track 1 lacks a source in periods 12 and 13, track 2 in 13 and 14.
    for (uint64_t sequence = 10; sequence < 20; ++sequence) {
        ASSERT_TRUE(send_block(0, sequence, sequence == 12 || sequence == 13));
        ASSERT_TRUE(send_block(1, sequence, sequence == 13 || sequence == 14));
    }
    sound.reset();
    pictures.reset();
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
    EXPECT_EQ(encode_stats(*handle.shared).audio_filled, 3u) << "periods 12, 13 and 14, once each";
}

TEST(StreamBudget, TheTakenStreamsBitRatesMakeTheDelayBudget) {
    std::vector<PipelineStream> streams(3);
    const int64_t rates[] = {3000000, 160000, 5000000};
    for (size_t i = 0; i < streams.size(); ++i) {
        streams[i].parameters = CodecParametersPtr(avcodec_parameters_alloc());
        streams[i].parameters->bit_rate = rates[i];
    }
    EXPECT_EQ(taken_bits_per_second(streams, {true, true, false}), 3160000u);
    EXPECT_EQ(delay_bytes_per_second(taken_bits_per_second(streams, {true, true, false})),
              790000u);
    streams[1].parameters->bit_rate = -5;
    EXPECT_EQ(taken_bits_per_second(streams, {false, true, false}), 0u);
    EXPECT_EQ(delay_bytes_per_second(taken_bits_per_second(streams, {false, true, false})),
              250000u);
    EXPECT_EQ(delay_bytes_per_second(taken_bits_per_second({}, {})), 250000u);
}

TEST(EncodeWatch, AStageHeldTenSecondsIsAStall) {
    auto clock = std::make_shared<ManualClock>();
    EncodeBeat beat(clock);
    set_beat_encoder_name(beat, "x264");
    stamp_beat(beat, 3);
    clock->advance(9s);
    EXPECT_FALSE(watchdog_stall(beat));
    clock->advance(1s);
    EXPECT_EQ(watchdog_stall(beat), "the encoder thread has been giving x264 a picture for 10 s");
    stamp_beat(beat, 0);
    EXPECT_FALSE(watchdog_stall(beat));
}

TEST(EncodeWatch, PicturesWithoutVideoBackIsAStall) {
    auto clock = std::make_shared<ManualClock>();
    EncodeBeat beat(clock);
    set_beat_encoder_name(beat, "x264");
    beat.first_picture_ms.store(0);
    beat.pictures_in.store(300);
    clock->advance(10s);
    beat.last_picture_ms.store(beat_now_ms(beat));
    EXPECT_EQ(watchdog_stall(beat), "x264 has taken 300 pictures in 10 s and given back no video");
    beat.last_packet_ms.store(0);
    EXPECT_EQ(watchdog_stall(beat), "x264 has given back no video for 10 s while it takes pictures");
    beat.last_packet_ms.store(beat_now_ms(beat));
    EXPECT_FALSE(watchdog_stall(beat));
}

}  // namespace
}  // namespace tandra::output
