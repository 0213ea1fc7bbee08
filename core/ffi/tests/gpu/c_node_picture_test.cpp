// The preview picture entry for one source or one scene: the node is drawn alone on a copy of the
// collection by the renderer's own phases, fitted into the box, and the live collection and its
// program stay as they were.

#include <png.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "clock/renderer/renderer_handle.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "ffi/tandra_core.h"
#include "model/state/tests/model_fixtures.h"
#include "tests/c_interface_support.h"
#include "tests/gpu/blue_program_collection.h"
#include "tests/gpu/png_pixels.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using ffi_testing::Png;
using ffi_testing::read_png;
using ffi_testing::ScratchFolder;
using Collection = ffi_testing::BlueProgramCollection;
using ffi_testing::take;

// A renderer handle with the renderer's own phases showing `state` on its main canvas.
std::unique_ptr<TandraRenderer> showing(const ModelState& state) {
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

// The entry's answer once the GPU has started (or the last answer, after 30 s).
std::string save_when_started(TandraRenderer* renderer, const std::string& shot, uint32_t box_w,
                              uint32_t box_h, const std::filesystem::path& path) {
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        answer = take(
            core_save_preview_picture(renderer, shot.c_str(), box_w, box_h, path.string().c_str()));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (answer == R"({"error":"the GPU is still starting"})" &&
             std::chrono::steady_clock::now() < deadline);
    return answer;
}

struct NodeCase {
    const char* name;
    bool scene;
    uint32_t box_w, box_h;
    const char* answer;
};

TEST(CNodePicture, ASourceOrASceneIsDrawnAloneFittedIntoTheBox) {
    const NodeCase cases[] = {
        {"source in a square box", false, 32, 32, R"({"height":18,"ok":true,"width":32})"},
        {"source in a tall box", false, 16, 40, R"({"height":9,"ok":true,"width":16})"},
        {"scene in a wide box", true, 100, 18, R"({"height":18,"ok":true,"width":32})"},
    };
    Collection collection;
    std::unique_ptr<TandraRenderer> renderer = showing(collection.state);
    ScratchFolder folder;
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shot =
            c.scene ? R"({"kind":"scene","scene":")" + uuid_text(collection.red_scene) + "\"}"
                    : R"({"kind":"source","source":")" + uuid_text(collection.red) + "\"}";
        const std::filesystem::path path = folder.path() / "node.png";
        ASSERT_EQ(save_when_started(renderer.get(), shot, c.box_w, c.box_h, path), c.answer);
        const Png png = read_png(path);
        // Red all over, though the program shows blue: only the node is drawn.
        for (uint32_t y = 0; y < png.height; ++y) {
            for (uint32_t x = 0; x < png.width; ++x) {
                const auto p = png.at(x, y);
                ASSERT_GE(p[0], 250) << "at " << x << "," << y;
                ASSERT_LE(p[1], 5) << "at " << x << "," << y;
                ASSERT_LE(p[2], 5) << "at " << x << "," << y;
                ASSERT_GE(p[3], 250) << "at " << x << "," << y;
            }
        }
    }
    // The program is still the blue one.
    const std::string program = save_when_started(renderer.get(), R"({"kind":"program"})", 64, 36,
                                                  folder.path() / "program.png");
    core_renderer_free(renderer.release());
    ASSERT_EQ(program, R"({"height":36,"ok":true,"width":64})");
    const Png png = read_png(folder.path() / "program.png");
    EXPECT_EQ(png.at(10, 10), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST(CNodePicture, ANodeThatIsGoneIsAnsweredAndNoFileIsWritten) {
    Collection collection;
    // Ids of nodes of another collection: none of this one's.
    Collection other;
    const Uuid gone = other.red;
    std::unique_ptr<TandraRenderer> renderer = showing(collection.state);
    ScratchFolder folder;
    const std::filesystem::path path = folder.path() / "gone.png";
    const std::string source_answer = save_when_started(
        renderer.get(), R"({"kind":"source","source":")" + uuid_text(gone) + "\"}", 8, 8, path);
    const std::string scene_answer = save_when_started(
        renderer.get(), R"({"kind":"scene","scene":")" + uuid_text(other.red_scene) + "\"}", 8, 8,
        path);
    core_renderer_free(renderer.release());
    EXPECT_EQ(source_answer, R"({"error":"no such source"})");
    EXPECT_EQ(scene_answer, R"({"error":"no such scene"})");
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tandra
