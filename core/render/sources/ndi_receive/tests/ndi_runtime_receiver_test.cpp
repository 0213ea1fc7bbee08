// The receiver over the runtime's own calls, loaded with the system's loader from a stand-in
// runtime library: what it asks the runtime for, how frames come out of it (packed rows, alpha by
// the frame's format, unknown formats and short layouts refused), its sound split for each
// listener by channel pair, and every frame it took given back.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "render/sources/ndi_receive/ndi_frame_step.h"
#include "render/sources/ndi_receive/ndi_runtime_receiver.h"
#include "render/sources/ndi_receive/ndi_sound_split.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"
#include "render/sources/ndi_runtime/tests/fixture/stand_in_runtime.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

// The stand-in runtime's calls and its record, made fresh for each test.
struct StandInRuntime {
    StandInRuntime() {
        auto loaded = load_ndi_runtime_calls(TANDRA_NDI_STAND_IN);
        EXPECT_TRUE(loaded.has_value()) << (loaded ? "" : loaded.error());
        if (loaded) {
            calls = *loaded;
            auto find =
                reinterpret_cast<StandInNdiRecordFn>(dlsym(calls->library, "stand_in_ndi_record"));
            record = find();
            *record = StandInNdiRecord{};
        }
    }
    ~StandInRuntime() {
        if (record) {
            EXPECT_EQ(record->video_out, 0) << "every video frame given back";
            EXPECT_EQ(record->audio_out, 0) << "every sound frame given back";
        }
    }
    std::unique_ptr<NdiRuntimeReceiver> receiver(std::string_view sender = "Cam",
                                                 NdiBandwidth bandwidth = NdiBandwidth::full) {
        auto made = make_ndi_runtime_receiver(calls, sender, bandwidth);
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error());
        return made ? std::move(*made) : nullptr;
    }

    std::shared_ptr<const NdiRuntimeCalls> calls;
    StandInNdiRecord* record = nullptr;
};

TEST(NdiRuntimeReceiver, AsksForTheSenderInBlueGreenRedAtItsBandwidth) {
    StandInRuntime runtime;
    ASSERT_NE(runtime.record, nullptr);
    struct Case {
        NdiBandwidth bandwidth;
        int32_t asked;
    };
    for (const Case c : {Case{NdiBandwidth::full, 100}, Case{NdiBandwidth::lowest, 0},
                         Case{NdiBandwidth::audio_only, 10}}) {
        std::unique_ptr<NdiRuntimeReceiver> receiver =
            runtime.receiver("STUDIO (Cam 2)", c.bandwidth);
        EXPECT_STREQ(runtime.record->sender, "STUDIO (Cam 2)");
        EXPECT_STREQ(runtime.record->own_name, "Tandra Studio");
        EXPECT_EQ(runtime.record->bandwidth, c.asked);
        EXPECT_EQ(runtime.record->color_format, 0) << "BGRX or BGRA";
        EXPECT_EQ(runtime.record->receivers_alive, 1);
        receiver.reset();
        EXPECT_EQ(runtime.record->receivers_alive, 0) << "the runtime's receiver goes with it";
    }
    runtime.record->refuse_receivers = true;
    auto refused = make_ndi_runtime_receiver(runtime.calls, "Gone", NdiBandwidth::full);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "the NDI® runtime couldn't make a receiver for \"Gone\"");
}

