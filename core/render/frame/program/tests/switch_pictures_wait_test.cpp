// Before a switch, the still pictures of what it shows are read in first: a scene off the
// program whose picture was never read is waited for until the clock's ticks have taken it in;
// what has nothing to read in, or a renderer that is gone, does not wait at all; a file that
// never arrives holds the switch up only until the limit.

#include "clock/renderer/pictures_wait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/renderer_stats.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "output/screenshots/png_file.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace tandra::testing;

// Counts the pauses; the clock moves only when a case says so, so no case depends on how fast
// this machine reads a picture. After 3000 pauses (30 s) it jumps past the limit all the same,
// so a picture that is never taken in fails the case instead of holding it up for good.
struct CountedWait {
    int pauses = 0;
    int64_t ms_per_pause = 0;
    int64_t now = 0;
    render::StillWarmupWait timing() {
        render::StillWarmupWait wait;
        wait.now_ms = [this] { return now; };
        wait.sleep_ms = [this](int64_t ms) {
            ++pauses;
            now += pauses > 3000 ? render::still_warmup_limit_ms : ms_per_pause;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        };
        return wait;
    }
};

class SwitchPicturesWait : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tandra-switch-pictures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        if (handle_) {
            free_renderer_handle(std::move(handle_));
        }
        std::filesystem::remove_all(folder_);
    }

    // A scene off the program showing a picture source of `file`.
    Uuid scene_showing(const std::string& name, const std::filesystem::path& file) {
        const Uuid scene = add_scene(state_, name);
        const Uuid picture = add_source(state_, name, "tandra.image");
        set_source_property(state_, picture, "file", Value(PropertyPath{file.string()}));
        add_layer(state_, scene, item_contents::Source{picture});
        return scene;
    }

    // The source of the scene's one layer.
    Uuid picture_of(const Uuid& scene) const {
        const Item& item = (*state_.scenes.find(scene))->layouts.begin()->second.items.front();
        return std::get<item_contents::Source>(item.content).source;
    }

    std::filesystem::path written_picture() {
        const std::vector<uint8_t> rgba(size_t{16} * 16 * 4, 200);
        const std::filesystem::path file = folder_ / "still.png";
        EXPECT_TRUE(shots::write_png_replacing(file, rgba, {16, 16}));
        return file;
    }

    // The clock draws the program of `state_` on the GPU renderer, once it is made.
    clock::ClockShared& started() {
        auto model = std::make_shared<const ModelState>(state_);
        handle_ = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
            render::RendererSetup quiet;
            quiet.print = [](std::string_view) {};
            return clock::make_gpu_program_renderer(
                quiet, clock::program_phases(frame_testing::own_parts()));
        });
        clock::feed_and_want_main(
            *handle_->state, std::make_shared<clock::ModelClockFeed>(1, [model] { return model; }),
            64, 36);
        poll_until([&] { return *handle_->state->renderer_slot.lenient() != nullptr; });
        EXPECT_TRUE(*handle_->state->renderer_slot.lenient()) << "no renderer was made";
        return *handle_->state;
    }

    ModelState state_ = new_collection(64, 36, 30, "Scene");
    std::filesystem::path folder_;
    std::unique_ptr<TandraRenderer> handle_;
};

TEST_F(SwitchPicturesWait, AScenesPictureIsReadInBeforeTheSwitchGoesAhead) {
    const Uuid scene = scene_showing("Still", written_picture());
    clock::ClockShared& shared = started();
    // The clock never reaches the limit here: the wait ends only once the picture is in.
    CountedWait first;
    EXPECT_TRUE(warm_before_switch(shared, {3, scene}, scene, first.timing()));
    EXPECT_GT(first.pauses, 0) << "the picture was never read, so it had to be waited for";
    // Read in now: a switch to it again, or to its picture source alone, does not wait.
    for (const render::WarmTarget target :
         {render::WarmTarget{3, scene}, render::WarmTarget{4, picture_of(scene)}}) {
        CountedWait again;
        EXPECT_TRUE(warm_before_switch(shared, target, scene, again.timing()));
        EXPECT_EQ(again.pauses, 0) << "kind " << int(target.kind);
    }
}

struct NoWaitCase {
    const char* name;
    uint8_t kind;
    bool gone_scene;
};

TEST_F(SwitchPicturesWait, WhatShowsNoPictureToReadInDoesNotWait) {
    const Uuid plain = add_scene(state_, "Plain");
    add_layer(state_, plain, item_contents::Source{add_source(state_, "Colour")});
    const Uuid pictured = scene_showing("Still", written_picture());
    clock::ClockShared& shared = started();
    const NoWaitCase cases[] = {
        {"a scene without pictures", 3, false},
        {"a scene that is gone", 3, true},
        {"kind 0 shows nothing", 0, false},
        {"kind 5 shows nothing", 5, false},
    };
    for (const NoWaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        CountedWait wait;
        // Kinds that show nothing are asked with the pictured scene: still nothing to wait for.
        const Uuid id = c.gone_scene ? Uuid{{0x5a}} : c.kind == 3 ? plain : pictured;
        EXPECT_TRUE(warm_before_switch(shared, {c.kind, id}, pictured, wait.timing()));
        EXPECT_EQ(wait.pauses, 0);
    }
}

TEST_F(SwitchPicturesWait, AFileThatNeverArrivesHoldsTheSwitchOnlyUntilTheLimit) {
    const Uuid scene = scene_showing("Missing", folder_ / "never-written.png");
    clock::ClockShared& shared = started();
    CountedWait wait;
    wait.ms_per_pause = render::still_warmup_pause_ms;
    EXPECT_FALSE(warm_before_switch(shared, {3, scene}, scene, wait.timing()));
    EXPECT_EQ(wait.pauses, render::still_warmup_limit_ms / render::still_warmup_pause_ms);
}

TEST(SwitchPicturesWaitWithoutARenderer, ItGoesAheadAtOnce) {
    clock::ClockShared shared;
    CountedWait wait;
    EXPECT_FALSE(warm_before_switch(shared, {3, Uuid{{1}}}, Uuid{{1}}, wait.timing()));
    EXPECT_EQ(wait.pauses, 0);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// The memory report counts the picture the renderer holds once it is read in, at its size.
TEST_F(SwitchPicturesWait, APictureReadInShowsInTheRenderersMemoryReport) {
    const Uuid scene = scene_showing("Still", written_picture());
    clock::ClockShared& shared = started();
    const std::string held = R"({"count":1,"cpu":0,"gpu":1024,"name":"pictures"})";
    // A bound only a hung clock thread reaches.
    constexpr std::chrono::seconds patience{60};
    const std::string before = memory_stats(shared, patience);
    EXPECT_TRUE(before.starts_with(R"({"gpu_allocated":)")) << before;
    EXPECT_EQ(before.find(held), std::string::npos) << before;
    CountedWait wait;
    ASSERT_TRUE(warm_before_switch(shared, {3, scene}, scene, wait.timing()));
    const std::string after = memory_stats(shared, patience);
    EXPECT_NE(after.find(held), std::string::npos) << after;
}

}  // namespace
}  // namespace tandra
