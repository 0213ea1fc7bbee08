// The program snapshot entry: the program drawn at the asked size into the caller's buffer in the
// 32-bit RGB layout, tried until the renderer has started; refusals write nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "clock/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "tests/c_interface_support.h"
#include "tests/gpu/blue_program_collection.h"

namespace tandra {
namespace {

using ffi_testing::open_in_memory;

// A renderer handle with the renderer's own phases showing `state` on its main canvas.
std::unique_ptr<TandraRenderer> showingProgram(const ModelState& state) {
    auto model = std::make_shared<const ModelState>(state);
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        return clock::make_gpu_program_renderer(quiet,
                                                clock::program_phases(frame_testing::own_parts()));
    });
    clock::feed_and_want_main(*handle->state,
                              std::make_shared<clock::ModelClockFeed>(1, [model] { return model; }),
                              64, 36);
    return handle;
}

// The answer once the renderer has started (or the last one, after 30 s), 20 ms between tries.
int32_t snapshotWhenStarted(TandraRenderer* renderer, TandraCore* core, uint32_t width,
                            uint32_t height, std::vector<uint8_t>& pixels) {
    int32_t answer = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (true) {
        answer = core_renderer_snapshot(renderer, core, width, height, pixels.data(), pixels.size());
        if (answer != 1 || std::chrono::steady_clock::now() >= deadline) {
            return answer;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(CProgramSnapshot, BadArgumentsAreRefusedAndLeaveTheBufferAlone) {
    auto core = open_in_memory();
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    std::vector<uint8_t> pixels(8 * 8 * 4, 0x5a);
    const struct {
        const char* name;
        TandraRenderer* renderer;
        TandraCore* core;
        uint32_t width, height;
        uint8_t* out;
        uint64_t length;
        int32_t answer;
    } cases[] = {
        {"no renderer", nullptr, core.get(), 8, 8, pixels.data(), pixels.size(), -1},
        {"no core", renderer, nullptr, 8, 8, pixels.data(), pixels.size(), -1},
        {"no width", renderer, core.get(), 0, 8, pixels.data(), pixels.size(), -1},
        {"no height", renderer, core.get(), 8, 0, pixels.data(), pixels.size(), -1},
        {"no buffer", renderer, core.get(), 8, 8, nullptr, pixels.size(), -1},
        {"a buffer a byte short", renderer, core.get(), 8, 8, pixels.data(), pixels.size() - 1, -1},
        {"a side past any picture", renderer, core.get(), 70000, 1, pixels.data(), UINT64_MAX, -1},
        {"no collection shown yet", renderer, core.get(), 8, 8, pixels.data(), pixels.size(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core_renderer_snapshot(c.renderer, c.core, c.width, c.height, c.out, c.length),
                  c.answer);
    }
    core_renderer_free(renderer);
    EXPECT_EQ(pixels, std::vector<uint8_t>(8 * 8 * 4, 0x5a));
}

TEST(CProgramSnapshot, TheProgramIsDrawnAtTheAskedSizeAsOpaque32BitRgb) {
    auto core = open_in_memory();
    ffi_testing::BlueProgramCollection collection;
    std::unique_ptr<TandraRenderer> renderer = showingProgram(collection.state);
    // Twice the canvas: the picture is drawn at the asked size, not the canvas's.
    std::vector<uint8_t> pixels(128 * 72 * 4, 0);
    const int32_t answer = snapshotWhenStarted(renderer.get(), core.get(), 128, 72, pixels);
    core_renderer_free(renderer.release());
    ASSERT_EQ(answer, 0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{64, 36}, std::pair{127, 71}}) {
        uint32_t word = 0;
        std::memcpy(&word, pixels.data() + (static_cast<size_t>(y) * 128 + x) * 4, 4);
        // 0xffRRGGBB: the blue program, opaque.
        EXPECT_EQ(word, 0xff0000ffu) << "at " << x << "," << y;
    }
}

}  // namespace
}  // namespace tandra
