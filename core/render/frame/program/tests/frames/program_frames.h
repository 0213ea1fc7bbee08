#pragma once
// The program frame as the renderer handle's frame copy gives it, drawn by the program clock with
// the renderer's own phases: the tests read its pixels.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "clock/renderer/renderer_handle.h"
#include "render/frame/program/tests/frames/colour_swap_filter.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/lettering/text_engine/serve/text_style.h"
#include "render/lettering/text_engine/tests/test_fonts.h"
#include "render/passes/filter_params/shader_filter_params.h"

namespace tandra::frame_testing {

// A frame copy of the program: blue, green, red, alpha per pixel, rows from the top.
struct Frame {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgra;
    std::array<uint8_t, 4> at(uint32_t x, uint32_t y) const {
        const size_t i = (size_t(y) * width + x) * 4;
        return {bgra[i], bgra[i + 1], bgra[i + 2], bgra[i + 3]};
    }
    bool lit(uint32_t x, uint32_t y) const {
        const auto p = at(x, y);
        return p[0] != 0 || p[1] != 0 || p[2] != 0 || p[3] != 0;
    }
};

// The renderer's own phases, its text drawn over the tests' pinned fonts.
inline clock::ProgramPhaseParts own_parts() {
    render::TextEngineOptions fonts;
    fonts.fontconfig_file = render::testing::pinned_font_config();
    return {render::lay_out_with_pictures, render::filter_pass_at,
            render::text_engine_services(fonts)};
}

// The renderer's own phases with the colour correction filter drawn as a red and blue swap.
inline clock::ProgramPhaseParts swapping_parts() {
    clock::ProgramPhaseParts parts = own_parts();
    parts.filter_pass = filter_testing::swap_red_and_blue;
    return parts;
}

// How many lit pixels a frame has, and how many of them are red without blue or blue without red.
struct Colours {
    uint64_t lit = 0;
    uint64_t red = 0;   // red with no blue
    uint64_t blue = 0;  // blue with no red
};

inline Colours colours_of(const Frame& frame) {
    Colours out;
    for (uint32_t y = 0; y < frame.height; ++y) {
        for (uint32_t x = 0; x < frame.width; ++x) {
            if (!frame.lit(x, y)) {
                continue;
            }
            const auto p = frame.at(x, y);
            ++out.lit;
            out.red += p[2] > 0 && p[0] <= 2 ? 1 : 0;
            out.blue += p[0] > 0 && p[2] <= 2 ? 1 : 0;
        }
    }
    return out;
}

// The first copy of `target` (the program, the vertical canvas, the studio-mode preview) that
// `done` accepts (or the last one tried, after 30 s).
// `open_live_feed` feeds the live sources (none: they show nothing).
inline Frame copied_frame_when(const ModelState& state, CopyTarget target, uint32_t width,
                               uint32_t height, clock::ProgramPhaseParts parts,
                               const std::function<bool(const Frame&)>& done,
                               clock::LiveFeedOpener open_live_feed = {}) {
    auto model = std::make_shared<const ModelState>(state);
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto handle = make_renderer_handle(
        std::make_shared<clock::SystemTickClock>(),
        [parts = std::move(parts), open = std::move(open_live_feed)] {
            render::RendererSetup quiet;
            quiet.print = [](std::string_view) {};
            return clock::make_gpu_program_renderer(quiet, clock::program_phases(parts, {}, open));
        });
    clock::set_cpu_frames(*handle->state, true);
    Frame frame{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
    int32_t answer = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The program's copy hands the clock its feed; another picture is drawn beside it.
    std::vector<uint8_t> program(target == CopyTarget::Main ? 0 : frame.bgra.size());
    while ((answer != 0 || !done(frame)) && std::chrono::steady_clock::now() < deadline) {
        if (target != CopyTarget::Main) {
            frame_copy(handle.get(), feed, CopyTarget::Main, width, height, program.data(),
                       program.size());
        }
        answer = frame_copy(handle.get(), feed, target, width, height, frame.bgra.data(),
                            frame.bgra.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string failure = *handle->state->start_failure.strict();
    const std::string error = *handle->state->error_text.strict();
    free_renderer_handle(std::move(handle));
    EXPECT_EQ(answer, 0) << "start failure: " << failure << "; last drawing: " << error;
    return frame;
}

// The first program frame `done` accepts (or the last one tried, after 30 s).
inline Frame program_frame_when(const ModelState& state, uint32_t width, uint32_t height,
                                clock::ProgramPhaseParts parts,
                                const std::function<bool(const Frame&)>& done,
                                clock::LiveFeedOpener open_live_feed = {}) {
    return copied_frame_when(state, CopyTarget::Main, width, height, std::move(parts), done,
                             std::move(open_live_feed));
}

// The first program frame in which anything is lit (or the last one tried, after 30 s).
inline Frame program_frame(const ModelState& state, uint32_t width, uint32_t height,
                           clock::ProgramPhaseParts parts = own_parts(),
                           clock::LiveFeedOpener open_live_feed = {}) {
    return program_frame_when(
        state, width, height, std::move(parts),
        [](const Frame& frame) {
            for (uint8_t byte : frame.bgra) {
                if (byte != 0)
                    return true;
            }
            return false;
        },
        std::move(open_live_feed));
}

}  // namespace tandra::frame_testing