TEST(NdiRuntimeReceiver, FramesComeOutPackedWithTheirAlphaAndBadOnesAreRefused) {
    StandInRuntime runtime;
    ASSERT_NE(runtime.record, nullptr);
    // Two rows of 2 pixels, 12 bytes apart: the last 4 bytes of each row are padding.
    std::vector<uint8_t> rows = {1, 2,  3,  4,  5,  6,  7,  8,  0xEE, 0xEE, 0xEE, 0xEE,
                                 9, 10, 11, 12, 13, 14, 15, 16, 0xEE, 0xEE, 0xEE, 0xEE};
    const std::vector<uint8_t> packed = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    auto video = [&](uint32_t four_cc, int32_t width, int32_t height, int32_t stride) {
        ndi_abi::VideoFrameV2 frame;
        frame.xres = width;
        frame.yres = height;
        frame.four_cc = four_cc;
        frame.line_stride_in_bytes = stride;
        frame.data = rows.data();
        return frame;
    };
    struct Case {
        const char* what;
        ndi_abi::VideoFrameV2 frame;
        bool shown;
        bool has_alpha;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"BGRA with padded rows", video(ndi_abi::four_cc_bgra, 2, 2, 12), true, true, {}},
        {"BGRX", video(ndi_abi::four_cc_bgrx, 2, 2, 12), true, false, {}},
        {"a YUV format", video(ndi_abi::four_cc('U', 'Y', 'V', 'Y'), 2, 2, 12), false, false,
         std::string(ndi_unknown_format_text)},
        {"rows shorter than the width", video(ndi_abi::four_cc_bgra, 2, 2, 4), false, false, {}},
        {"a negative stride", video(ndi_abi::four_cc_bgra, 2, 2, -12), false, false, {}},
        {"no width", video(ndi_abi::four_cc_bgra, 0, 2, 12), false, false, {}},
        {"a side past the largest", video(ndi_abi::four_cc_bgra, 2, 20000, 12), false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<NdiRuntimeReceiver> receiver = runtime.receiver();
        EXPECT_FALSE(receiver->status().picture_flowing) << "nothing came yet";
        runtime.record->video = c.frame;
        runtime.record->video_due = true;
        receiver->capture_once(0);
        const std::optional<NdiVideoFrame> frame = receiver->newest_video();
        ASSERT_EQ(frame.has_value(), c.shown);
        EXPECT_EQ(receiver->status().picture_flowing, c.shown);
        // No connection watch ran here: until a picture shows, the receiver says it is looking
        // for its source.
        const std::optional<std::string> looking = std::string("Looking for \"Cam\"\u2026");
        EXPECT_EQ(receiver->status().text, c.text ? c.text : (c.shown ? std::nullopt : looking));
        if (frame) {
            EXPECT_EQ(*frame->pixels, packed);
            EXPECT_EQ(frame->width, 2u);
            EXPECT_EQ(frame->height, 2u);
            EXPECT_EQ(frame->stride, 8u);
            EXPECT_EQ(frame->has_alpha, c.has_alpha);
            EXPECT_FALSE(receiver->newest_video().has_value()) << "handed out once";
        }
    }
}

// The receiver's own thread takes the frame; the receiver going ends the thread before the
// runtime's receiver is destroyed, every frame given back.
TEST(NdiRuntimeReceiver, ItsThreadTakesTheFramesUntilItGoes) {
    StandInRuntime runtime;
    ASSERT_NE(runtime.record, nullptr);
    std::vector<uint8_t> row = {1, 2, 3, 4, 5, 6, 7, 8};
    runtime.record->video.xres = 2;
    runtime.record->video.yres = 1;
    runtime.record->video.four_cc = ndi_abi::four_cc_bgrx;
    runtime.record->video.line_stride_in_bytes = 8;
    runtime.record->video.data = row.data();
    runtime.record->video_due = true;
    std::unique_ptr<NdiRuntimeReceiver> receiver = runtime.receiver();
    receiver->start_capturing();
    std::optional<NdiVideoFrame> frame;
    poll_until([&] {
        frame = receiver->newest_video();
        return frame.has_value();
    });
    ASSERT_TRUE(frame.has_value()) << "the thread never took the frame";
    EXPECT_EQ(*frame->pixels, row);
    receiver.reset();
    EXPECT_EQ(runtime.record->receivers_alive, 0);
}

TEST(NdiRuntimeReceiver, ALostConnectionIsTheReceiversOwnStatus) {
    StandInRuntime runtime;
    ASSERT_NE(runtime.record, nullptr);
    std::unique_ptr<NdiRuntimeReceiver> receiver = runtime.receiver();
    runtime.record->next_kind = ndi_abi::frame_error;
    receiver->capture_once(0);
    EXPECT_EQ(receiver->status().text, std::string(ndi_connection_lost_text));
    EXPECT_FALSE(receiver->status().picture_flowing);
}

