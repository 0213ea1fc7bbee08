// The renderer handle's clock makes its renderer again when the device is lost, and the frame
// copies come from the new one.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ffi/clock/gpu/model_feed.h"
#include "ffi/clock/tests/clock_fakes.h"
#include "ffi/renderer/renderer_handle.h"
#include "model/state/model_state.h"

namespace tandra {
namespace {

TEST(RendererRecovery, ALostDeviceIsMadeAgainAndFramesComeFromTheNewRenderer) {
    auto model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto unused_time = std::make_shared<clock::testing::FakeTickClock>();
    std::atomic<int> made{0};
    auto handle = make_renderer_handle(
        std::make_shared<clock::SystemTickClock>(),
        [&]() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
            auto renderer = std::make_unique<clock::testing::FakeRenderer>(*unused_time);
            if (made.fetch_add(1) == 0) {
                renderer->lost = "the card was unplugged";
                renderer->failure = "device lost";
            }
            return renderer;
        });
    handle->state->log = [](std::string_view) {};
    clock::set_cpu_frames(*handle->state, true);
    std::vector<uint8_t> buffer(64 * 36 * 4, 0);
    int32_t answer = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((answer != 0 || made < 2) && std::chrono::steady_clock::now() < deadline) {
        answer = frame_copy(handle.get(), feed, CopyTarget::Main, 64, 36, buffer.data(),
                            buffer.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const RenderHealth health = handle->state->supervisor.render_health.get();
    free_renderer_handle(std::move(handle));
    ASSERT_EQ(answer, 0);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(buffer[0], 10);  // the fake renderer's flat colour, blue first
    const auto* recovered = std::get_if<render_health::Recovered>(&health);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->reason, "the graphics device was lost: the card was unplugged");
}

}  // namespace
}  // namespace tandra
