// The real program clock, on its own thread with the system clock, drawing a two-layer scene with
// the GPU renderer on this machine's adapter; the frame is copied out through the renderer handle.
// The renderer's copies left running for the clock to collect later are driven directly.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "clock/animation_signals.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "clock/renderer/renderer_handle.h"
#include "model/state/tests/model_fixtures.h"
#include "two_layer_renderer.h"

namespace tandra {
namespace {

TEST(GpuProgramFrames, TheClockDrawsTheProgramAndTheMainCopyHoldsItPixelByPixel) {
    auto model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto handle = frame_testing::two_layer_renderer_handle();
    clock::set_cpu_frames(*handle->state, true);

    std::vector<uint8_t> buffer(64 * 36 * 4, 0);
    int32_t answer = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answer == 1 && std::chrono::steady_clock::now() < deadline) {
        answer =
            frame_copy(handle.get(), feed, CopyTarget::Main, 64, 36, buffer.data(), buffer.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string failure = *handle->state->start_failure.strict();
    const std::string error = *handle->state->error_text.strict();
    free_renderer_handle(std::move(handle));
    ASSERT_EQ(answer, 0) << "start failure: " << failure << "; last drawing: " << error;
    // Blue, green, red, alpha: red on the left half, blue on the right.
    for (uint32_t y = 0; y < 36; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            const uint8_t* px = buffer.data() + (uint64_t{y} * 64 + x) * 4;
            const std::array<uint8_t, 4> want = x < 32 ? std::array<uint8_t, 4>{0, 0, 255, 255}
                                                       : std::array<uint8_t, 4>{255, 0, 0, 255};
            ASSERT_EQ((std::array<uint8_t, 4>{px[0], px[1], px[2], px[3]}), want)
                << "at " << x << "," << y;
        }
    }
}

// Drawings that leave their copies running, more of them than the card keeps in flight: none is
// refused, and every ticket gives its frame (the oldest ones kept aside to make room).
TEST(GpuProgramFrames, CopiesLeftRunningPastTheCardsLimitAreNeverRefused) {
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto made = clock::make_gpu_program_renderer(quiet, [](render::GpuRenderer& r) {
        return std::make_unique<frame_testing::TwoLayers>(r);
    });
    ASSERT_TRUE(made) << made.error().message;
    clock::ProgramRenderer& renderer = **made;
    auto model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    const clock::TickSnapshot snapshot =
        clock::tick_snapshot_of(model, 1'700'000'000'000, clock::animation_signals());
    std::vector<clock::ReadbackTicket> tickets;
    for (int i = 0; i < 12; ++i) {
        auto started = renderer.start_program_frame(snapshot, 1'700'000'000'000 + i, 64, 36,
                                                    clock::ProgramFrameAsk{true, true});
        ASSERT_TRUE(started) << "drawing " << i << ": " << started.error().message;
        const auto* ticket = std::get_if<clock::ReadbackTicket>(&*started);
        ASSERT_NE(ticket, nullptr) << "drawing " << i;
        tickets.push_back(*ticket);
    }
    for (const clock::ReadbackTicket& ticket : tickets) {
        auto polled = renderer.poll_readback(ticket, true);
        ASSERT_TRUE(polled) << polled.error().message;
        const auto* frame = std::get_if<clock::DrawnFrame>(&*polled);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->pixels.size(), 64u * 36 * 4);
        ASSERT_TRUE(frame->encode_picture);
        EXPECT_EQ(frame->encode_picture->size(), 64u * 36 * 3 / 2);
        // Red on the left: blue, green, red, alpha.
        EXPECT_EQ(frame->pixels[2], 255);
        EXPECT_EQ(frame->pixels[0], 0);
    }
    // A collected copy is gone.
    auto again = renderer.poll_readback(tickets.front(), false);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, "that frame's readback is gone");
}

// The vertical canvas's drawings for its encoders leave their copies running as the program's do,
// past the card's limit too: each ticket gives the vertical picture (the red layer over all of
// it) and its NV12 form.
TEST(GpuProgramFrames, VerticalCopiesLeftRunningAreCollectedByTheirTickets) {
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto made = clock::make_gpu_program_renderer(quiet, [](render::GpuRenderer& r) {
        return std::make_unique<frame_testing::TwoLayers>(r);
    });
    ASSERT_TRUE(made) << made.error().message;
    clock::ProgramRenderer& renderer = **made;
    ModelState state = new_collection(64, 36, 30, "Scene");
    testing::add_canvas(state, "Vertical", CanvasRole{canvas_roles::Vertical{}},
                        CanvasPresence::active);
    auto model = std::make_shared<const ModelState>(std::move(state));
    std::vector<clock::ReadbackTicket> tickets;
    for (int i = 0; i < 10; ++i) {
        const clock::TickSnapshot snapshot =
            clock::tick_snapshot_of(model, 1'700'000'000'000 + i, clock::animation_signals());
        auto started = renderer.start_vertical_output(snapshot, 1'700'000'000'000 + i, 36, 64,
                                                      clock::ProgramFrameAsk{true, true});
        ASSERT_TRUE(started) << "drawing " << i << ": " << started.error().message;
        const auto* ticket = std::get_if<clock::ReadbackTicket>(&*started);
        ASSERT_NE(ticket, nullptr) << "drawing " << i << " was copied back at once";
        tickets.push_back(*ticket);
    }
    for (const clock::ReadbackTicket& ticket : tickets) {
        auto polled = renderer.poll_readback(ticket, true);
        ASSERT_TRUE(polled) << polled.error().message;
        const auto* frame = std::get_if<clock::DrawnFrame>(&*polled);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->pixels.size(), 36u * 64 * 4);
        // Blue, green, red, alpha: opaque red everywhere.
        for (size_t i = 0; i < frame->pixels.size(); i += 4) {
            ASSERT_EQ((std::array<uint8_t, 4>{frame->pixels[i], frame->pixels[i + 1],
                                              frame->pixels[i + 2], frame->pixels[i + 3]}),
                      (std::array<uint8_t, 4>{0, 0, 255, 255}))
                << "at byte " << i;
        }
        ASSERT_TRUE(frame->encode_picture);
        ASSERT_EQ(frame->encode_picture->size(), 36u * 64 * 3 / 2);
        EXPECT_GT((*frame->encode_picture)[36 * 64 + 1], 200);  // red chroma of the first pair
    }
}

}  // namespace
}  // namespace tandra
