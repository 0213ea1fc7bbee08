// Picture sources that pick at random among a list of files and folders, drawn by the program
// clock's own phases on the card: the program shows the picture the source's pick names, read
// from a folder the list names or from the list itself.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clock/animation_signals.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/tests/frames/program_pixel.h"
#include "json/text_reader.h"
#include "model/records/values/property_value.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "render/images/picture_wants/shown_pictures.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;
using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

constexpr Pixel red{0, 0, 255, 255};
constexpr Pixel green{0, 255, 0, 255};
constexpr Pixel blue{255, 0, 0, 255};

struct Rig {
    std::string pattern = (fs::temp_directory_path() / "tandra-picked-pictures-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    ModelState state = new_collection(64, 36, 30, "Pictures");
    Uuid scene = state.program.begin()->second;
    std::unique_ptr<clock::ProgramRenderer> renderer;
    int64_t now_ms = 1'700'000'000'000;

    Rig() {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        auto made = clock::make_gpu_program_renderer(
            quiet,
            clock::program_phases({render::lay_out_with_pictures, render::filter_pass_at, {}}));
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
    }
    ~Rig() {
        renderer.reset();
        fs::remove_all(dir);
    }

    // A 2 x 2 picture of one colour of the test palette (0 red, 1 green, 2 blue).
    std::string picture(const std::string& name, uint8_t colour) {
        const fs::path path = dir / name;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(render::testing::write_gif(
            path.string(), 2, 2, {{0, 0, 2, 2, std::vector<GifPixelType>(4, colour), 10}}));
        return path.string();
    }

    Uuid layer;

    // A picture source on air that picks from `files` (a JSON array), with no file of its own.
    Uuid picking_source(const std::string& files_json) {
        const Uuid id = add_source(state, "Picked", "tandra.image");
        set_source_property(state, id, "random_pick", Value(true));
        auto files = json::parse_json_value(files_json);
        EXPECT_TRUE(files) << files_json;
        set_source_property(state, id, "files",
                            Value(PropertyOpaque{files ? *files : json::Value()}));
        layer = add_layer(state, scene, item_contents::Source{id});
        return id;
    }

    Pixel frame_at(int64_t at_ms) {
        return frame_testing::program_pixel_at(renderer.get(), state, at_ms);
    }

    // Frames a few milliseconds apart (folders are listed and pictures read on other threads)
    // until one is lit; what it shows.
    std::optional<Pixel> first_lit() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            const Pixel p = frame_at(++now_ms);
            if (p != Pixel{}) {
                return p;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

    const Source& source(const Uuid& id) const { return **state.sources.find(id); }

    void show_layer(bool visible) {
        edit_layer(state, layer, [visible](Item& item) { item.visible = visible; });
    }
};

std::string json_text(const std::string& text) {
    return "\"" + text + "\"";  // the test's temporary paths need no escapes
}

TEST(PickedPicturesOnAir, APictureSourceShowsAPictureOfTheFolderOrListItNames) {
    struct Case {
        const char* what;
        bool folder;     // the list names the folder, else the picture itself
        bool as_object;  // the entry is {"value": ...} rather than a text
    };
    for (const Case& c : {Case{"a folder", true, false}, Case{"a file of the list", false, false},
                          Case{"a listed object", false, true}}) {
        SCOPED_TRACE(c.what);
        Rig rig;
        const std::string file = rig.picture("pictures/green.gif", 1);
        std::ofstream(rig.dir / "pictures" / "notes.txt") << "not a picture";
        const std::string entry = json_text(c.folder ? (rig.dir / "pictures").string() : file);
        rig.picking_source(c.as_object ? "[{\"value\":" + entry + "}]" : "[" + entry + "]");
        EXPECT_EQ(rig.first_lit(), std::optional<Pixel>(green));
    }
}

TEST(PickedPicturesOnAir, TheProgramShowsThePictureTheSourcesPickNames) {
    Rig rig;
    const std::string red_file = rig.picture("pictures/red.gif", 0);
    const std::string blue_file = rig.picture("pictures/blue.gif", 2);
    const Uuid id = rig.picking_source("[" + json_text((rig.dir / "pictures").string()) + "]");
    const std::optional<Pixel> shown = rig.first_lit();
    ASSERT_TRUE(shown);
    const std::optional<std::string> picked = render::shown_image_file(rig.source(id));
    ASSERT_TRUE(picked);
    EXPECT_EQ(*shown, *picked == red_file ? red : blue) << *picked;
    EXPECT_TRUE(*picked == red_file || *picked == blue_file) << *picked;
    // The pick holds from frame to frame.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.frame_at(++rig.now_ms), *shown);
    }
}

// Off the program the source reads its next pick ahead; back more than a second later it shows
// that one, never the picture it left with (two pictures: the other one).
TEST(PickedPicturesOnAir, ASourceBackOnTheProgramShowsANewPick) {
    Rig rig;
    rig.picture("pictures/red.gif", 0);
    rig.picture("pictures/blue.gif", 2);
    rig.picking_source("[" + json_text((rig.dir / "pictures").string()) + "]");
    const std::optional<Pixel> first = rig.first_lit();
    ASSERT_TRUE(first);
    ASSERT_TRUE(*first == red || *first == blue);

    rig.show_layer(false);
    rig.frame_at(++rig.now_ms);
    rig.now_ms += 1500;
    rig.show_layer(true);
    const std::optional<Pixel> back = rig.first_lit();
    ASSERT_TRUE(back);
    const Pixel other = *first == red ? blue : red;
    // The picture read ahead may still be loading: the frames settle on it.
    std::optional<Pixel> settled = back;
    poll_until([&] {
        if (settled != other) {
            settled = rig.frame_at(++rig.now_ms);
        }
        return settled == other;
    });
    EXPECT_EQ(settled, std::optional<Pixel>(other));
}

}  // namespace
}  // namespace tandra
