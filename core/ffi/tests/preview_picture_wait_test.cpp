// The preview picture waits, as a screenshot does, for the pictures the renderer is still reading
// in, so a picture added just before it is in it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "clock/tests/clock_fakes.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/tests/loading_renderer.h"
#include "model/state/model_state.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using shot_testing::LoadingRenderer;

TEST(PreviewPictureWait, TheProgramIsPicturedOnlyOnceItsPicturesHaveArrived) {
    LoadingRenderer* renderer = nullptr;
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [&renderer] {
        auto made = std::make_unique<LoadingRenderer>(3);
        renderer = made.get();
        return Result<std::unique_ptr<clock::ProgramRenderer>>(std::move(made));
    });
    handle->state->log = [](std::string_view) {};
    auto feed = std::make_shared<clock::testing::FakeFeed>();
    feed->snapshot.model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    feed->snapshot.canvas = clock::MainCanvas{64, 36, 30, 1};
    feed->snapshot.has_on_air_scene = true;
    clock::feed_and_want_main(*handle->state, feed, 0, 0);
    poll_until([&] { return *handle->state->renderer_slot.lenient() != nullptr; });
    ScratchFolder folder;
    const std::string path = (folder.path() / "preview.png").string();
    const std::string answer =
        take(core_save_preview_picture(handle.get(), R"({"kind":"program"})", 16, 9, path.c_str()));
    ASSERT_NE(renderer, nullptr);
    const bool early = renderer->drawn_before_loaded.load();
    const int left = renderer->loads_left.load();
    free_renderer_handle(std::move(handle));
    EXPECT_EQ(answer.find("error"), std::string::npos) << answer;
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(early) << "the picture was drawn while its pictures were still loading";
}

}  // namespace
}  // namespace tandra
