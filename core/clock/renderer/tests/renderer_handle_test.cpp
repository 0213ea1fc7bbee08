#include "clock/renderer/renderer_handle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "clock/tests/clock_fakes.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using clock::testing::FakeFeed;

// Draws a flat picture whose first byte counts the drawings.
class CountingRenderer final : public clock::ProgramRenderer {
  public:
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t width,
                                           uint32_t height) override {
        ++draws_;
        clock::DrawnFrame frame;
        frame.width = width;
        frame.height = height;
        frame.stride = uint64_t{width} * 4;
        frame.pixels.assign(frame.stride * height, 200);
        return frame;
    }

  private:
    int draws_ = 0;
};

struct HandleFixture {
    explicit HandleFixture(clock::RendererMaker make = [] {
        return Result<std::unique_ptr<clock::ProgramRenderer>>(
            std::make_unique<CountingRenderer>());
    }) : handle(make_renderer_handle(std::make_shared<clock::SystemTickClock>(), std::move(make))) {
        handle->state->log = [](std::string_view) {};
        clock::set_cpu_frames(*handle->state, true);
    }
    ~HandleFixture() { free_renderer_handle(std::move(handle)); }

    // Copies until the clock has drawn a frame of this size.
    int32_t copy_when_ready(uint32_t w, uint32_t h, std::vector<uint8_t>& buffer) {
        int32_t answer = 1;
        poll_until([&] {
            answer = frame_copy(handle.get(), feed, CopyTarget::Main, w, h, buffer.data(),
                                buffer.size());
            return answer != 1;
        });
        return answer;
    }

    std::unique_ptr<TandraRenderer> handle;
    std::shared_ptr<FakeFeed> feed = std::make_shared<FakeFeed>();
};

TEST(RendererHandle, TheRunningClockFillsTheMainCopyAtTheWantedSize) {
    HandleFixture f;
    std::vector<uint8_t> buffer(64 * 36 * 4, 0);
    EXPECT_EQ(f.copy_when_ready(64, 36, buffer), 0);
    EXPECT_EQ(buffer.front(), 200);
    EXPECT_EQ(buffer.back(), 200);
    EXPECT_GE(frame_number(f.handle.get(), 0), 1u);
    EXPECT_EQ(frame_copy_number(f.handle.get(), 0), frame_number(f.handle.get(), 0));

    // A new size answers 1 until a frame of that size was drawn.
    std::vector<uint8_t> bigger(128 * 72 * 4, 0);
    EXPECT_EQ(frame_copy(f.handle.get(), f.feed, CopyTarget::Main, 128, 72, bigger.data(),
                         bigger.size()),
              1);
    EXPECT_EQ(bigger.front(), 0);  // untouched
    EXPECT_EQ(f.copy_when_ready(128, 72, bigger), 0);
}

TEST(RendererHandle, BadArgumentsAreRefused) {
    HandleFixture f;
    std::vector<uint8_t> buffer(4 * 4 * 4);
    f.handle->last_error = "kept";
    EXPECT_EQ(frame_copy(f.handle.get(), nullptr, CopyTarget::Main, 4, 4, buffer.data(),
                         buffer.size()),
              -1);
    EXPECT_EQ(f.handle->last_error, "kept");
    EXPECT_EQ(frame_copy(f.handle.get(), f.feed, CopyTarget::Main, 4, 4, buffer.data(),
                         buffer.size() - 1),
              -1);
    EXPECT_EQ(f.handle->last_error, "bad size or buffer");
    EXPECT_EQ(frame_copy(nullptr, f.feed, CopyTarget::Main, 4, 4, buffer.data(), buffer.size()),
              -1);
    // A size whose 32-bit product wraps is still measured against the buffer.
    EXPECT_EQ(frame_copy(f.handle.get(), f.feed, CopyTarget::Main, 65536, 16384, buffer.data(),
                         buffer.size()),
              -1);
    for (const int32_t target : {1001, 1000, 3, -1}) {
        EXPECT_EQ(renderer_want(f.handle.get(), f.feed, target, 64, 36), -1) << target;
    }
    EXPECT_EQ(renderer_want(f.handle.get(), f.feed, 0, 0, 36), -1);
    EXPECT_EQ(renderer_want(f.handle.get(), f.feed, 0, 64, 36), 1);
    EXPECT_EQ(frame_number(f.handle.get(), 2), 0u);
}

TEST(RendererHandle, AMissingVerticalCanvasOrStudioModeAnswersTwoAndClearsTheWant) {
    HandleFixture f;
    std::vector<uint8_t> buffer(64 * 36 * 4);
    EXPECT_EQ(renderer_want(f.handle.get(), f.feed, 1, 64, 36), 2);
    EXPECT_EQ(frame_copy(f.handle.get(), f.feed, CopyTarget::Vertical, 64, 36, buffer.data(),
                         buffer.size()),
              2);
    EXPECT_EQ(frame_copy(f.handle.get(), f.feed, CopyTarget::Studio, 64, 36, buffer.data(),
                         buffer.size()),
              2);
    EXPECT_EQ(f.handle->state->wants.strict()->at(1), (clock::Want{0, 0}));
    f.feed->snapshot.has_vertical_canvas = true;
    EXPECT_EQ(renderer_want(f.handle.get(), f.feed, 1, 64, 36), 1);
    EXPECT_EQ(f.handle->state->wants.strict()->at(1), (clock::Want{64, 36}));
}

TEST(RendererHandle, ARendererThatCouldNotBeMadeAnswersMinusThreeWithItsText) {
    HandleFixture f([] {
        return Result<std::unique_ptr<clock::ProgramRenderer>>(fail("no usable graphics card"));
    });
    // The clock thread records the failure as it starts.
    poll_until([&] { return !f.handle->state->start_failure.strict()->empty(); });
    std::vector<uint8_t> buffer(64 * 36 * 4);
    EXPECT_EQ(frame_copy(f.handle.get(), f.feed, CopyTarget::Main, 64, 36, buffer.data(),
                         buffer.size()),
              -3);
    EXPECT_EQ(f.handle->last_error, "no usable graphics card");
    EXPECT_EQ(renderer_want(f.handle.get(), f.feed, 0, 64, 36), -3);
    f.feed->snapshot.has_studio_preview = true;
    EXPECT_EQ(frame_copy(f.handle.get(), f.feed, CopyTarget::Studio, 64, 36, buffer.data(),
                         buffer.size()),
              1);
}

}  // namespace
}  // namespace tandra
