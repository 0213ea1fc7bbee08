// The replay buffer through the C interface: the renderer draws a moving clip on this machine's
// adapter, the buffer keeps the last 10 seconds of its encode with the clip's sound, and a save
// writes them as an MP4 clip into the screenshot folder that ffprobe reads back, and a remote
// client's save through the studio host is named by its pattern. Also the replay entries'
// refusals and the estimate.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "control/host/studio_control_host.h"
#include "control/window_requests.h"
#include "ffi/core_handle.h"
#include "ffi/output/live_replay_saver.h"
#include "ffi/tests/live/live_road.h"
#include "testing/ffprobe.h"

namespace tandra::live_road {
namespace {

double double_of(const json::Value& value, std::string_view member) {
    const json::Value* found = value.find(member);
    if (found == nullptr) {
        return -1;
    }
    if (const auto* d = std::get_if<double>(&found->data)) {
        return *d;
    }
    if (const auto* n = std::get_if<uint64_t>(&found->data)) {
        return static_cast<double>(*n);
    }
    return -1;
}

TEST(ReplayRoad, TheBufferSavesItsLastTenSecondsAsAClip) {
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const std::filesystem::path shots = air.folder.path() / "shots";
    core_renderer_set_shot_dir(air.renderer, shots.c_str());

    const json::Value started = answer_of(core_replay_start(
        air.renderer, air.core.get(),
        R"({"seconds":10,"encoder":"x264","name":{"pattern":"clip"}})"));
    ASSERT_NE(started.find("ok"), nullptr) << json::to_compact_text(started);
    EXPECT_EQ(text_of(answer_of(core_replay_start(air.renderer, air.core.get(), R"({"seconds":10})")),
                      "error"),
              "the replay buffer is already running");

    // The buffer fills to its ten seconds.
    json::Value status;
    EXPECT_TRUE(wait_for([&] {
        status = answer_of(core_replay_status(air.renderer));
        return double_of(status, "buffered_seconds") >= 10;
    })) << json::to_compact_text(status);
    EXPECT_EQ(number_of(status, "seconds"), 10u);
    EXPECT_EQ(text_of(status, "canvas"), "main");
    EXPECT_GT(number_of(status, "bytes"), 0u);

    const json::Value saved = answer_of(core_replay_save(air.renderer, nullptr));
    ASSERT_NE(saved.find("ok"), nullptr) << json::to_compact_text(saved);
    const std::filesystem::path clip = text_of(saved, "path");
    EXPECT_EQ(clip, shots / "clip.mp4");
    EXPECT_EQ(text_of(saved, "vertical_path"), "");
    EXPECT_GE(double_of(saved, "seconds"), 9.9) << json::to_compact_text(saved);

    const std::vector<std::string> video = ffprobe::lines_of(ffprobe::text(
        clip, "-count_frames -select_streams v:0 -show_entries "
              "stream=codec_name,nb_read_frames -of default=nw=1:nk=1"));
    ASSERT_EQ(video.size(), 2u) << ffprobe::text(clip, "-show_streams");
    EXPECT_EQ(video[0], "h264");
    const uint64_t frames = ffprobe::count_of(video[1]);
    EXPECT_EQ(frames, number_of(saved, "frames"));
    EXPECT_GE(frames, 297u) << "ten seconds at 30 a second, give or take the first";
    const std::vector<std::string> keys = ffprobe::lines_of(ffprobe::text(
        clip, "-select_streams v:0 -show_entries frame=key_frame -of default=nw=1:nk=1"));
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), "1") << "a clip starts on a key frame";
    const std::vector<std::string> sound = ffprobe::lines_of(ffprobe::text(
        clip, "-count_packets -select_streams a:0 -show_entries "
              "stream=codec_name,nb_read_packets -of default=nw=1:nk=1"));
    ASSERT_EQ(sound.size(), 2u) << ffprobe::text(clip, "-show_streams");
    EXPECT_EQ(sound[0], "aac");
    EXPECT_NEAR(static_cast<double>(ffprobe::count_of(sound[1])) * 1024 / 48000,
                double_of(saved, "seconds"), 0.5);

    // A remote client's save goes through the studio host with the client's name pattern.
    attach_remote_core({air.core.get(), air.renderer});
    StudioControlHost host(air.folder.path() / "collections");
    const control::HostAnswer remote =
        host.save_replay(shots, std::string("pattern:remote {what}"));
    attach_remote_core({});
    ASSERT_TRUE(remote) << remote.error();
    EXPECT_EQ(text_of(*remote, "path"), (shots / "remote Program.mp4").string())
        << json::to_compact_text(*remote);
    EXPECT_GT(number_of(*remote, "frames"), 0u);

