// The preview picture entry: a host with a renderer saves the program as a PNG file fitted into
// a box, drawn on the renderer's own thread.

#include <png.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "clock/renderer/renderer_handle.h"
#include "render/frame/program/tests/two_layer_renderer.h"
#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "tests/gpu/png_pixels.h"

namespace tandra {
namespace {

using ffi_testing::open_in_memory;
using ffi_testing::Png;
using ffi_testing::read_png;
using ffi_testing::ScratchFolder;
using ffi_testing::take;

TEST(CPreviewPicture, BadArgumentsAndUnknownShotsAreAnswered) {
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    ScratchFolder folder;
    const std::string path = (folder.path() / "p.png").string();
    const std::string program = R"({"kind":"program"})";
    EXPECT_EQ(take(core_save_preview_picture(nullptr, program.c_str(), 8, 8, path.c_str())),
              R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_save_preview_picture(renderer, nullptr, 8, 8, path.c_str())),
              R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_save_preview_picture(renderer, "\xff", 8, 8, path.c_str())),
              R"({"error":"bad arguments"})");
    EXPECT_EQ(
        take(core_save_preview_picture(renderer, R"({"kind":"painting"})", 8, 8, path.c_str())),
        R"({"error":"not a picture to take"})");
    EXPECT_EQ(take(core_save_preview_picture(renderer, program.c_str(), 8, 8, path.c_str())),
              R"({"error":"the preview isn't showing a collection"})");
    core_renderer_free(renderer);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The handle the C interface makes, with a renderer that draws two layers: the collection's own
// layers are not laid out by the renderer yet, and an empty program is nothing to show.
std::unique_ptr<TandraRenderer> two_layer_renderer() {
    return frame_testing::two_layer_renderer_handle();
}

std::string save_when_started(TandraRenderer* renderer, uint32_t box_w, uint32_t box_h,
                              const std::filesystem::path& path) {
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        answer = take(core_save_preview_picture(renderer, R"({"kind":"program"})", box_w, box_h,
                                                path.string().c_str()));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (answer == R"({"error":"the GPU is still starting"})" &&
             std::chrono::steady_clock::now() < deadline);
    return answer;
}

TEST(CPreviewPicture, AnEmptyProgramIsNothingToShow) {
    auto core = open_in_memory();
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(core_renderer_want(renderer, core.get(), 0, 64, 36), -1);
    ScratchFolder folder;
    const std::string answer = save_when_started(renderer, 32, 32, folder.path() / "p.png");
    core_renderer_free(renderer);
    EXPECT_EQ(answer, R"({"error":"there's nothing to show"})");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(CPreviewPicture, TheProgramIsSavedFittedIntoTheBoxReplacingTheFile) {
    std::unique_ptr<TandraRenderer> renderer = two_layer_renderer();
    auto model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
    clock::feed_and_want_main(*renderer->state,
                              std::make_shared<clock::ModelClockFeed>(1, [model] { return model; }),
                              64, 36);
    ScratchFolder folder;
    const std::filesystem::path path = folder.path() / "preview.png";
    std::ofstream(path) << "an older file";
    const std::string answer = save_when_started(renderer.get(), 32, 32, path);
    const std::string zero_box = save_when_started(renderer.get(), 0, 0, folder.path() / "dot");
    core_renderer_free(renderer.release());

    ASSERT_EQ(answer, R"({"height":18,"ok":true,"width":32})");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "preview.png.part"));
    const Png png = read_png(path);
    ASSERT_EQ(png.width, 32u);
    ASSERT_EQ(png.height, 18u);
    // Red on the left, blue on the right; away from the seam the filter keeps the colours exact.
    for (uint32_t y = 0; y < 18; ++y) {
        for (const uint32_t x : {0u, 10u, 21u, 31u}) {
            const uint8_t* px = png.rgba.data() + (uint64_t{y} * 32 + x) * 4;
            const std::array<uint8_t, 4> want = x < 16 ? std::array<uint8_t, 4>{255, 0, 0, 255}
                                                       : std::array<uint8_t, 4>{0, 0, 255, 255};
            ASSERT_EQ((std::array<uint8_t, 4>{px[0], px[1], px[2], px[3]}), want)
                << "at " << x << "," << y;
        }
    }
    EXPECT_EQ(zero_box, R"({"height":1,"ok":true,"width":1})");
    EXPECT_EQ(read_png(folder.path() / "dot").width, 1u);
}

}  // namespace
}  // namespace tandra
