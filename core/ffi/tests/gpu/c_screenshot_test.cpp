// The screenshot entry: the program, a scene or a source saved as PNG files into the screenshot
// folder under date names that never replace an earlier file, and the answers when a picture
// cannot be taken.

#include <png.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/still_freezer.h"
#include "control/host/studio_control_host.h"
#include "control/window_requests.h"
#include "render/frame/program/tests/frames/colour_swap_filter.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "media/capture/capture_shared.h"
#include "model/records/values/new_id.h"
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
namespace fs = std::filesystem;

struct FreeRenderer {
    void operator()(TandraRenderer* renderer) const { core_renderer_free(renderer); }
};
using Renderer = std::unique_ptr<TandraRenderer, FreeRenderer>;

// Captures are fed one grey 16 x 16 picture, whatever they name.
class GreyFeed final : public clock::LiveFeed {
  public:
    std::shared_ptr<const LatestPicture> picture(int64_t) override {
        static const std::shared_ptr<const LatestPicture> grey = [] {
            auto pixels = std::make_shared<std::vector<uint8_t>>();
            for (int i = 0; i < 16 * 16; ++i) {
                pixels->insert(pixels->end(), {128, 128, 128, 255});
            }
            auto latest = std::make_shared<LatestPicture>();
            latest->width = 16;
            latest->height = 16;
            latest->picture = source_pictures::Rgba{std::move(pixels)};
            return latest;
        }();
        return grey;
    }
    std::optional<std::string> problem() override { return std::nullopt; }
};

// A renderer handle showing what `model` holds at each tick, with the renderer's own phases; with
// `swapping`, each colour correction filter swaps red and blue.
Renderer showing_latest(std::shared_ptr<std::atomic<std::shared_ptr<const ModelState>>> model,
                        bool swapping = false) {
    clock::ProgramPhaseParts parts = frame_testing::own_parts();
    if (swapping) {
        parts.filter_pass = filter_testing::swap_red_and_blue;
    }
    Renderer renderer(make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [parts] {
                          render::RendererSetup quiet;
                          quiet.print = [](std::string_view) {};
                          return clock::make_gpu_program_renderer(
                              quiet,
                              clock::program_phases(
                                  parts, {}, [](const Source&) -> std::unique_ptr<clock::LiveFeed> {
                                      return std::make_unique<GreyFeed>();
                                  }));
                      }).release());
    clock::feed_and_want_main(
        *renderer->state,
        std::make_shared<clock::ModelClockFeed>(1, [model] { return model->load(); }), 64, 36);
    return renderer;
}

std::shared_ptr<std::atomic<std::shared_ptr<const ModelState>>> held(const ModelState& state) {
    return std::make_shared<std::atomic<std::shared_ptr<const ModelState>>>(
        std::make_shared<const ModelState>(state));
}

Renderer showing(const ModelState& state, bool swapping = false) {
    return showing_latest(held(state), swapping);
}

// The entry's answer once the GPU has started (or the last answer, after 30 s).
std::string shoot(TandraRenderer* renderer, const std::string& shot) {
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        answer = take(core_take_screenshot(renderer, shot.c_str()));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (answer == R"({"error":"the GPU is still starting"})" &&
             std::chrono::steady_clock::now() < deadline);
    return answer;
}

std::vector<fs::path> answered_paths(const std::string& answer) {
    std::vector<fs::path> paths;
    auto value = json::parse_json_value(answer);
    EXPECT_TRUE(value) << answer;
    if (!value || !value->find("paths") || !value->find("paths")->if_array()) {
        ADD_FAILURE() << answer;
        return paths;
    }
    EXPECT_EQ(value->find("ok") ? *value->find("ok")->if_bool() : false, true) << answer;
    for (const json::Value& path : *value->find("paths")->if_array()) {
        paths.emplace_back(*path.if_string());
    }
    return paths;
}

