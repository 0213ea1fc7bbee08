// A preview shown in a window bound to the renderer: once the running clock has presented a
// picture of the wanted size into it, the want answers 0 (the front end's picture is current);
// another size, or the window let go, answers 1 again. Without windows every want answers 1.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "clock/tests/clock_fakes.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/surface_binds.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using clock::testing::FakeFeed;

void* const display = reinterpret_cast<void*>(0x51);

// Draws a flat picture and shows it in every bound window.
class PresentingRenderer final : public clock::ProgramRenderer {
  public:
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t width,
                                           uint32_t height) override {
        clock::DrawnFrame frame;
        frame.width = width;
        frame.height = height;
        frame.stride = uint64_t{width} * 4;
        frame.pixels.assign(frame.stride * height, 200);
        return frame;
    }
    std::vector<clock::WindowReport> present_windows(
        const clock::TickSnapshot&, int64_t,
        const std::vector<clock::BoundWindow>& windows) override {
        std::vector<clock::WindowReport> reports;
        for (const clock::BoundWindow& window : windows) {
            clock::WindowReport report;
            report.surface = window.surface;
            report.generation = window.generation;
            report.presence.presented = true;
            report.presence.presented_frames = 1;
            report.drew = true;
            reports.push_back(std::move(report));
        }
        return reports;
    }
};

struct PresentingHandle {
    PresentingHandle()
        : handle(make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
              return Result<std::unique_ptr<clock::ProgramRenderer>>(
                  std::make_unique<PresentingRenderer>());
          })) {
        handle->state->log = [](std::string_view) {};
        feed->snapshot.has_vertical_canvas = true;
        feed->snapshot.has_studio_preview = true;
    }
    ~PresentingHandle() { free_renderer_handle(std::move(handle)); }

    // Asks until the want answers `answer`; the last answer.
    int32_t want_until(int32_t target, uint32_t w, uint32_t h, int32_t answer) {
        int32_t got = 0;
        poll_until([&] {
            got = renderer_want(handle.get(), feed, target, w, h);
            return got == answer;
        });
        return got;
    }

    std::unique_ptr<TandraRenderer> handle;
    std::shared_ptr<FakeFeed> feed = std::make_shared<FakeFeed>();
};

TEST(RendererWantPresented, AWantIsCurrentOnceItsWindowWasShownAPictureOfThatSize) {
    for (const int32_t target : {0, 1, 2}) {
        SCOPED_TRACE(target);
        PresentingHandle h;
        const auto surface = static_cast<uint32_t>(target);
        EXPECT_EQ(renderer_want(h.handle.get(), h.feed, target, 64, 36), 1);
        ASSERT_EQ(surface_bind(h.handle.get(), surface, 0x400001, display, 64, 36), 0);
        EXPECT_EQ(h.want_until(target, 64, 36, 0), 0);
        // The window shows 64 x 36; a preview wanting another size has not been shown it.
        EXPECT_EQ(renderer_want(h.handle.get(), h.feed, target, 128, 72), 1);

        ASSERT_EQ(surface_bind(h.handle.get(), surface, 0x400001, display, 128, 72), 0);
        EXPECT_EQ(h.want_until(target, 128, 72, 0), 0);

        // Let go, the window shows nothing more: no size is current.
        ASSERT_EQ(surface_bind(h.handle.get(), surface, 0, nullptr, 0, 0), 0);
        EXPECT_EQ(h.want_until(target, 128, 72, 1), 1);
    }
}

}  // namespace
}  // namespace tandra
