#pragma once
// One pixel of the program a renderer draws of a collection at a time, for tests that wait for
// pictures and feeds that arrive on other threads.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "ffi/clock/animation_signals.h"
#include "ffi/clock/gpu/model_feed.h"
#include "ffi/clock/program_source.h"
#include "model/state/model_state.h"

namespace tandra::frame_testing {

// The pixel (blue, green, red, alpha) at (x, y) of the 64 x 36 program frame `renderer` draws of
// `state` at `at_ms`; all zero without a renderer or a frame, and a failed drawing fails the test.
inline std::array<uint8_t, 4> program_pixel_at(clock::ProgramRenderer* renderer,
                                               const ModelState& state, int64_t at_ms,
                                               uint32_t x = 0, uint32_t y = 0) {
    if (!renderer) {
        return {};
    }
    auto model = std::make_shared<const ModelState>(state);
    auto frame = renderer->draw_program(
        clock::tick_snapshot_of(model, at_ms, clock::animation_signals()), at_ms, 64, 36);
    EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message);
    const size_t at = (size_t(y) * 64 + x) * 4;
    if (!frame || frame->pixels.size() < at + 4) {
        return {};
    }
    return {frame->pixels[at], frame->pixels[at + 1], frame->pixels[at + 2], frame->pixels[at + 3]};
}

}  // namespace tandra::frame_testing
