// Filters that draw beyond a layer's picture (outer shadows, glows, outlines) are given room
// around it on the program: the picture is padded and its quad grown by the same whole pixels, so
// what they draw shows past the picture's edge while the picture keeps its place, texel for texel.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"
#include "render/images/picture_reads/tests/gif_testing.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;

Filter filter_with(std::string type_id, std::vector<std::pair<std::string, Value>> values) {
    Filter filter;
    filter.id = new_id();
    filter.name = "Filter";
    filter.type_id = std::move(type_id);
    for (auto& [key, value] : values)
        filter.props.values.emplace(key, std::move(value));
    return filter;
}

// 45 x 45 green pixels at the top left of a 160 x 90 program, through `filter`.
ModelState green_layer_with(const std::string& type, Filter filter, Uuid* shown = nullptr) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid colour = add_source(state, "Colour", "tandra.color");
    set_source_property(state, colour, "color", Value(Rgba{0, 1, 0, 1}));
    set_source_property(state, colour, "size", Value(std::pair<double, double>{0.5, 0.5}));
    Uuid layered = colour;
    if (type == "tandra.mirror") {
        // Shown only through the mirror, which carries the filter; the colour's own filter
        // (a plain one) gives the mirror a picture to show.
        edit_source(state, colour, [](Source& s) {
            s.filters.push_back(filter_with("tandra.filter.color_correction", {}));
        });
        layered = add_source(state, "Mirror", "tandra.mirror");
        set_node_ref(state, layered, "source", colour);
    }
    edit_source(state, layered, [&](Source& s) { s.filters.push_back(std::move(filter)); });
    add_layer(state, scene, item_contents::Source{layered});
    if (shown != nullptr)
        *shown = layered;
    return state;
}

Frame frame_of(const ModelState& state) {
    return frame_testing::program_frame_when(
        state, 160, 90, frame_testing::own_parts(),
        [](const Frame& drawn) { return drawn.at(20, 20)[1] > 200; });
}

struct ReachCase {
    const char* name;
    std::string source_type;
    Filter filter;
    bool drawn_beyond;              // red shows right of the picture's edge
    bool green_to_the_edge = true;  // no filter draws over the picture's edge inside
};

TEST(FilterMargins, WhatAFilterDrawsBeyondThePictureShowsAroundIt) {
    const ReachCase cases[] = {
        {"a hard shadow 4 pixels right", "tandra.color",
         filter_with("tandra.filter.shadow", {{"distance", Value(4.0)},
                                              {"angle", Value(0.0)},
                                              {"softness", Value(0.0)},
                                              {"opacity", Value(1.0)},
                                              {"color", Value(Rgba{1, 0, 0, 1})}}),
         true},
        {"an outer glow", "tandra.color",
         filter_with(
             "tandra.filter.glow",
             {{"size", Value(6.0)}, {"strength", Value(1.0)}, {"color", Value(Rgba{1, 0, 0, 1})}}),
         true},
        {"an outline outside the edge", "tandra.color",
         filter_with(
             "tandra.filter.outline",
             {{"width", Value(4.0)}, {"opacity", Value(1.0)}, {"color", Value(Rgba{1, 0, 0, 1})}}),
         true},
        {"an outline inside the edge", "tandra.color",
         filter_with("tandra.filter.outline", {{"width", Value(4.0)},
                                               {"mode", Value(PropertyText{"inner"})},
                                               {"color", Value(Rgba{1, 0, 0, 1})}}),
         false, false},
        // A mirror shows its source's picture at its own size: no room, the shadow is cut.
        {"a mirror's shadow", "tandra.mirror",
         filter_with("tandra.filter.shadow", {{"distance", Value(4.0)},
                                              {"angle", Value(0.0)},
                                              {"softness", Value(0.0)},
                                              {"opacity", Value(1.0)},
                                              {"color", Value(Rgba{1, 0, 0, 1})}}),
         false},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = frame_of(green_layer_with(c.source_type, c.filter));
        // The picture keeps its place and size: green from its first column to its last.
        if (c.green_to_the_edge) {
            EXPECT_GT(frame.at(1, 20)[1], 200);
            EXPECT_GT(frame.at(43, 20)[1], 200);
            EXPECT_GT(frame.at(20, 1)[1], 200);
        }
        const int red_beside = frame.at(47, 20)[2];
        if (c.drawn_beyond)
            EXPECT_GT(red_beside, 60);
        else
            EXPECT_LT(red_beside, 10);
        // Nothing is drawn far from the picture.
        EXPECT_LT(frame.at(100, 70)[2], 10);
    }
}

