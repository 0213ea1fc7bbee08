// What the inspector reads of a source's picture through the C interface, drawn on this
// machine's adapter: its palette, the colour around its edges and a saved region of it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clock/renderer/renderer_handle.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "ffi/tandra_core.h"
#include "model/state/tests/model_fixtures.h"
#include "output/screenshots/png_file.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "tests/c_interface_support.h"
#include "tests/gpu/png_pixels.h"

namespace tandra {
namespace {

using namespace tandra::testing;

struct FreeLooksRenderer {
    void operator()(TandraRenderer* renderer) const { core_renderer_free(renderer); }
};
using LooksRenderer = std::unique_ptr<TandraRenderer, FreeLooksRenderer>;

LooksRenderer showing_looks(const ModelState& state) {
    auto model = std::make_shared<const ModelState>(state);
    const clock::ProgramPhaseParts parts = frame_testing::own_parts();
    LooksRenderer renderer(
        make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [parts] {
            render::RendererSetup quiet;
            quiet.print = [](std::string_view) {};
            return clock::make_gpu_program_renderer(quiet, clock::program_phases(parts));
        }).release());
    clock::feed_and_want_main(*renderer->state,
                              std::make_shared<clock::ModelClockFeed>(1, [model] { return model; }),
                              64, 36);
    return renderer;
}

// A 64 x 36 canvas; "Framed", a picture that is green with a red block in its middle (x 16..47,
// y 9..26: a quarter of it), and "Plain", a blue colour.
class CSourceLooks : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tandra-source-looks-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::vector<uint8_t> rgba;
        for (uint32_t y = 0; y < 36; ++y) {
            for (uint32_t x = 0; x < 64; ++x) {
                const bool inside = x >= 16 && x < 48 && y >= 9 && y < 27;
                rgba.insert(rgba.end(), {uint8_t(inside ? 255 : 0), uint8_t(inside ? 0 : 255),
                                         uint8_t(0), uint8_t(255)});
            }
        }
        const std::filesystem::path file = folder_ / "framed.png";
        ASSERT_TRUE(shots::write_png_replacing(file, rgba, {64, 36}));
        framed_ = add_source(state_, "Framed", "tandra.image");
        set_source_property(state_, framed_, "file", Value(PropertyPath{file.string()}));
        plain_ = add_source(state_, "Plain", "tandra.color");
        set_source_property(state_, plain_, "color", Value(Rgba{0, 0, 1, 1}));
        set_source_property(state_, plain_, "size", Value(std::pair<double, double>{64.0 / 36, 1}));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The palette once the renderer is made and the picture file was read (the centre shows).
    std::vector<std::array<float, 4>> palette_of(TandraRenderer* renderer, const Uuid& source,
                                                 int32_t* answer) {
        std::vector<std::array<float, 4>> entries(64);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int32_t count = 0;
        do {
            count = 0;
            *answer = core_renderer_source_palette(renderer, uuid_text(source).c_str(),
                                                   entries.front().data(), 64, &count);
            if (*answer == 1 && count > 0) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < deadline);
        entries.resize(std::min<size_t>(std::max(count, 0), 64));
        return entries;
    }

    ModelState state_ = new_collection(64, 36, 30, "Scene");
    Uuid framed_;
    Uuid plain_;
    std::filesystem::path folder_;
};

void expect_entry(const std::array<float, 4>& entry, std::array<float, 4> expected, float weight_slack,
                  const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(entry[i], expected[i], 0.02) << what << " channel " << i;
    }
    EXPECT_NEAR(entry[3], expected[3], weight_slack) << what << " weight";
}