TEST(NdiRuntimeReceiver, SoundReachesEachListenerAsStereoOfItsChannels) {
    StandInRuntime runtime;
    ASSERT_NE(runtime.record, nullptr);
    std::unique_ptr<NdiRuntimeReceiver> receiver = runtime.receiver();
    // Three channels of two samples, each channel's run 16 bytes apart (8 of padding).
    std::vector<float> planar = {1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0};
    std::vector<std::vector<float>> heard(3);
    auto listener = [&](size_t which) {
        return [&heard, which](std::span<const float> samples, size_t count) {
            EXPECT_EQ(samples.size(), count * 2);
            heard[which].assign(samples.begin(), samples.end());
        };
    };
    const auto first_two = listen_to_ndi_sound(*receiver, {1, 2}, listener(0));
    const auto third_and_first = listen_to_ndi_sound(*receiver, {3, 1}, listener(1));
    const auto past_the_last = listen_to_ndi_sound(*receiver, {2, 9}, listener(2));
    ndi_abi::AudioFrameV2 audio;
    audio.sample_rate = 48000;
    audio.no_channels = 3;
    audio.no_samples = 2;
    audio.channel_stride_in_bytes = 16;
    audio.data = planar.data();
    runtime.record->audio = audio;
    runtime.record->audio_due = true;
    receiver->capture_once(0);
    EXPECT_EQ(heard[0], (std::vector<float>{1, 3, 2, 4}));
    EXPECT_EQ(heard[1], (std::vector<float>{5, 1, 6, 2}));
    EXPECT_EQ(heard[2], (std::vector<float>{3, 0, 4, 0})) << "a channel it lacks is silent";
}