// The captures shot once it names `expected` pictures (the captures' first pictures come a few
// frames after the start), or the last answer after 30 s.
std::string shoot_captures(TandraRenderer* renderer, const std::string& shot, size_t expected) {
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        answer = shoot(renderer, shot);
        auto value = json::parse_json_value(answer);
        const json::Value* paths = value ? value->find("paths") : nullptr;
        if (paths != nullptr && paths->if_array() && paths->if_array()->size() == expected) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return answer;
}

// A layer of `scene` showing `source` with its top left at `pos` (canvas heights).
Uuid placed(ModelState& state, const Uuid& scene, const Uuid& source, std::pair<double, double> pos,
            double opacity = 1) {
    const Uuid item = add_layer(state, scene, item_contents::Source{source});
    change_layer(state, scene, item, [&](Item& i) {
        Transform at;
        at.pos = pos;
        i.placement = Free{at};
        i.opacity = opacity;
    });
    return item;
}

const std::regex date_name(R"(Screenshot \d{4}-\d\d-\d\d \d\d-\d\d-\d\d( \(\d+\))?\.png)");

struct ShotCase {
    const char* name;
    std::string shot;
    std::array<uint8_t, 4> colour;
};

TEST(CScreenshot, EachShotIsSavedAsANewPngInTheScreenshotFolder) {
    Collection collection;
    Renderer renderer = showing(collection.state);
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "made" / "for shots";
    core_renderer_set_shot_dir(renderer.get(), folder.c_str());
    const ShotCase cases[] = {
        {"the program", R"({"kind":"program"})", {0, 0, 255, 255}},
        {"the program again", R"({"kind":"program"})", {0, 0, 255, 255}},
        {"a scene",
         R"({"kind":"scene","scene":")" + uuid_text(collection.red_scene) + "\"}",
         {255, 0, 0, 255}},
        {"a source",
         R"({"kind":"source","source":")" + uuid_text(collection.red) + "\"}",
         {255, 0, 0, 255}},
    };
    std::vector<fs::path> saved;
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<fs::path> paths = answered_paths(shoot(renderer.get(), c.shot));
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0].parent_path(), folder);
        const std::string name = paths[0].filename().string();
        EXPECT_TRUE(std::regex_match(name, date_name)) << name;
        const Png png = read_png(paths[0]);
        ASSERT_EQ(png.width, 64u);
        ASSERT_EQ(png.height, 36u);
        EXPECT_EQ(png.at(32, 18), c.colour);
        saved.push_back(paths[0]);
    }
    // No shot replaced another, and no part file is left behind.
    std::vector<fs::path> in_folder;
    for (const auto& entry : fs::directory_iterator(folder)) {
        in_folder.push_back(entry.path());
    }
    std::ranges::sort(in_folder);
    std::ranges::sort(saved);
    EXPECT_EQ(in_folder, saved);
}

TEST(CScreenshot, EachCaptureTheSceneShowsIsSavedUnderItsName) {
    Collection collection;
    const Uuid program = collection.state.program.begin()->second;
    const Uuid first = add_source(collection.state, "Desk cam", "tandra.camera");
    const Uuid hidden = add_source(collection.state, "Hidden cam", "tandra.camera");
    const Uuid second = add_source(collection.state, "Screen", "tandra.display_capture");
    // The screen is drawn first, at the right; the desk camera at the left comes first across.
    placed(collection.state, program, second, {1, 0});
    placed(collection.state, program, first, {0, 0});
    const Uuid hidden_layer = placed(collection.state, program, hidden, {0.5, 0.5});
    edit_layer(collection.state, hidden_layer, [](Item& item) { item.visible = false; });
    placed(collection.state, program, first, {0, 0.5});  // shown twice, one file
    Renderer renderer = showing(collection.state);
    ScratchFolder scratch;
    core_renderer_set_shot_dir(renderer.get(), scratch.path().c_str());

    const std::vector<fs::path> paths =
        answered_paths(shoot_captures(renderer.get(), R"({"kind":"captures"})", 2));
    ASSERT_EQ(paths.size(), 2u);
    const std::regex desk(R"(Screenshot \d{4}-\d\d-\d\d \d\d-\d\d-\d\d Desk cam\.png)");
    const std::regex screen(R"(Screenshot \d{4}-\d\d-\d\d \d\d-\d\d-\d\d Screen\.png)");
    EXPECT_TRUE(std::regex_match(paths[0].filename().string(), desk)) << paths[0];
    EXPECT_TRUE(std::regex_match(paths[1].filename().string(), screen)) << paths[1];
    for (const fs::path& path : paths) {
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
    }

    EXPECT_EQ(shoot(renderer.get(),
                    R"({"kind":"captures","scene":")" + uuid_text(collection.red_scene) + "\"}"),
              R"({"error":"no capture is showing in Red only"})");
    EXPECT_EQ(
        shoot(renderer.get(), R"({"kind":"captures","scene":")" + uuid_text(new_id()) + "\"}"),
        R"({"error":"readback: that scene isn't in the collection"})");
}