// A picture of one-pixel red and blue columns, under an outline of 1.5 pixels: the picture is
// padded and placed by the same whole pixels, so no column bleeds into the next.
class FilterMarginsOfAPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tandra-filter-margins-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

constexpr int side = 40;

// The 40 x 40 picture of columns, red on even ones, blue on odd ones, on a 160 x 90 program.
Uuid add_stripes(ModelState& state, const std::filesystem::path& folder) {
    std::vector<GifPixelType> stripes;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            stripes.push_back(x % 2 == 0 ? 0 : 2);  // red, blue
    const std::string file = (folder / "stripes.gif").string();
    EXPECT_TRUE(render::testing::write_gif(file, side, side, {{0, 0, side, side, stripes, 10}}));
    const Uuid picture = add_source(state, "Stripes", "tandra.image");
    set_source_property(state, picture, "file", Value(PropertyPath{file}));
    return picture;
}

TEST_F(FilterMarginsOfAPicture, CropsCutOneAfterAnother) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid picture = add_stripes(state, folder_);
    // 10 columns off the left, then 5 off each side of what is left: columns 15 to 34.
    edit_source(state, picture, [](Source& s) {
        s.filters.push_back(filter_with("tandra.filter.crop", {{"left", Value(10.0)}}));
        s.filters.push_back(
            filter_with("tandra.filter.crop", {{"left", Value(5.0)}, {"right", Value(5.0)}}));
    });
    add_layer(state, scene, item_contents::Source{picture});
    const Frame frame = frame_testing::program_frame(state, 160, 90);
    for (int x = 0; x < 20; ++x) {
        SCOPED_TRACE(x);
        const auto pixel = frame.at(x, 20);
        const bool red = (x + 15) % 2 == 0;
        EXPECT_GT(pixel[red ? 2 : 0], 250);
        EXPECT_LT(pixel[red ? 0 : 2], 5);
    }
    // The layer is as wide as the last crop left it, and as high as the picture.
    EXPECT_FALSE(frame.lit(21, 20));
    EXPECT_TRUE(frame.lit(5, side - 1));
    EXPECT_FALSE(frame.lit(5, side + 1));
}

TEST_F(FilterMarginsOfAPicture, APaddedPictureIsCopiedTexelForTexel) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid picture = add_stripes(state, folder_);
    edit_source(state, picture, [](Source& s) {
        s.filters.push_back(filter_with(
            "tandra.filter.outline",
            {{"width", Value(1.5)}, {"opacity", Value(1.0)}, {"color", Value(Rgba{0, 1, 0, 1})}}));
    });
    add_layer(state, scene, item_contents::Source{picture});
    const Frame frame = frame_testing::program_frame_when(
        state, 160, 90, frame_testing::own_parts(),
        [](const Frame& drawn) { return drawn.at(side + 1, 20)[1] > 100; });
    // The outline past the picture's right edge shows the margin is on.
    EXPECT_GT(frame.at(side, 20)[1], 100);
    for (int x = 2; x < side - 2; ++x) {
        SCOPED_TRACE(x);
        const auto pixel = frame.at(x, 20);
        const bool red = x % 2 == 0;
        EXPECT_GT(pixel[red ? 2 : 0], 250);
        EXPECT_LT(pixel[red ? 0 : 2], 5);
    }
}

}  // namespace
}  // namespace tandra
