#pragma once
// The program a renderer draws of a collection at a time, or one pixel of it, for tests that wait
// for pictures and feeds that arrive on other threads.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "clock/animation_signals.h"
#include "render/frame/program/model_feed.h"
#include "clock/program_source.h"
#include "model/state/model_state.h"

namespace tandra::frame_testing {

// The pixels (blue, green, red, alpha; rows top first) of the `width` x `height` program frame
// `renderer` draws of `state` at `at_ms`; none without a renderer or a frame, and a failed
// drawing fails the test.
inline std::vector<uint8_t> drawn_program_pixels(clock::ProgramRenderer* renderer,
                                                 const ModelState& state, int64_t at_ms,
                                                 uint32_t width = 64, uint32_t height = 36) {
    if (!renderer) {
        return {};
    }
    auto model = std::make_shared<const ModelState>(state);
    auto frame = renderer->draw_program(
        clock::tick_snapshot_of(model, at_ms, clock::animation_signals()), at_ms, width, height);
    EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message);
    return frame ? std::move(frame->pixels) : std::vector<uint8_t>{};
}

// The pixel at (x, y) of the 64 x 36 program frame drawn so; all zero without one.
inline std::array<uint8_t, 4> program_pixel_at(clock::ProgramRenderer* renderer,
                                               const ModelState& state, int64_t at_ms,
                                               uint32_t x = 0, uint32_t y = 0) {
    const std::vector<uint8_t> pixels = drawn_program_pixels(renderer, state, at_ms);
    const size_t at = (size_t(y) * 64 + x) * 4;
    if (pixels.size() < at + 4) {
        return {};
    }
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

}  // namespace tandra::frame_testing