// A camera under an opaque colour drawn above it is not shot; under a half-seen one it is. The
// side camera, out from under the colour, shows either way.
TEST(CScreenshot, ACaptureHiddenUnderAnOpaqueLayerIsNotShot) {
    for (const double cover_opacity : {1.0, 0.5}) {
        SCOPED_TRACE(cover_opacity);
        Collection collection;
        const Uuid program = collection.state.program.begin()->second;
        const Uuid desk = add_source(collection.state, "Desk cam", "tandra.camera");
        const Uuid side = add_source(collection.state, "Side cam", "tandra.camera");
        const Uuid cover = add_source(collection.state, "Cover", "tandra.color");
        set_source_property(collection.state, cover, "color", Value(Rgba{0, 1, 0, 1}));
        set_source_property(collection.state, cover, "size",
                            Value(std::pair<double, double>{0.9, 1}));
        placed(collection.state, program, desk, {0, 0});
        placed(collection.state, program, side, {1.2, 0});
        placed(collection.state, program, cover, {0, 0}, cover_opacity);
        Renderer renderer = showing(collection.state);
        ScratchFolder scratch;
        core_renderer_set_shot_dir(renderer.get(), scratch.path().c_str());
        const bool hidden = cover_opacity == 1.0;
        const std::vector<fs::path> paths = answered_paths(
            shoot_captures(renderer.get(), R"({"kind":"captures"})", hidden ? 1 : 2));
        std::vector<std::string> shot;
        for (const fs::path& path : paths) {
            shot.push_back(path.filename().string());
        }
        const std::regex desk_name(R"(Screenshot .* Desk cam\.png)");
        const std::regex side_name(R"(Screenshot .* Side cam\.png)");
        ASSERT_EQ(shot.size(), hidden ? 1u : 2u);
        if (!hidden) {
            EXPECT_TRUE(std::regex_match(shot[0], desk_name)) << shot[0];
        }
        EXPECT_TRUE(std::regex_match(shot.back(), side_name)) << shot.back();
    }
}

TEST(CScreenshot, ShotsThatCannotBeTakenAreAnsweredAndWriteNothing) {
    Collection collection;
    ModelState nothing_on_air = collection.state;
    nothing_on_air.program = {};
    ScratchFolder scratch;
    std::ofstream(scratch.path() / "a file") << "x";

    Renderer renderer = showing(collection.state);
    EXPECT_EQ(shoot(renderer.get(), R"({"kind":"program"})"),
              R"({"error":"no screenshot folder is set"})");
    core_renderer_set_shot_dir(renderer.get(), (scratch.path() / "a file" / "shots").c_str());
    const std::string blocked = shoot(renderer.get(), R"({"kind":"program"})");
    EXPECT_TRUE(blocked.starts_with(R"({"error":"can't make )" +
                                    (scratch.path() / "a file" / "shots").string() + ": "))
        << blocked;
    core_renderer_set_shot_dir(renderer.get(), scratch.path().c_str());
    EXPECT_EQ(shoot(renderer.get(), R"({"kind":"picture"})"),
              R"({"error":"not a picture to take"})");
    EXPECT_EQ(take(core_take_screenshot(renderer.get(), nullptr)), R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_take_screenshot(nullptr, R"({"kind":"program"})")),
              R"({"error":"bad arguments"})");
    renderer.reset();

    Renderer idle = showing(nothing_on_air);
    core_renderer_set_shot_dir(idle.get(), scratch.path().c_str());
    EXPECT_EQ(shoot(idle.get(), R"({"kind":"program"})"), R"({"error":"nothing on air"})");
    idle.reset();

    Renderer unfed(core_renderer_new(nullptr));
    core_renderer_set_shot_dir(unfed.get(), scratch.path().c_str());
    EXPECT_EQ(shoot(unfed.get(), R"({"kind":"program"})"),
              R"({"error":"the preview isn't showing a collection"})");
    unfed.reset();

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"a file"});
}

// A request names its shot's kind by its text: a kind by its number, the array form and any JSON
// that is not an object are not a picture to take for both shot entries, which take and write
// nothing.
TEST(CScreenshot, AShotIsAnObjectWhoseKindIsItsName) {
    Collection collection;
    ScratchFolder scratch;
    Renderer renderer = showing(collection.state);
    core_renderer_set_shot_dir(renderer.get(), scratch.path().c_str());
    const std::string refused = R"({"error":"not a picture to take"})";
    const char* const shots[] = {
        R"({"kind":0})", R"({"kind":3,"scene":null})", R"({"kind":1.0})", "[0]",
        R"(["program"])", "0", R"("program")", "null",
    };
    const std::string picture = (scratch.path() / "picture.png").string();
    for (const char* shot : shots) {
        EXPECT_EQ(shoot(renderer.get(), shot), refused) << shot;
        EXPECT_EQ(take(core_save_preview_picture(renderer.get(), shot, 8, 8, picture.c_str())),
                  refused)
            << shot;
    }
    EXPECT_TRUE(fs::is_empty(scratch.path()));
    // The same renderer takes the shot named by its text.
    EXPECT_EQ(answered_paths(shoot(renderer.get(), R"({"kind":"program"})")).size(), 1u);
}

// A colour source covering `size` of the canvas (in canvas heights) at `pos`.
Uuid colour_layer(ModelState& state, const Uuid& scene, std::string_view name, Rgba colour,
                  std::pair<double, double> size, std::pair<double, double> pos) {
    const Uuid source = add_source(state, name, "tandra.color");
    set_source_property(state, source, "color", Value(colour));
    set_source_property(state, source, "size", Value(size));
    placed(state, scene, source, pos);
    return source;
}

void swap_filter_on(ModelState& state, const Uuid& node) {
    add_filter(state, node, "Swap");
    edit_source(state, node,
                [](Source& s) { s.filters.back().type_id = "tandra.filter.color_correction"; });
}

// The program shot is the frame on air: the filtered layers as the program shows them, and a
// part-transparent one made straight the same way.
TEST(CScreenshot, AProgramShotWithFilteredLayersIsTheFrameOnAir) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid program = state.program.begin()->second;
    swap_filter_on(state,
                   colour_layer(state, program, "Red", Rgba{1, 0, 0, 1}, {32.0 / 36, 1}, {0, 0}));
    swap_filter_on(state, colour_layer(state, program, "Half", Rgba{0.5, 0, 0, 0.5}, {32.0 / 36, 1},
                                       {32.0 / 36, 0}));
    Renderer renderer = showing(state, true);
    ScratchFolder scratch;
    core_renderer_set_shot_dir(renderer.get(), scratch.path().c_str());

    const std::vector<fs::path> shot =
        answered_paths(shoot(renderer.get(), R"({"kind":"program"})"));
    ASSERT_EQ(shot.size(), 1u);
    const fs::path on_air_path = scratch.path() / "on air.png";
    EXPECT_EQ(take(core_save_preview_picture(renderer.get(), R"({"kind":"program"})", 64, 36,
                                             on_air_path.c_str())),
              R"({"height":36,"ok":true,"width":64})");
    const Png taken = read_png(shot[0]);
    const Png on_air = read_png(on_air_path);
    ASSERT_EQ(taken.width, 64u);
    ASSERT_EQ(taken.height, 36u);
    EXPECT_EQ(taken.at(16, 18), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(taken.at(48, 18)[3], 128);
    EXPECT_EQ(taken.rgba, on_air.rgba);
}