TEST(NdiSoundSplit, FramesAtARateOutOfRangeOrWithALayoutThatDoesNotHoldThemAreNotHeard) {
    NdiReceiverListeners listeners;
    bool heard = false;
    listeners.append(
        {0, 1, 2, std::make_shared<const NdiSoundCallback>([&](std::span<const float>, size_t) {
             heard = true;
         })});
    const float samples[4] = {1, 2, 3, 4};
    struct Case {
        const char* what;
        NdiSoundFrame frame;
        bool heard;
    };
    const Case cases[] = {
        {"48000 Hz", {samples, 48000, 2, 2, 8}, true},
        {"44100 Hz", {samples, 44100, 2, 2, 8}, true},
        {"4000 Hz", {samples, 4000, 2, 2, 8}, false},
        {"no rate", {samples, 0, 2, 2, 8}, false},
        {"500000 Hz", {samples, 500000, 2, 2, 8}, false},
        {"a stride shorter than a channel", {samples, 48000, 2, 2, 4}, false},
        {"a negative stride", {samples, 48000, 2, 2, -8}, false},
        {"a stride between floats", {samples, 48000, 2, 1, 6}, false},
        {"no samples", {samples, 48000, 2, 0, 8}, false},
        {"no data", {nullptr, 48000, 2, 2, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard = false;
        NdiSoundRateChange rate_change;
        EXPECT_EQ(deliver_ndi_sound(listeners, c.frame, rate_change), c.heard);
        EXPECT_EQ(heard, c.heard);
    }
}

// Sound at another rate reaches the mixer's rate on the line between neighbouring samples, and
// consecutive frames join without a seam: the samples heard are those of one long frame.
TEST(NdiSoundSplit, AnotherRateIsCarriedToTheMixersAcrossFrames) {
    struct Case {
        const char* what;
        int32_t rate;
        std::vector<std::vector<float>> frames;  // one channel each
        std::vector<std::vector<float>> heard;
    };
    const std::vector<Case> cases = {
        {"24000 Hz doubles", 24000, {{0, 2, 4}, {6, 8}}, {{0, 1, 2, 3, 4}, {5, 6, 7, 8}}},
        {"96000 Hz halves", 96000, {{0, 1, 2, 3, 4}, {5, 6, 7}}, {{0, 2, 4}, {6}}},
        {"32000 Hz", 32000, {{0, 3}, {6, 9}}, {{0, 2}, {4, 6, 8}}},
        {"a frame too short for an output", 96000, {{0}, {1}, {2, 3}}, {{0}, {}, {2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NdiReceiverListeners listeners;
        std::vector<std::vector<float>> heard;
        listeners.append({0, 1, 1,
                          std::make_shared<const NdiSoundCallback>(pick_ndi_channels(
                              1, 2, [&](std::span<const float> stereo, size_t count) {
                                  std::vector<float> left;
                                  for (size_t i = 0; i < count; ++i) {
                                      left.push_back(stereo[i * 2]);
                                      EXPECT_EQ(stereo[i * 2 + 1], 0.0f) << "one channel only";
                                  }
                                  heard.push_back(left);
                              }))});
        NdiSoundRateChange rate_change;
        for (const std::vector<float>& frame : c.frames) {
            const size_t before = heard.size();
            EXPECT_TRUE(deliver_ndi_sound(
                listeners,
                {frame.data(), c.rate, 1, int32_t(frame.size()), int32_t(frame.size() * 4)},
                rate_change));
            if (heard.size() == before) {
                heard.emplace_back();  // nothing was due from this frame
            }
        }
        ASSERT_EQ(heard.size(), c.heard.size());
        for (size_t i = 0; i < heard.size(); ++i) {
            ASSERT_EQ(heard[i].size(), c.heard[i].size()) << "frame " << i;
            for (size_t j = 0; j < heard[i].size(); ++j) {
                EXPECT_NEAR(heard[i][j], c.heard[i][j], 1e-5) << "frame " << i << ", sample " << j;
            }
        }
    }
}

TEST(NdiRuntimeReceiver, ARuntimeThatLacksAnEntryOrDoesNotStartIsNamed) {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&dlopen), &info);
    auto not_runtime = load_ndi_runtime_calls(info.dli_fname);
    ASSERT_FALSE(not_runtime.has_value());
    EXPECT_NE(not_runtime.error().find("has no NDIlib_initialize"), std::string::npos)
        << not_runtime.error();

    StandInRuntime runtime;
    ASSERT_NE(runtime.record, nullptr);
    runtime.record->starts = false;
    auto refused = load_ndi_runtime_calls(TANDRA_NDI_STAND_IN);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), std::string(TANDRA_NDI_STAND_IN) + ": the NDI runtime didn't start");
    runtime.record->starts = true;  // for the tests after it
}

TEST(NdiRuntimeReceiver, WithoutTheRuntimeMakingOneSaysWhatToInstall) {
    const NdiRuntimeProbe& probe = ndi_runtime_probe();
    ASSERT_NE(probe.found, NdiRuntimeFound::loaded) << "this system has no NDI runtime";
    auto made = make_ndi_receiver("Cam", NdiBandwidth::full);
    ASSERT_FALSE(made.has_value());
    EXPECT_EQ(made.error(), ndi_runtime_missing_text(probe));
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

// The receiver's own steps on the test's clock: a capture, then the watch.
struct WatchedReceiver {
    explicit WatchedReceiver(StandInRuntime& runtime) : runtime(runtime) {
        network = reinterpret_cast<StandInNdiNetworkFn>(
            dlsym(runtime.calls->library, "stand_in_ndi_network"))();
        network->reset();
        receiver = runtime.receiver("STUDIO-PC (Camera 1)");
        receiver->use_clock([this] { return now; });
        receiver->use_finder([this] { return seen; });
        receiver->use_say([this](const std::string& line) { said.push_back(line); });
    }
    ~WatchedReceiver() {
        receiver.reset();  // it says its end into `said`
        network->reset();
    }
    void sender_there(bool there) {
        std::lock_guard held(network->lock);
        network->receiver_connections = there ? 1 : 0;
    }
    // Half a second later: one capture and one watch.
    bool turn() {
        now += std::chrono::milliseconds(500);
        receiver->capture_once(0);
        return receiver->watch_connection();
    }

    StandInRuntime& runtime;
    StandInNdiNetwork* network = nullptr;
    std::unique_ptr<NdiRuntimeReceiver> receiver;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1h;
    std::vector<NdiSource> seen;
    std::vector<std::string> said;
};

TEST(NdiConnection, ALostSenderIsSaidReconnectedAndItsSoundHeardAgain) {
    StandInRuntime runtime;
    ASSERT_NE(runtime.record, nullptr);
    WatchedReceiver watched(runtime);
    NdiRuntimeReceiver& receiver = *watched.receiver;

    std::vector<float> heard;
    const auto listening =
        listen_to_ndi_sound(receiver, {1, 2}, [&](std::span<const float> samples, size_t) {
            heard.insert(heard.end(), samples.begin(), samples.end());
        });
    std::vector<float> planar = {0.25f, 0.5f};  // one sample each of two channels
    const auto send_sound = [&] {
        ndi_abi::AudioFrameV2 audio;
        audio.sample_rate = 48000;
        audio.no_channels = 2;
        audio.no_samples = 1;
        audio.channel_stride_in_bytes = 4;
        audio.data = planar.data();
        runtime.record->audio = audio;
        runtime.record->audio_due = true;
    };

    // The sender isn't there yet: the source's own name is looked for, from the receiver's start.
    EXPECT_EQ(receiver.status().text, "Looking for \"Camera 1\"\u2026");
    EXPECT_EQ(receiver.seen()->error, "Looking for \"Camera 1\"\u2026");
    EXPECT_FALSE(watched.turn());
    EXPECT_EQ(receiver.status().text, "Looking for \"Camera 1\"\u2026");
    EXPECT_FALSE(receiver.connection().connected);

    // It comes, sends a picture and its sound.
    watched.sender_there(true);
    std::vector<uint8_t> row = {1, 2, 3, 4};
    runtime.record->video.xres = 1;
    runtime.record->video.yres = 1;
    runtime.record->video.four_cc = ndi_abi::four_cc_bgrx;
    runtime.record->video.line_stride_in_bytes = 4;
    runtime.record->video.data = row.data();
    runtime.record->video_due = true;
    EXPECT_FALSE(watched.turn());
    send_sound();
    EXPECT_FALSE(watched.turn());
    EXPECT_TRUE(receiver.connection().connected);
    EXPECT_EQ(receiver.status().text, std::nullopt);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(watched.said, std::vector<std::string>{"ndi: connected to \"STUDIO-PC (Camera 1)\""});

    // It goes away: said at once, and after 3 s the receive instance is made again.
    watched.sender_there(false);
    EXPECT_FALSE(watched.turn());
    EXPECT_EQ(receiver.status().text, "\"Camera 1\" stopped sending; reconnecting\u2026");
    EXPECT_FALSE(receiver.connection().connected);
    EXPECT_EQ(watched.said.back(), "ndi: disconnected from \"STUDIO-PC (Camera 1)\"");
    const int32_t made = runtime.record->receivers_made;
    int turns = 1;
    while (!watched.turn()) {
        ++turns;
        ASSERT_LT(turns, 20) << "never made again";
    }
    EXPECT_EQ(turns, 6) << "3 s after it went";
    EXPECT_EQ(runtime.record->receivers_alive, 0);
    receiver.capture_once(0);  // the next step makes a new one
    EXPECT_EQ(runtime.record->receivers_made, made + 1);
    EXPECT_EQ(runtime.record->receivers_alive, 1);
    EXPECT_STREQ(runtime.record->sender, "STUDIO-PC (Camera 1)");

    // It is back: connected again, the words cleared, its sound heard.
    watched.sender_there(true);
    heard.clear();
    send_sound();
    EXPECT_FALSE(watched.turn());
    EXPECT_TRUE(receiver.connection().connected);
    EXPECT_EQ(receiver.status().text, std::nullopt);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(watched.said.back(), "ndi: connected to \"STUDIO-PC (Camera 1)\"");
}

TEST(NdiRuntimeReceiver, TheSendersTrackNamesAreKeptUntilItNamesThemAgain) {
    StandInRuntime runtime;
    ASSERT_NE(runtime.record, nullptr);
    std::unique_ptr<NdiRuntimeReceiver> receiver = runtime.receiver();
    const auto metadata = [&](const char* text) {
        std::strncpy(runtime.record->metadata, text, sizeof runtime.record->metadata - 1);
        runtime.record->metadata_due = true;
        receiver->capture_once(0);
        EXPECT_EQ(runtime.record->metadata_out, 0) << "every metadata frame given back";
    };
    EXPECT_TRUE(receiver->track_names().empty());
    metadata(
        "<tandra_audio_tracks><track channels=\"1-2\" name=\"Track 1 (stream)\"/><track "
        "channels=\"3-4\" name=\"Track 2\"/></tandra_audio_tracks>");
    EXPECT_EQ(receiver->track_names(), (std::vector<std::string>{"Track 1 (stream)", "Track 2"}));
    metadata("<ndi_capabilities ntk_ptz=\"true\"/>");
    EXPECT_EQ(receiver->track_names(), (std::vector<std::string>{"Track 1 (stream)", "Track 2"}));
    metadata("<tandra_audio_tracks><track channels=\"1-2\" name=\"Mic\"/></tandra_audio_tracks>");
    EXPECT_EQ(receiver->track_names(), std::vector<std::string>{"Mic"});
}

// What the receiver counted, as the inspector reads it: the last picture's size, the last heard
// sound frame's channels and rate, the counts since it started and the time since the last picture.
TEST(NdiRuntimeReceiver, ItsRecordHoldsTheLastSizesAndTheCountsSinceItStarted) {
    StandInRuntime runtime;
    ASSERT_NE(runtime.record, nullptr);
    std::unique_ptr<NdiRuntimeReceiver> receiver = runtime.receiver();
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    receiver->use_clock([&now] { return now; });
    std::optional<NdiReceiverSeen> seen = receiver->seen();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->width, 0u);
    EXPECT_EQ(seen->video_frames, 0u);
    EXPECT_FALSE(seen->since_last_frame) << "no picture yet";

    std::vector<uint8_t> pixels(3 * 2 * 4, uint8_t{5});
    ndi_abi::VideoFrameV2 video;
    video.xres = 3;
    video.yres = 2;
    video.four_cc = ndi_abi::four_cc_bgra;
    video.line_stride_in_bytes = 12;
    video.data = pixels.data();
    std::vector<float> planar(3 * 4, 0.5f);
    struct Step {
        const char* what;
        bool picture;
        int32_t channels, samples, rate;  // a sound frame when `picture` is false
        std::chrono::milliseconds later;
        uint16_t audio_channels;
        uint32_t audio_rate;
        uint64_t video_frames, audio_frames;
        std::optional<std::chrono::milliseconds> since;
    };
    using std::chrono::milliseconds;
    const Step steps[] = {
        {"a picture", true, 0, 0, 0, milliseconds(0), 0, 0, 1, 0, milliseconds(0)},
        {"sound of three channels at 44.1 kHz", false, 3, 4, 44100, milliseconds(250), 3, 44100, 1,
         1, milliseconds(250)},
        {"a sound frame without samples", false, 2, 0, 48000, milliseconds(0), 3, 44100, 1, 1,
         milliseconds(250)},
        {"a negative rate", false, 1, 4, -5, milliseconds(0), 1, 0, 1, 2, milliseconds(250)},
        {"a second picture", true, 0, 0, 0, milliseconds(100), 1, 0, 2, 2, milliseconds(0)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        now += step.later;
        if (step.picture) {
            runtime.record->video = video;
            runtime.record->video_due = true;
        } else {
            ndi_abi::AudioFrameV2 audio;
            audio.sample_rate = step.rate;
            audio.no_channels = step.channels;
            audio.no_samples = step.samples;
            audio.channel_stride_in_bytes = 16;
            audio.data = planar.data();
            runtime.record->audio = audio;
            runtime.record->audio_due = true;
        }
        receiver->capture_once(0);
        seen = receiver->seen();
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->width, 3u);
        EXPECT_EQ(seen->height, 2u);
        EXPECT_EQ(seen->audio_channels, step.audio_channels);
        EXPECT_EQ(seen->audio_rate, step.audio_rate);
        EXPECT_EQ(seen->video_frames, step.video_frames);
        EXPECT_EQ(seen->audio_frames, step.audio_frames);
        EXPECT_EQ(seen->since_last_frame, step.since);
    }
    // A lost connection leaves the last picture's size and the time since it.
    runtime.record->next_kind = ndi_abi::frame_error;
    now += std::chrono::milliseconds(40);
    receiver->capture_once(0);
    seen = receiver->seen();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->error, std::string(ndi_connection_lost_text));
    EXPECT_EQ(seen->width, 3u);
    EXPECT_EQ(seen->since_last_frame, std::chrono::milliseconds(40));
}