TEST_F(CSourceLooks, APaletteListsThePicturesColoursMostCommonFirst) {
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    LooksRenderer renderer = showing_looks(state_);
    struct Case {
        const char* name;
        Uuid source;
        std::vector<std::array<float, 4>> colours;
    };
    const Case cases[] = {
        {"framed", framed_, {{0, 1, 0, 0.75f}, {1, 0, 0, 0.25f}}},
        {"plain", plain_, {{0, 0, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t answer = 0;
        std::vector<std::array<float, 4>> palette = palette_of(renderer.get(), c.source, &answer);
        // The picture file is read in the background: ask until its red block shows.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (palette.size() < c.colours.size() && std::chrono::steady_clock::now() < deadline) {
            palette = palette_of(renderer.get(), c.source, &answer);
        }
        EXPECT_EQ(answer, 1);
        ASSERT_EQ(palette.size(), c.colours.size());
        for (size_t i = 0; i < c.colours.size(); ++i) {
            expect_entry(palette[i], c.colours[i], 0.01f, "entry " + std::to_string(i));
        }
    }

    // A capacity of one copies one entry and still counts them all.
    std::array<float, 8> one{};
    int32_t count = 0;
    EXPECT_EQ(core_renderer_source_palette(renderer.get(), uuid_text(framed_).c_str(), one.data(),
                                           1, &count),
              1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(one[4], 0.0f) << "nothing past the capacity is written";
}

TEST_F(CSourceLooks, TheSceneColourIsWhatSurroundsThePicture) {
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    LooksRenderer renderer = showing_looks(state_);
    int32_t answer = 0;
    palette_of(renderer.get(), framed_, &answer);  // the picture file has been read
    std::array<float, 4> colour{};
    ASSERT_EQ(core_renderer_scene_color(renderer.get(), core.get(), uuid_text(framed_).c_str(),
                                        colour.data()),
              1);
    expect_entry(colour, {0, 1, 0, 1}, 0.001f, "around the red block");
    EXPECT_EQ(core_renderer_scene_color(renderer.get(), nullptr, uuid_text(framed_).c_str(),
                                        colour.data()),
              -1)
        << "no core";
}

TEST_F(CSourceLooks, ASavedRegionHoldsThatPartOfThePicture) {
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    LooksRenderer renderer = showing_looks(state_);
    int32_t answer = 0;
    palette_of(renderer.get(), framed_, &answer);
    const std::filesystem::path file = folder_ / "made" / "region.png";
    int32_t height = 0;
    ASSERT_EQ(core_renderer_save_region(renderer.get(), uuid_text(framed_).c_str(), 0.25, 0.25,
                                        0.5, 0.5, file.c_str(), &height),
              1);
    EXPECT_EQ(height, 36);
    const ffi_testing::Png png = ffi_testing::read_png(file);
    ASSERT_EQ(png.width, 32U);
    ASSERT_EQ(png.height, 18U);
    for (uint32_t y = 0; y < png.height; y += 5) {
        for (uint32_t x = 0; x < png.width; x += 5) {
            EXPECT_EQ(png.at(x, y), (std::array<uint8_t, 4>{255, 0, 0, 255}))
                << x << "," << y;
        }
    }

    struct Refusal {
        const char* name;
        const char* path;
        int32_t answer;
    };
    const std::string blocked = (folder_ / "made" / "region.png" / "under.png").string();
    const std::string jpeg = (folder_ / "region.jpg").string();
    const Refusal refusals[] = {
        {"not a PNG path", jpeg.c_str(), -1},
        {"no path", nullptr, -1},
        {"not UTF-8", "\xff.png", -1},
        {"a folder that is a file", blocked.c_str(), 2},
    };
    for (const Refusal& r : refusals) {
        int32_t untouched = 77;
        EXPECT_EQ(core_renderer_save_region(renderer.get(), uuid_text(framed_).c_str(), 0, 0, 1,
                                            1, r.path, &untouched),
                  r.answer)
            << r.name;
        EXPECT_EQ(untouched, 77) << r.name;
    }
}

TEST_F(CSourceLooks, ACapturedRegionIsTheCutAtItsOwnSizeWithTheWholeFramesHeight) {
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    LooksRenderer renderer = showing_looks(state_);
    int32_t answer = 0;
    palette_of(renderer.get(), framed_, &answer);
    struct Cut {
        const char* name;
        double left, top, width, height;
        uint32_t columns, rows;
    };
    // The source's frame is 64 x 36; corners and sizes round half away from zero.
    const Cut cuts[] = {
        {"the middle quarter", 0.25, 0.25, 0.5, 0.5, 32, 18},
        {"cut short by the frame's corner", 0.9, 0.9, 0.5, 0.5, 6, 4},
        {"too small to round to a pixel", 0, 0, 0.001, 0.001, 1, 1},
        {"beyond the frame: the last pixel", 2, -1, 1, 1, 1, 36},
    };
    for (const Cut& c : cuts) {
        const std::filesystem::path file = folder_ / "detect" / "new" / "capture.png";
        int32_t height = 0;
        ASSERT_EQ(core_capture_source_region(renderer.get(), uuid_text(framed_).c_str(), c.left,
                                             c.top, c.width, c.height, file.c_str(), &height),
                  1)
            << c.name;
        EXPECT_EQ(height, 36) << c.name;
        const ffi_testing::Png png = ffi_testing::read_png(file);
        EXPECT_EQ(png.width, c.columns) << c.name;
        EXPECT_EQ(png.height, c.rows) << c.name;
    }
    const std::string blocked = (folder_ / "detect" / "new" / "capture.png" / "x.png").string();
    int32_t untouched = 77;
    EXPECT_EQ(core_capture_source_region(renderer.get(), uuid_text(framed_).c_str(), 0, 0, 1, 1,
                                         blocked.c_str(), &untouched),
              -1)
        << "a file that can't be written is refused like a bad argument";
    EXPECT_EQ(core_capture_source_region(renderer.get(), "not an id", 0, 0, 1, 1,
                                         blocked.c_str(), &untouched),
              -1);
    EXPECT_EQ(untouched, 77);
}

TEST(CSourceLooksRefusals, BadArgumentsAnswerMinusOneAndNoPictureZero) {
    const char* id = "11220000-0000-0000-0000-000000000000";
    float out[8] = {};
    int32_t count = 5;
    int32_t height = 0;
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    EXPECT_EQ(core_renderer_source_palette(nullptr, id, out, 2, &count), -1);
    EXPECT_EQ(core_renderer_scene_color(nullptr, core.get(), id, out), -1);
    EXPECT_EQ(core_renderer_save_region(nullptr, id, 0, 0, 1, 1, "/tmp/x.png", &height), -1);
    TandraRenderer* renderer = core_renderer_new(nullptr);
    EXPECT_EQ(core_renderer_source_palette(renderer, "not an id", out, 2, &count), -1);
    EXPECT_EQ(core_renderer_source_palette(renderer, id, nullptr, 2, &count), -1);
    EXPECT_EQ(core_renderer_source_palette(renderer, id, out, 2, nullptr), -1);
    EXPECT_EQ(core_renderer_source_palette(renderer, id, nullptr, 0, &count), 0)
        << "no collection shown yet: no picture";
    EXPECT_EQ(count, 0);
    EXPECT_EQ(core_renderer_scene_color(renderer, core.get(), id, nullptr), -1);
    EXPECT_EQ(core_renderer_scene_color(renderer, core.get(), id, out), 0);
    EXPECT_EQ(core_renderer_save_region(renderer, id, 0, 0, 1, 1, "/tmp/x.png", &height), 0);
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra
