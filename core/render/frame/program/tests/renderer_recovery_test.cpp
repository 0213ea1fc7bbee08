// The renderer handle's clock makes its renderer again when the device is lost, and the frame
// copies come from the new one.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "render/frame/program/model_feed.h"
#include "clock/tests/clock_fakes.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/renderer_recovery.h"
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

// The rebuild driven directly on the supervisor's own time, with fake renderers.
struct RebuildRig {
    RebuildRig() { rig.shared.supervisor_clock = &time; }
    // Makes the renderers `arrange` sets up, one per attempt; the last one made is kept.
    clock::RendererMaker maker(std::function<void(clock::testing::FakeRenderer&, int)> arrange) {
        return [this, arrange]() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
            auto renderer = std::make_unique<clock::testing::FakeRenderer>(rig.clock);
            clock::DrawingAdapter card;
            card.name = "Test card";
            renderer->card = card;
            arrange(*renderer, made++);
            last = renderer.get();
            return renderer;
        };
    }
    bool logged(const std::string& line) const {
        return std::ranges::find(rig.lines, line) != rig.lines.end();
    }

    clock::testing::ClockRig rig;
    clock::testing::FakeSupervisorClock time;
    int made = 0;
    clock::testing::FakeRenderer* last = nullptr;
};

TEST(RendererRecovery, ARebuiltRendererDrawsATestFrameAndWhatTheOldDeviceMadeIsForgotten) {
    RebuildRig r;
    r.rig.link(64, 36);
    r.rig.shared.fed.lenient()->emplace(Uuid{}, 3);
    (*r.rig.shared.mailboxes.lenient())[0] = clock::MailboxPicture{{1, 2, 3, 4}, 7, 1, 1};
    (*r.rig.shared.mailboxes.lenient())[2] = clock::MailboxPicture{{1, 2, 3, 4}, 7, 1, 1};
    (*r.rig.shared.presented.lenient())[1] = clock::PresentedPicture{1, 1, 7, 1};
    r.rig.shared.in_flight.lenient()->emplace_back();
    int callbacks = 0;
    *r.rig.shared.callback.lenient() = {[](void* count) { ++*static_cast<int*>(count); },
                                        &callbacks};
    ASSERT_TRUE(renderer_recovery(r.maker([](clock::testing::FakeRenderer&, int) {}))(
        r.rig.shared, "the card was unplugged"));
    EXPECT_EQ(r.rig.shared.renderer_slot.lenient()->get(), r.last);
    EXPECT_EQ(r.last->sizes_drawn, (std::vector<clock::FrameSize>{{64, 36}}));
    EXPECT_TRUE(r.logged("[render-supervisor] GPU ready again in 0 ms: Test card\n"));
    EXPECT_TRUE(r.logged("[render-supervisor] the new renderer's test frame drew in 0 ms\n"));
    EXPECT_TRUE(r.rig.shared.fed.lenient()->empty());
    for (const auto& box : *r.rig.shared.mailboxes.lenient()) {
        EXPECT_FALSE(box.has_value());
    }
    for (const auto& presented : *r.rig.shared.presented.lenient()) {
        EXPECT_FALSE(presented.has_value());
    }
    EXPECT_TRUE(r.rig.shared.in_flight.lenient()->empty());
    EXPECT_EQ(callbacks, 1);
}

TEST(RendererRecovery, ANewRendererWhoseTestFrameFailsIsDroppedAndTheNextAttemptMakesAnother) {
    struct Case {
        std::string name;
        std::function<void(clock::testing::FakeRenderer&)> spoil;
        std::string line;
    };
    const std::vector<Case> cases{
        {"its drawing fails", [](clock::testing::FakeRenderer& r) { r.failure = "device lost"; },
         "[render-supervisor] attempt 1 failed: the new renderer's test frame failed: device "
         "lost\n"},
        {"its drawing throws", [](clock::testing::FakeRenderer& r) { r.throw_next = true; },
         "[render-supervisor] attempt 1 failed: the new renderer's test frame panicked: drawing "
         "blew up\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RebuildRig r;
        r.rig.link(64, 36);
        ASSERT_TRUE(renderer_recovery(r.maker([&](clock::testing::FakeRenderer& made, int n) {
            if (n == 0) {
                c.spoil(made);
            }
        }))(r.rig.shared, "the card was unplugged"));
        EXPECT_EQ(r.made, 2);
        EXPECT_EQ(r.rig.shared.renderer_slot.lenient()->get(), r.last);
        EXPECT_TRUE(r.logged(c.line));
    }
}

TEST(RendererRecovery, WithNoCollectionLinkedTheNewRendererIsGivenUntested) {
    RebuildRig r;
    ASSERT_TRUE(renderer_recovery(r.maker([](clock::testing::FakeRenderer&, int) {}))(
        r.rig.shared, "the card was unplugged"));
    EXPECT_EQ(r.rig.shared.renderer_slot.lenient()->get(), r.last);
    EXPECT_EQ(r.last->draws, 0);
    EXPECT_TRUE(std::ranges::none_of(r.rig.lines, [](const std::string& line) {
        return line.find("test frame") != std::string::npos;
    }));
}

}  // namespace
}  // namespace tandra