// A red picture file, 20 x 10 pixels unless told.
fs::path red_picture_file(const fs::path& folder, uint32_t width = 20, uint32_t height = 10) {
    const fs::path file =
        folder / ("red-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    std::vector<uint8_t> pixels;
    for (uint32_t i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), {255, 0, 0, 255});
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    EXPECT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr));
    return file;
}

// A picture the disk refuses half way through is answered with the failure and leaves nothing in
// the folder: no part file, and the earlier shot untouched.
TEST(CScreenshot, AShotTheDiskRefusesHalfWayLeavesNoFile) {
    Collection collection;
    Renderer renderer = showing(collection.state);
    ScratchFolder scratch;
    core_renderer_set_shot_dir(renderer.get(), scratch.path().c_str());
    const std::vector<fs::path> earlier =
        answered_paths(shoot(renderer.get(), R"({"kind":"program"})"));
    ASSERT_EQ(earlier.size(), 1u);
    const auto earlier_size = fs::file_size(earlier[0]);
    ASSERT_GT(earlier_size, 48u);

    // For this one shot the process may write files of at most 48 bytes: the picture's header
    // fits, its pixels do not.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 48;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string answer = take(core_take_screenshot(renderer.get(), R"({"kind":"program"})"));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_TRUE(answer.starts_with(R"({"error":"can't save )")) << answer;
    std::vector<fs::path> in_folder;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        in_folder.push_back(entry.path());
    }
    EXPECT_EQ(in_folder, earlier);
    EXPECT_EQ(fs::file_size(earlier[0]), earlier_size);
}

// A filtered picture the program shows in a scene nested in it is taken from its layer as the
// program shows it: colours swapped, at the picture's own size (drawn again alone it would fill
// the canvas).
TEST(CScreenshot, ASourceShownThroughAFilteredLayerIsTakenFromThatLayer) {
    ScratchFolder scratch;
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid program = state.program.begin()->second;
    const Uuid picture = add_source(state, "Red picture", "tandra.image");
    set_source_property(state, picture, "file",
                        Value(PropertyPath{red_picture_file(scratch.path()).string()}));
    swap_filter_on(state, picture);
    const Uuid inner = add_scene(state, "Inner");
    add_layer(state, inner, item_contents::Source{picture});
    add_layer(state, program, item_contents::Scene{inner});
    Renderer renderer = showing(state, true);
    core_renderer_set_shot_dir(renderer.get(), scratch.path().c_str());

    // A frame of the program keeps the layer's picture (the clock draws none here: no one asks it
    // for frames).
    ASSERT_EQ(answered_paths(shoot(renderer.get(), R"({"kind":"program"})")).size(), 1u);
    const std::vector<fs::path> paths = answered_paths(
        shoot(renderer.get(), R"({"kind":"source","source":")" + uuid_text(picture) + "\"}"));
    ASSERT_EQ(paths.size(), 1u);
    const Png png = read_png(paths[0]);
    ASSERT_EQ(png.width, 20u);
    ASSERT_EQ(png.height, 10u);
    EXPECT_EQ(png.at(10, 5), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

// A picture source the program does not show is drawn alone at its file's own size, and so is a
// mirror of it; a file that gives no size leaves the canvas size.
TEST(CScreenshot, APictureSourceShotAloneIsTakenAtItsFilesOwnSize) {
    ScratchFolder scratch;
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid picture = add_source(state, "Red picture", "tandra.image");
    set_source_property(state, picture, "file",
                        Value(PropertyPath{red_picture_file(scratch.path(), 40, 30).string()}));
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    set_node_ref(state, mirror, "source", picture);
    const fs::path broken_file = scratch.path() / "broken.png";
    std::ofstream(broken_file) << "not a picture";
    const Uuid broken = add_source(state, "Broken picture", "tandra.image");
    set_source_property(state, broken, "file", Value(PropertyPath{broken_file.string()}));
    Renderer renderer = showing(state);
    const fs::path folder = scratch.path() / "shots";
    core_renderer_set_shot_dir(renderer.get(), folder.c_str());

    struct SizeCase {
        const char* name;
        Uuid source;
        uint32_t width, height;
    };
    const SizeCase cases[] = {
        {"the picture", picture, 40, 30},
        {"a mirror of it", mirror, 40, 30},
        {"a broken file", broken, 64, 36},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<fs::path> paths = answered_paths(
            shoot(renderer.get(), R"({"kind":"source","source":")" + uuid_text(c.source) + "\"}"));
        ASSERT_EQ(paths.size(), 1u);
        const Png png = read_png(paths[0]);
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
    }
    // The picture fills its own shot, edge to edge.
    const std::vector<fs::path> paths = answered_paths(
        shoot(renderer.get(), R"({"kind":"source","source":")" + uuid_text(picture) + "\"}"));
    ASSERT_EQ(paths.size(), 1u);
    const Png png = read_png(paths[0]);
    ASSERT_EQ(png.width, 40u);
    ASSERT_EQ(png.height, 30u);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {39u, 29u}, {20u, 15u}}) {
        EXPECT_EQ(png.at(x, y), (std::array<uint8_t, 4>{255, 0, 0, 255})) << x << "," << y;
    }
}

