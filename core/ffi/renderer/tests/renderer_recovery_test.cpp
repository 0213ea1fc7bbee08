// The renderer handle's clock makes its renderer again when the device is lost, and the frame
// copies come from the new one.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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
        answer =
            frame_copy(handle.get(), feed, CopyTarget::Main, 64, 36, buffer.data(), buffer.size());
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

// A renderer whose device is gone while it presents into the main preview and projector 1; it
// keeps the stops it is told of where the test reads them.
struct StopRecord {
    std::mutex lock;
    std::vector<std::pair<uint32_t, std::string>> stops;
};

class LostWithTargets final : public clock::ProgramRenderer {
  public:
    explicit LostWithTargets(std::shared_ptr<StopRecord> record) : record_(std::move(record)) {}
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        return fail("device lost");
    }
    std::optional<std::string> device_lost_note() const override {
        return "the card was unplugged";
    }
    std::vector<uint32_t> present_target_numbers() const override { return {0, 1001}; }
    void stop_present_target(uint32_t number, const std::string& message) override {
        std::lock_guard guard(record_->lock);
        record_->stops.emplace_back(number, message);
    }

  private:
    std::shared_ptr<StopRecord> record_;
};

TEST(RendererRecovery, TheRetiredRendererStopsItsTargetsBeforeItGoes) {
    auto model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto unused_time = std::make_shared<clock::testing::FakeTickClock>();
    auto record = std::make_shared<StopRecord>();
    auto lines = std::make_shared<StopRecord>();  // its messages are the log's lines
    std::atomic<int> made{0};
    auto handle = make_renderer_handle(
        std::make_shared<clock::SystemTickClock>(),
        [&]() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
            if (made.fetch_add(1) == 0) {
                return std::make_unique<LostWithTargets>(record);
            }
            return std::make_unique<clock::testing::FakeRenderer>(*unused_time);
        });
    handle->state->log = [lines](std::string_view line) {
        std::lock_guard guard(lines->lock);
        lines->stops.emplace_back(0, std::string(line));
    };
    clock::set_cpu_frames(*handle->state, true);
    std::vector<uint8_t> buffer(64 * 36 * 4, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (made < 2 && std::chrono::steady_clock::now() < deadline) {
        (void)frame_copy(handle.get(), feed, CopyTarget::Main, 64, 36, buffer.data(),
                         buffer.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    free_renderer_handle(std::move(handle));
    ASSERT_EQ(made, 2);
    const std::string message =
        "Device lost: the card was unplugged; nothing more is presented on that device";
    EXPECT_EQ(record->stops,
              (std::vector<std::pair<uint32_t, std::string>>{{0, message}, {1001, message}}));
    std::vector<std::string> stop_lines;
    for (const auto& [unused, line] : lines->stops) {
        if (line.starts_with("[present] the ")) {
            stop_lines.push_back(line);
        }
    }
    EXPECT_EQ(stop_lines,
              (std::vector<std::string>{
                  "[present] the Main preview stops presenting on the old graphics device (the "
                  "card was unplugged)\n",
                  "[present] the Projector(1) preview stops presenting on the old graphics device "
                  "(the card was unplugged)\n"}));
}

}  // namespace
}  // namespace tandra
