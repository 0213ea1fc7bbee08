// The screenshot taker a newly linked collection's automation engine is handed: a shot through it
// is saved like the C interface's own, and once the preview's clock is gone it says so instead
// of reaching a clock that no longer exists.

#include "clock/renderer/shooter_hook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "clock/automation_services.h"
#include "clock/tests/clock_fakes.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/tests/loading_renderer.h"
#include "model/state/model_state.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using clock::testing::FakeFeed;
using shot_testing::LoadingRenderer;

// The automation engine's side: keeps the taker it is handed.
class KeptShooter final : public clock::AutomationServiceSlots {
  public:
    void set_shooter(std::shared_ptr<const ShooterHook> given) override {
        shooter = std::move(given);
    }
    std::shared_ptr<const ShooterHook> shooter;
};

TEST(ShooterHook, TheEnginesTakerSavesAShotWhileThePreviewLastsAndThenSaysItClosed) {
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
        return Result<std::unique_ptr<clock::ProgramRenderer>>(
            std::make_unique<LoadingRenderer>(0));
    });
    handle->state->log = [](std::string_view) {};
    auto engine = std::make_shared<KeptShooter>();
    auto feed = std::make_shared<FakeFeed>();
    feed->snapshot.model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    feed->engine_slots = engine;
    clock::feed_and_want_main(*handle->state, feed, 0, 0);
    ASSERT_TRUE(engine->shooter) << "linking the collection handed its engine no taker";
    poll_until([&] { return *handle->state->renderer_slot.lenient() != nullptr; });
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("tandra-shooter-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));

    auto saved = engine->shooter->shoot(Shot{ShotProgram{}}, folder.string(), ShotSave{});
    const bool file_there = saved && saved->size() == 1 && std::filesystem::exists(saved->front());
    free_renderer_handle(std::move(handle));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_TRUE(file_there);

    auto closed = engine->shooter->shoot(Shot{ShotProgram{}}, folder.string(), ShotSave{});
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().message, "the preview closed");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace tandra