// A colour source padded by its crop filter is taken at the padded size: the padding transparent,
// the colour unsqueezed between.
TEST(CScreenshot, APaddedSourceIsTakenWithItsPadding) {
    // Not on the program: drawn alone for its shot.
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid square = add_source(state, "Square", "tandra.color");
    set_source_property(state, square, "color", Value(Rgba{1, 0, 0, 1}));
    set_source_property(state, square, "size", Value(std::pair<double, double>{1, 1}));
    edit_source(state, square, [](Source& s) {
        Filter pad;
        pad.id = new_id();
        pad.name = "Crop/Pad";
        pad.type_id = "tandra.filter.crop";
        pad.props.values.emplace("left", Value(-10.0));
        pad.props.values.emplace("right", Value(-10.0));
        s.filters.push_back(std::move(pad));
    });
    Renderer renderer = showing(state);
    ScratchFolder scratch;
    core_renderer_set_shot_dir(renderer.get(), scratch.path().c_str());

    const std::vector<fs::path> paths = answered_paths(
        shoot(renderer.get(), R"({"kind":"source","source":")" + uuid_text(square) + "\"}"));
    ASSERT_EQ(paths.size(), 1u);
    const Png png = read_png(paths[0]);
    ASSERT_EQ(png.width, 56u);
    ASSERT_EQ(png.height, 36u);
    EXPECT_EQ(png.at(4, 18)[3], 0) << "the padding is transparent";
    EXPECT_EQ(png.at(51, 18)[3], 0) << "on both sides";
    for (const uint32_t x : {11u, 28u, 44u}) {
        EXPECT_EQ(png.at(x, 18), (std::array<uint8_t, 4>{255, 0, 0, 255})) << x;
    }
}