TEST(NdiReceiverRegistry, UsersOfOneSenderAndBandwidthShareOneReceiverAndEachGetsEveryPicture) {
    StandInRuntime runtime;
    ASSERT_NE(runtime.record, nullptr);
    // The sender is there: the receivers' watch never makes theirs again.
    auto* network = reinterpret_cast<StandInNdiNetworkFn>(
        dlsym(runtime.calls->library, "stand_in_ndi_network"))();
    network->reset();
    {
        std::lock_guard held(network->lock);
        network->receiver_connections = 1;
    }
    NdiReceiverRegistry registry(runtime.calls);
    EXPECT_EQ(registry.open("   ", NdiBandwidth::full).error(),
              "Choose an NDI® sender in the Inspector");
    EXPECT_EQ(registry.find("STUDIO (Cam)", NdiBandwidth::full), nullptr);

    auto first = registry.open("STUDIO (Cam)", NdiBandwidth::full);
    auto second = registry.open("STUDIO (Cam)", NdiBandwidth::full);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(runtime.record->receivers_made, 1) << "one connection for both";
    auto sound_only = registry.open("STUDIO (Cam)", NdiBandwidth::audio_only);
    ASSERT_TRUE(sound_only);
    EXPECT_EQ(runtime.record->receivers_made, 2) << "another bandwidth is another connection";
    EXPECT_EQ((*first)->sound(), (*second)->sound()) << "their sound comes from one receiver";

    std::vector<uint8_t> row = {1, 2, 3, 4};
    runtime.record->video.xres = 1;
    runtime.record->video.yres = 1;
    runtime.record->video.four_cc = ndi_abi::four_cc_bgrx;
    runtime.record->video.line_stride_in_bytes = 4;
    runtime.record->video.data = row.data();
    runtime.record->video_due = true;
    std::optional<NdiVideoFrame> seen;
    ASSERT_TRUE(poll_until([&] { return (seen = (*first)->newest_video()).has_value(); }));
    EXPECT_EQ(*seen->pixels, row);
    EXPECT_FALSE((*first)->newest_video()) << "once for each user";
    const std::optional<NdiVideoFrame> also = (*second)->newest_video();
    ASSERT_TRUE(also) << "the other user still gets it";
    EXPECT_EQ(also->pixels, seen->pixels) << "shared, not copied";

    EXPECT_NE(registry.find("STUDIO (Cam)", NdiBandwidth::full), nullptr);
    first->reset();
    EXPECT_NE(registry.find("STUDIO (Cam)", NdiBandwidth::full), nullptr) << "one hold is left";
    second->reset();
    sound_only->reset();
    EXPECT_EQ(registry.find("STUDIO (Cam)", NdiBandwidth::full), nullptr);
    EXPECT_EQ(runtime.record->receivers_alive, 0);
    auto again = registry.open("STUDIO (Cam)", NdiBandwidth::full);
    ASSERT_TRUE(again);
    EXPECT_EQ(runtime.record->receivers_made, 3) << "a new receiver once every hold went";
    again->reset();
    network->reset();
}