    // Two saves at once under the name already taken keep two whole clips of their own.
    std::vector<json::Value> both(2);
    {
        std::vector<std::jthread> savers;
        for (json::Value& answer : both) {
            savers.emplace_back(
                [&] { answer = answer_of(core_replay_save(air.renderer, nullptr)); });
        }
    }
    std::vector<std::filesystem::path> again;
    for (const json::Value& answer : both) {
        ASSERT_NE(answer.find("ok"), nullptr) << json::to_compact_text(answer);
        const std::filesystem::path path = text_of(answer, "path");
        again.push_back(path);
        const std::vector<std::string> counted = ffprobe::lines_of(ffprobe::text(
            path, "-count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                  "-of default=nw=1:nk=1"));
        ASSERT_EQ(counted.size(), 1u) << ffprobe::text(path, "-show_streams");
        EXPECT_EQ(ffprobe::count_of(counted[0]), number_of(answer, "frames")) << path;
        EXPECT_GE(ffprobe::count_of(counted[0]), 297u) << path;
    }
    std::ranges::sort(again);
    EXPECT_EQ(again, (std::vector<std::filesystem::path>{shots / "clip (2).mp4",
                                                          shots / "clip (3).mp4"}));
    const std::vector<std::string> first_again = ffprobe::lines_of(ffprobe::text(
        clip, "-count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
              "-of default=nw=1:nk=1"));
    ASSERT_EQ(first_again.size(), 1u);
    EXPECT_EQ(ffprobe::count_of(first_again[0]), frames) << "the first clip is as it was";

    // An automation's save-replay step saves from the same buffer, into its own folder.
    const std::shared_ptr<EngineReplaySaver> saver = core_replay_saver(air.core->outputs);
    const std::filesystem::path steps = air.folder.path() / "steps";
    const auto by_step = saver->save(steps.string(), ShotNamePattern{"step clip"});
    ASSERT_TRUE(by_step) << by_step.error();
    EXPECT_EQ(std::filesystem::path(*by_step), steps / "step clip.mp4");
    EXPECT_GT(std::filesystem::file_size(*by_step), 0u);

    EXPECT_EQ(json::to_compact_text(answer_of(core_replay_stop(air.renderer))), R"({"ok":true})");
    EXPECT_EQ(ffi_testing::take(core_replay_status(air.renderer)), "null");
    EXPECT_EQ(text_of(answer_of(core_replay_stop(air.renderer)), "error"),
              "the replay buffer isn't running");
    EXPECT_EQ(saver->save(std::nullopt, ShotNameDate{}).error(), "the replay buffer isn't running");
}

TEST(ReplayRoad, TheEntriesRefuseWhatTheyCannotKeepAndEstimateTheMemory) {
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    EXPECT_EQ(text_of(answer_of(core_replay_start(nullptr, air.core.get(), "{}")), "error"),
              "bad arguments");
    EXPECT_EQ(text_of(answer_of(core_replay_save(nullptr, nullptr)), "error"), "bad arguments");
    EXPECT_EQ(text_of(answer_of(core_replay_save(air.renderer, nullptr)), "error"),
              "the replay buffer isn't running");
    EXPECT_EQ(json::to_compact_text(answer_of(core_save_replay(air.renderer, nullptr))),
              R"({"error":"the replay buffer isn't running","ok":false})");
    EXPECT_EQ(ffi_testing::take(core_replay_status(air.renderer)), "null");
    EXPECT_EQ(text_of(answer_of(core_replay_start(air.renderer, air.core.get(),
                                                  R"({"canvas":"vertical"})")),
                      "error"),
              "Turn on the vertical canvas first (Settings › Video › Vertical canvas).");

    // 20 s of the 320 x 180 canvas at 2500 kbit/s with one 192 kbit/s sound track, 2 s margin.
    const json::Value estimate = answer_of(core_replay_estimate(
        air.renderer, air.core.get(), R"({"seconds":20,"canvas":"main"})"));
    EXPECT_EQ(json::to_compact_text(estimate),
              R"({"bytes":7403000,"canvas":"main","height":180,"kbps":2500,"width":320})");
    // Seconds past 300 count as 300; none as 30.
    EXPECT_EQ(number_of(answer_of(core_replay_estimate(air.renderer, air.core.get(),
                                                       R"({"seconds":900})")),
                        "bytes"),
              uint64_t{302} * 336500);
    EXPECT_EQ(number_of(answer_of(core_replay_estimate(air.renderer, air.core.get(), "{}")),
                        "bytes"),
              uint64_t{32} * 336500);
}

}  // namespace
}  // namespace tandra::live_road