// A frozen scene is kept under a "tandra-still:" key, and a picture source whose file is that key
// shows it in the program.
TEST(CScreenshot, AFrozenStillIsAPictureThatAPictureSourceShowsByItsKey) {
    Collection collection;
    auto model = held(collection.state);
    Renderer renderer = showing_latest(model);
    ScratchFolder scratch;
    core_renderer_set_shot_dir(renderer.get(), scratch.path().c_str());

    auto freeze = [&](const Shot& shot) {
        Result<clock::FrozenStillKey> frozen = fail("not tried");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            frozen = freeze_shot(*renderer->state, shot,
                                 std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (!frozen && frozen.error().message == "the GPU is still starting" &&
                 std::chrono::steady_clock::now() < deadline);
        return frozen;
    };
    const Result<clock::FrozenStillKey> frozen = freeze(ShotScene{collection.red_scene});
    ASSERT_TRUE(frozen) << frozen.error().message;
    EXPECT_TRUE(frozen->key.starts_with("tandra-still:")) << frozen->key;
    EXPECT_EQ(frozen->key.size(), std::string_view("tandra-still:").size() + 36);
    EXPECT_EQ(frozen->width, 64u);
    EXPECT_EQ(frozen->height, 36u);
    const Result<clock::FrozenStillKey> again = freeze(ShotScene{collection.red_scene});
    ASSERT_TRUE(again);
    EXPECT_NE(again->key, frozen->key);

    ModelState showing_still = collection.state;
    const Uuid program = showing_still.program.begin()->second;
    const Uuid picture = add_source(showing_still, "Still", "tandra.image");
    set_source_property(showing_still, picture, "file", Value(PropertyPath{frozen->key}));
    add_layer(showing_still, program, item_contents::Source{picture});
    model->store(std::make_shared<const ModelState>(showing_still));
    const std::vector<fs::path> paths =
        answered_paths(shoot(renderer.get(), R"({"kind":"program"})"));
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(read_png(paths[0]).at(32, 18), (std::array<uint8_t, 4>{255, 0, 0, 255}));

    const Result<clock::FrozenStillKey> captures = freeze(ShotCaptures{});
    ASSERT_FALSE(captures);
    EXPECT_EQ(captures.error().message, "a still is taken of one source, a scene or what's on air");
    const Result<clock::FrozenStillKey> gone = freeze(ShotSource{new_id()});
    ASSERT_FALSE(gone);
    EXPECT_TRUE(gone.error().message.ends_with("that source isn't in the collection"))
        << gone.error().message;
}


std::string shot_error(const control::HostAnswer& answer) {
    return answer ? "(saved)" : answer.error();
}

// Remote control's screenshot goes through the studio's host to the preview the window attached.
TEST(CScreenshot, RemoteControlsShotIsTakenFromTheAttachedPreview) {
    Collection collection;
    Renderer renderer = showing(collection.state);
    ScratchFolder scratch;
    core_renderer_set_shot_dir(renderer.get(), scratch.path().c_str());
    take(core_remote_start(scratch.path().c_str(), "1.0", nullptr, nullptr));
    auto host = control_host();
    ASSERT_TRUE(host);
    const json::Value program = json::Object{{"kind", "program"}};
    const auto shoot_through_host = [&] {
        control::HostAnswer answer = std::unexpected(std::string("not asked"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            answer = (*host)->save_screenshot(program, std::nullopt, "", "", "");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (!answer && answer.error() == "the GPU is still starting" &&
                 std::chrono::steady_clock::now() < deadline);
        return answer;
    };
    EXPECT_EQ(shot_error(shoot_through_host()), "screenshots need the GPU preview running");

    auto core = ffi_testing::open_in_memory();
    core_remote_attach(core.get(), renderer.get());
    const control::HostAnswer shot = shoot_through_host();
    ASSERT_TRUE(shot) << shot.error();
    ASSERT_TRUE(shot->if_array() && shot->if_array()->size() == 1) << json::to_compact_text(*shot);
    const fs::path path(*shot->if_array()->at(0).if_string());
    EXPECT_EQ(path.parent_path(), scratch.path());
    const Png png = read_png(path);
    ASSERT_EQ(png.width, 64u);
    EXPECT_EQ(png.at(32, 18), (std::array<uint8_t, 4>{0, 0, 255, 255}));

    // A released preview is forgotten: the next shot needs one again.
    renderer.reset();
    EXPECT_EQ(shot_error(shoot_through_host()), "screenshots need the GPU preview running");
    core_remote_stop();
}

}  // namespace
}  // namespace tandra
