// A screenshot waits for the pictures the renderer is still reading in, so a picture added just
// before the shot is in it; a picture that never arrives holds the shot up only for a while.

#include "clock/renderer/pictures_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "clock/tests/clock_fakes.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/screenshot_service.h"
#include "clock/renderer/tests/loading_renderer.h"
#include "model/state/model_state.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using clock::testing::FakeFeed;
using shot_testing::LoadingRenderer;

TEST(ShotPicturesWait, AProgramShotIsDrawnOnlyOnceItsPicturesHaveArrived) {
    LoadingRenderer* renderer = nullptr;
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [&renderer] {
        auto made = std::make_unique<LoadingRenderer>(3);
        renderer = made.get();
        return Result<std::unique_ptr<clock::ProgramRenderer>>(std::move(made));
    });
    handle->state->log = [](std::string_view) {};
    auto feed = std::make_shared<FakeFeed>();
    feed->snapshot.model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    clock::feed_and_want_main(*handle->state, feed, 0, 0);
    poll_until([&] { return *handle->state->renderer_slot.lenient() != nullptr; });
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("tandra-shot-wait-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));

    auto saved = take_shot(*handle->state, Shot{ShotProgram{}}, folder.string(), ShotSave{},
                           shot_naming_now(), 1000);
    ASSERT_NE(renderer, nullptr);
    const bool early = renderer->drawn_before_loaded.load();
    const int left = renderer->loads_left.load();
    free_renderer_handle(std::move(handle));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(saved->size(), 1u);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(early) << "the shot was drawn while its pictures were still loading";
}

TEST(ShotPicturesWait, APictureThatNeverArrivesOrNoRendererEndsTheWait) {
    clock::ClockShared shared;
    wait_for_shot_pictures(shared, std::chrono::milliseconds(20), std::chrono::milliseconds(1));
    *shared.renderer_slot.lenient() = std::make_unique<LoadingRenderer>(1 << 30);
    wait_for_shot_pictures(shared, std::chrono::milliseconds(20), std::chrono::milliseconds(1));
    auto renderer = shared.renderer_slot.lenient();
    EXPECT_LT(static_cast<LoadingRenderer&>(**renderer).loads_left.load(), 1 << 30);
}

}  // namespace
}  // namespace tandra