TEST(NdiConnection, TheSameSourceOnAnotherMachineIsSuggestedAndSaidEveryTenSeconds) {
    NdiConnectionWatch watch("MY-PC (Camera)", NdiWatchClock::time_point{} + 1h);
    auto now = NdiWatchClock::time_point{} + 1h;
    const std::vector<NdiSource> others = {{"OTHER-PC (Camera)", "10.0.0.9:5961"}};
    std::vector<std::string> said;
    NdiConnectionStatus status;
    const NdiSay say = [&](const std::string& line) { said.push_back(line); };
    int restarts = 0;
    for (int i = 0; i < 21; ++i) {  // 10 s of watches, the first at once
        restarts += watch.watch(
                        now, {}, [&] { return others; }, status, say)
                        ? 1
                        : 0;
        now += std::chrono::milliseconds(500);
    }
    EXPECT_EQ(status.suggest, "OTHER-PC (Camera)");
    EXPECT_EQ(status.error,
              "Looking for \"MY-PC (Camera)\"\u2026 \"Camera\" is on OTHER-PC instead.");
    EXPECT_EQ(restarts, 3) << "every 3 s";
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0],
              "ndi: still not connected to \"MY-PC (Camera)\" after 10 s; the finder sees 1: "
              "\"OTHER-PC (Camera)\" at 10.0.0.9:5961; \"MY-PC (Camera)\" is not among them; found "
              "\"OTHER-PC (Camera)\" but this source wants \"MY-PC (Camera)\"");

    // A receiver of sound alone is settled by the connection, without a picture.
    NdiWatchFacts audio_only;
    audio_only.connections = 1;
    audio_only.audio_only = true;
    watch.watch(now, audio_only, {}, status, say);
    EXPECT_TRUE(status.connected);
    EXPECT_EQ(status.error, std::nullopt);
    EXPECT_EQ(status.suggest, std::nullopt);
    // Words of another kind stay while connected.
    status.error = "the NDI® sender's pictures come in a format Tandra Studio can't show";
    now += std::chrono::milliseconds(500);
    watch.watch(now, audio_only, {}, status, say);
    EXPECT_TRUE(status.error.has_value());
}

}  // namespace
}  // namespace tandra::render
