// The program clock with the renderer's own phases draws colour sources, text layers and audio
// visualizers: the renderer handle's frame copy shows a colour layer's colour pixel by pixel, a
// text layer's letters lit inside the text's box and nothing outside it, and a visualizer's bars
// lit up to the levels of its latest analysed frame. Pictures drawn apart from the program: a
// source alone and a scene with its NV12 form.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/generated/visualizer/visualizer_registry.h"
#include "render/lettering/text_engine/serve/text_job_pictures.h"
#include "render/lettering/text_engine/serve/text_style.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace tandra::testing;

using frame_testing::Frame;
using frame_testing::program_frame;

struct ColourCase {
    const char* name;
    Rgba colour;
    std::array<int, 4> bgra;  // in the frame, within 2
};

TEST(DrawnLayers, AColourSourceShowsItsColourOverItsSizeAndNothingBeyond) {
    const ColourCase cases[] = {
        {"orange", {1, 0.5f, 0.25f, 1}, {64, 128, 255, 255}},
        {"teal", {0, 0.6f, 0.6f, 1}, {153, 153, 0, 255}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(64, 36, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid colour = add_source(state, "Colour", "tandra.color");
        set_source_property(state, colour, "color", Value(c.colour));
        // Half the canvas height square: 18 x 18 pixels at the top left.
        set_source_property(state, colour, "size", Value(std::pair<double, double>{0.5, 0.5}));
        add_layer(state, scene, item_contents::Source{colour});
        const Frame frame = program_frame(state, 64, 36);
        for (uint32_t y = 0; y < 36; ++y) {
            for (uint32_t x = 0; x < 64; ++x) {
                const auto p = frame.at(x, y);
                if (x < 17 && y < 17) {
                    for (int k = 0; k < 4; ++k) {
                        ASSERT_NEAR(p[k], c.bgra[k], 2) << "inside at " << x << "," << y;
                    }
                } else if (x > 18 || y > 18) {
                    ASSERT_FALSE(frame.lit(x, y)) << "outside at " << x << "," << y;
                }
            }
        }
    }
}

// Rows lit in column x.
uint32_t lit_rows(const Frame& frame, uint32_t x) {
    uint32_t rows = 0;
    for (uint32_t y = 0; y < frame.height; ++y)
        rows += frame.lit(x, y) ? 1 : 0;
    return rows;
}

TEST(DrawnLayers, ALayerWithAYawIsDrawnInPerspective) {
    struct Case {
        const char* name;
        double yaw;
        bool edges_differ;
    };
    const Case cases[] = {{"flat", 0, false}, {"turned", 50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(64, 36, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid colour = add_source(state, "Colour", "tandra.color");
        set_source_property(state, colour, "color", Value(Rgba{1, 1, 1, 1}));
        set_source_property(state, colour, "size", Value(std::pair<double, double>{0.8, 0.8}));
        const Uuid item = add_layer(state, scene, item_contents::Source{colour});
        change_layer(state, scene, item, [&](Item& i) {
            Transform at;
            at.pos = {0.5, 0.1};
            at.three_d.yaw = c.yaw;
            i.placement = Free{at};
        });
        const Frame frame = program_frame(state, 64, 36);
        uint32_t first = frame.width;
        uint32_t last = 0;
        for (uint32_t x = 0; x < frame.width; ++x) {
            if (lit_rows(frame, x) > 0) {
                first = std::min(first, x);
                last = x;
            }
        }
        ASSERT_LT(first, last);
        // A flat square has side edges of one height.
        const int left = static_cast<int>(lit_rows(frame, first + 1));
        const int right = static_cast<int>(lit_rows(frame, last - 1));
        if (c.edges_differ) {
            // Swung about its left edge: a trapezoid, its side edges of different heights and
            // its width no longer the square's.
            EXPECT_GE(std::abs(left - right), 2) << left << " vs " << right;
            EXPECT_GT(std::abs(static_cast<int>(last - first + 1) - 29), 3);
        } else {
            EXPECT_EQ(left, right);
            EXPECT_NEAR(last - first + 1, 29, 1);  // 0.8 of 36 rows, as wide as tall
        }
    }
}

// The clock keeps where each item of the drawn program ended up, in the picture's pixels, with
// the model state it showed.
TEST(DrawnLayers, TheClockKeepsWhereEachItemOfTheDrawnProgramEndedUp) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    auto colour_layer = [&](std::pair<double, double> size, std::pair<double, double> pos) {
        const Uuid colour = add_source(state, "Colour", "tandra.color");
        set_source_property(state, colour, "color", Value(Rgba{1, 1, 1, 1}));
        set_source_property(state, colour, "size", Value(size));
        const Uuid item = add_layer(state, scene, item_contents::Source{colour});
        change_layer(state, scene, item, [&](Item& i) {
            Transform at;
            at.pos = pos;
            i.placement = Free{at};
        });
        return item;
    };
    // 18 x 18 pixels at the top left; 9 x 9 from the middle of the picture.
    const Uuid big = colour_layer({0.5, 0.5}, {0, 0});
    const Uuid small = colour_layer({0.25, 0.25}, {1, 0.5});
    auto model = std::make_shared<const ModelState>(state);
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        return clock::make_gpu_program_renderer(
            quiet, clock::program_phases(frame_testing::own_parts(), {}, {}));
    });
    handle->state->log = [](std::string_view) {};
    clock::feed_and_want_main(*handle->state, feed, 64, 36);
    std::optional<clock::ProgramFrameLayout> layout;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!layout && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        layout = handle->state->frame_layout.copy();
    }
    const std::string error = *handle->state->error_text.strict();
    const uint64_t marker =
        clock::frame_feed_snapshot(*handle->state)->snapshot_at(0).program_marker;
    free_renderer_handle(std::move(handle));
    ASSERT_TRUE(layout) << "last drawing: " << error;
    EXPECT_EQ(layout->program_marker, marker);
    EXPECT_EQ(layout->width, 64u);
    EXPECT_EQ(layout->height, 36u);
    ASSERT_EQ(layout->items.size(), 2u);
    struct Place {
        Uuid item;
        std::array<double, 4> box;  // left, top, right, bottom
    };
    for (const auto& [i, want] :
         {std::pair{0, Place{big, {0, 0, 18, 18}}}, std::pair{1, Place{small, {36, 18, 45, 27}}}}) {
        const clock::LaidOutItem& got = layout->items[i];
        EXPECT_EQ(got.item, want.item) << i;
        const std::array<double, 4> box{got.left, got.top, got.right, got.bottom};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(box[k], want.box[k], 1e-6) << "item " << i << " side " << k;
        }
    }
}

TEST(DrawnLayers, AColourSourceWithoutAColourOrSizeFillsTheCanvasWhite) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    add_layer(state, scene, item_contents::Source{add_source(state, "Plain", "tandra.color")});
    const Frame frame = program_frame(state, 64, 36);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {63u, 0u}, {0u, 35u}, {63u, 35u}, {32u, 18u}}) {
        EXPECT_EQ(frame.at(x, y), (std::array<uint8_t, 4>{255, 255, 255, 255})) << x << "," << y;
    }
}

TEST(DrawnLayers, AColourSourceWithAGradientFillRunsFromItsFirstColourToItsLast) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid colour = add_source(state, "Gradient", "tandra.color");
    json::Object fill;
    fill.emplace("kind", json::Value("linear"));
    fill.emplace("colors",
                 json::Value(json::Array{json::Value("#ff0000"), json::Value("#0000ff")}));
    set_source_property(state, colour, "fill", Value(PropertyOpaque{json::Value(std::move(fill))}));
    // The fill wins over the plain colour.
    set_source_property(state, colour, "color", Value(Rgba{0, 1, 0, 1}));
    add_layer(state, scene, item_contents::Source{colour});
    const Frame frame = program_frame(state, 64, 36);
    for (uint32_t y : {0u, 17u, 35u}) {
        SCOPED_TRACE(y);
        const auto left = frame.at(0, y);
        const auto right = frame.at(63, y);
        EXPECT_NEAR(left[2], 253, 3);
        EXPECT_NEAR(left[0], 2, 3);
        EXPECT_NEAR(right[0], 253, 3);
        EXPECT_NEAR(right[2], 2, 3);
        for (uint32_t x = 0; x < 64; ++x) {
            const auto p = frame.at(x, y);
            ASSERT_LE(p[1], 1) << x;  // no green anywhere
            ASSERT_EQ(p[3], 255) << x;
            ASSERT_NEAR(int(p[0]) + int(p[2]), 255, 3) << x;  // the two colours mixed
            if (x > 0) {
                ASSERT_GE(p[0], frame.at(x - 1, y)[0]) << x;  // blue grows to the right
            }
        }
    }
}

TEST(DrawnLayers, ATextLayerIsLitWithinItsTextsBoxInItsColourAndNowhereElse) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid text = add_source(state, "Title", "tandra.text");
    set_source_property(state, text, "text", Value(PropertyText{"HI"}));
    set_source_property(state, text, "font_family", Value(PropertyText{"DejaVu Sans"}));
    set_source_property(state, text, "size", Value(0.4));
    set_source_property(state, text, "color", Value(Rgba{1, 0, 0, 1}));
    add_layer(state, scene, item_contents::Source{text});

    // The box the text engine gives the same text at the canvas's reference height.
    render::TextEngine engine = render::testing::pinned_engine();
    const Shared<Source>& source = *state.sources.find(text);
    const uint32_t reference = main_canvas(state)->reference_height_px;
    const render::TextBitmap bitmap =
        render::draw_text_job(engine, render::text_job_for_source(*source, reference, 0), 8192);
    ASSERT_GT(bitmap.width, 4u);
    const double scale = 90.0 / reference;
    const double box_w = bitmap.width * scale;
    const double box_h = bitmap.height * scale;
    ASSERT_LT(box_w, 150);
    ASSERT_LT(box_h, 85);

    const Frame frame = program_frame(state, 160, 90);
    uint64_t lit_inside = 0;
    for (uint32_t y = 0; y < 90; ++y) {
        for (uint32_t x = 0; x < 160; ++x) {
            if (x + 1 > box_w + 1 || y + 1 > box_h + 1) {
                ASSERT_FALSE(frame.lit(x, y)) << "outside the box at " << x << "," << y;
            } else if (frame.lit(x, y)) {
                ++lit_inside;
                const auto p = frame.at(x, y);
                // Red letters: no blue or green, whatever their coverage.
                ASSERT_LE(p[0], 2) << x << "," << y;
                ASSERT_LE(p[1], 2) << x << "," << y;
            }
        }
    }
    // Two capital letters at 36 pixels cover far more than a few pixels, and not the whole box.
    EXPECT_GT(lit_inside, 100u);
    EXPECT_LT(lit_inside, static_cast<uint64_t>(box_w * box_h));
}

TEST(DrawnLayers, ATextOnABackgroundFillsItsBoxAndShowsItsLettersInTheirColour) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid text = add_source(state, "Caption", "tandra.text");
    set_source_property(state, text, "text", Value(PropertyText{"HI"}));
    set_source_property(state, text, "font_family", Value(PropertyText{"DejaVu Sans"}));
    set_source_property(state, text, "size", Value(0.4));
    set_source_property(state, text, "color", Value(Rgba{1, 0, 0, 1}));
    set_source_property(state, text, "background", Value(Rgba{0, 0, 1, 1}));
    add_layer(state, scene, item_contents::Source{text});
    const Frame frame = program_frame(state, 160, 90);
    // The box: every lit pixel lies in one rectangle at the top left, filled whole.
    uint32_t right = 0;
    uint32_t bottom = 0;
    for (uint32_t y = 0; y < 90; ++y) {
        for (uint32_t x = 0; x < 160; ++x) {
            if (frame.lit(x, y)) {
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GT(right, 10u);
    ASSERT_GT(bottom, 10u);
    uint64_t red = 0;
    uint64_t blue = 0;
    for (uint32_t y = 0; y < bottom; ++y) {
        for (uint32_t x = 0; x < right; ++x) {
            const auto p = frame.at(x, y);
            ASSERT_EQ(p[3], 255) << x << "," << y;
            ASSERT_LE(p[1], 2) << x << "," << y;
            red += p[2] > 250 && p[0] < 5 ? 1 : 0;
            blue += p[0] > 250 && p[2] < 5 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 100u);   // the letters
    EXPECT_GT(blue, 100u);  // the background around them
}

TEST(DrawnLayers, ATimerLayerShowsItsTime) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid timer = add_source(state, "Timer", "tandra.timer");
    set_source_property(state, timer, "font_family", Value(PropertyText{"DejaVu Sans"}));
    set_source_property(state, timer, "size", Value(0.3));
    add_layer(state, scene, item_contents::Source{timer});
    const Frame frame = program_frame(state, 160, 90);
    uint64_t lit = 0;
    for (uint32_t y = 0; y < 90; ++y) {
        for (uint32_t x = 0; x < 160; ++x)
            lit += frame.lit(x, y) ? 1 : 0;
    }
    EXPECT_GT(lit, 50u);
    // The time's letters stand at the top left, one line high.
    for (uint32_t x = 0; x < 160; ++x) {
        ASSERT_FALSE(frame.lit(x, 60)) << x;
    }
}

TEST(DrawnLayers, ATextOfOnlySpacesDrawsNothing) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid text = add_source(state, "Blank", "tandra.text");
    set_source_property(state, text, "text", Value(PropertyText{"   "}));
    add_layer(state, scene, item_contents::Source{text});
    // A colour layer under it, at the top left, shows the frame was drawn.
    const Uuid mark = add_source(state, "Mark", "tandra.color");
    set_source_property(state, mark, "size", Value(std::pair<double, double>{0.25, 0.25}));
    add_layer(state, scene, item_contents::Source{mark});
    const Frame frame = program_frame(state, 64, 36);
    EXPECT_TRUE(frame.lit(2, 2));
    for (uint32_t y = 12; y < 36; ++y) {
        for (uint32_t x = 12; x < 64; ++x) {
            ASSERT_FALSE(frame.lit(x, y)) << x << "," << y;
        }
    }
}

// A visualizer filling the canvas, drawn at its natural 160 x 90 pixels.
Uuid add_visualizer(ModelState& state, const Uuid& scene, const char* shape) {
    const Uuid id = add_source(state, "Visualizer", "tandra.visualizer");
    set_source_property(state, id, "size", Value(std::pair<double, double>{16.0 / 9.0, 1.0}));
    set_source_property(state, id, "shape", Value(PropertyText{shape}));
    set_source_property(state, id, "color", Value(Rgba{1, 0, 0, 1}));
    add_layer(state, scene, item_contents::Source{id});
    return id;
}

TEST(DrawnLayers, AVisualizerShowsItsBarsUpToTheLevelsOfItsLatestFrame) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid bars = add_visualizer(state, scene, "bars");
    // Eight bars, each 15 pixels wide on a pitch of 20.
    set_source_property(state, bars, "bar_width", Value(15.0));
    set_source_property(state, bars, "bar_gap", Value(5.0));
    const std::vector<float> levels{0.25f, 0.75f, 0.5f, 0.0f, 1.0f, 0.1f, 0.6f, 0.9f};
    visualizer::VisualizerFrame analysed;
    analysed.bars_left = levels;
    analysed.bars_right = levels;
    analysed.wave_left.assign(levels.size(), 0.0f);
    analysed.wave_right.assign(levels.size(), 0.0f);
    visualizer::visualizer_registry().put_frame(bars, analysed);

    const auto asked = std::chrono::steady_clock::now();
    const Frame frame = program_frame(state, 160, 90);
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        const uint32_t middle = uint32_t(20 * i + 7);
        const double top = 90 * (1 - levels[i]);  // the bar's top, in frame rows
        for (uint32_t y = 0; y < 90; ++y) {
            if (y + 2 < top) {
                ASSERT_FALSE(frame.lit(middle, y)) << "above the bar at " << y;
            } else if (y > top + 1) {
                const auto p = frame.at(middle, y);
                ASSERT_GT(p[2], 250) << "in the bar at " << y;
                ASSERT_LE(p[0], 2) << y;
                ASSERT_LE(p[1], 2) << y;
            }
            // The gap after the bar stays dark all the way down.
            ASSERT_FALSE(frame.lit(uint32_t(20 * i + 17), y)) << "in the gap at " << y;
        }
    }
    // Marked drawn by this test's frames (the process's registry reads the real time, which a
    // loaded machine may let run past the mark's second before this line).
    const auto drawn = visualizer::visualizer_registry().drawn_at(bars);
    ASSERT_TRUE(drawn);
    EXPECT_GE(*drawn, asked);
}

TEST(DrawnLayers, AVisualizerWithoutAFrameShowsOnlyTheWaveformsFlatLine) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    // Bars with nothing analysed yet draw nothing; the waveform draws its line, 4 pixels thick,
    // across the middle.
    add_visualizer(state, scene, "bars");
    const Uuid wave = add_visualizer(state, scene, "waveform");
    set_source_property(state, wave, "thickness", Value(4.0));
    const Frame frame = program_frame(state, 160, 90);
    for (uint32_t y = 0; y < 90; ++y) {
        for (uint32_t x = 0; x < 160; ++x) {
            if (y >= 44 && y <= 45) {
                ASSERT_GT(frame.at(x, y)[2], 250) << "on the line at " << x << "," << y;
            } else if (y < 42 || y > 47) {
                ASSERT_FALSE(frame.lit(x, y)) << "off the line at " << x << "," << y;
            }
        }
    }
}

// A source recorded on its own is drawn alone at the recording's size in NV12, whether or not a
// scene shows it: a red colour source gives red's BT.709 limited-range values (about Y 63, U 102,
// V 240) over the whole picture; a source the collection does not hold is not drawn.
TEST(DrawnLayers, ASourceRecordedOnItsOwnIsDrawnAloneInNv12AtTheRecordingsSize) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid red = add_source(state, "Red", "tandra.color");
    set_source_property(state, red, "color", Value(Rgba{1, 0, 0, 1}));
    auto model = std::make_shared<const ModelState>(std::move(state));
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto made =
        clock::make_gpu_program_renderer(quiet, clock::program_phases(frame_testing::own_parts()));
    ASSERT_TRUE(made) << made.error().message;
    constexpr int64_t now = 1'700'000'000'000;
    const clock::TickSnapshot snapshot =
        clock::tick_snapshot_of(model, now, clock::animation_signals());
    Uuid elsewhere;
    elsewhere.bytes[0] = 9;
    EXPECT_TRUE(clock::snapshot_holds_source(snapshot, red));
    EXPECT_FALSE(clock::snapshot_holds_source(snapshot, elsewhere));

    constexpr uint32_t w = 32;
    constexpr uint32_t h = 18;
    const Result<clock::SharedPicture> picture =
        (*made)->draw_source_picture(snapshot, red, now, w, h);
    ASSERT_TRUE(picture) << picture.error().message;
    ASSERT_TRUE(*picture);
    ASSERT_EQ((*picture)->size(), uint64_t{w} * h * 3 / 2);
    const std::vector<uint8_t>& nv12 = **picture;
    for (uint64_t i = 0; i < uint64_t{w} * h; ++i) {
        ASSERT_NEAR(nv12[i], 63, 12) << "Y at byte " << i;
    }
    for (uint64_t i = uint64_t{w} * h; i < nv12.size(); i += 2) {
        ASSERT_NEAR(nv12[i], 102, 12) << "U at byte " << i;
        ASSERT_NEAR(nv12[i + 1], 240, 12) << "V at byte " << i + 1;
    }
    EXPECT_FALSE((*made)->draw_source_picture(snapshot, elsewhere, now, w, h));
}

// A scene drawn apart for an NDI sender comes with its NV12 form converted on the card beside its
// BGRA rows: a scene filled by a red colour source gives red's BT.709 limited-range values.
TEST(DrawnLayers, ASceneDrawnApartComesInNv12AsWell) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid canvas = state.program.begin()->first;
    const Uuid red = add_source(state, "Red", "tandra.color");
    set_source_property(state, red, "color", Value(Rgba{1, 0, 0, 1}));
    add_layer(state, scene, item_contents::Source{red});
    auto model = std::make_shared<const ModelState>(std::move(state));
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto made =
        clock::make_gpu_program_renderer(quiet, clock::program_phases(frame_testing::own_parts()));
    ASSERT_TRUE(made) << made.error().message;
    constexpr int64_t now = 1'700'000'000'000;
    constexpr uint32_t w = 32;
    constexpr uint32_t h = 18;
    const Result<clock::DrawnFrame> drawn =
        (*made)->draw_scene_picture_nv12(model, canvas, scene, now, w, h);
    ASSERT_TRUE(drawn) << drawn.error().message;
    ASSERT_TRUE(drawn->encode_picture);
    const std::vector<uint8_t>& nv12 = *drawn->encode_picture;
    ASSERT_EQ(nv12.size(), uint64_t{w} * h * 3 / 2);
    for (uint64_t i = 0; i < uint64_t{w} * h; ++i) {
        ASSERT_NEAR(nv12[i], 63, 12) << "Y at byte " << i;
    }
    for (uint64_t i = uint64_t{w} * h; i < nv12.size(); i += 2) {
        ASSERT_NEAR(nv12[i], 102, 12) << "U at byte " << i;
        ASSERT_NEAR(nv12[i + 1], 240, 12) << "V at byte " << i + 1;
    }
    ASSERT_EQ(drawn->pixels.size(), uint64_t{w} * h * 4);
    EXPECT_NEAR(drawn->pixels[2], 255, 2) << "the BGRA rows' red";
    // Without the ask, no NV12 form.
    const Result<clock::DrawnFrame> plain =
        (*made)->draw_scene_picture(model, canvas, scene, now, w, h);
    ASSERT_TRUE(plain) << plain.error().message;
    EXPECT_FALSE(plain->encode_picture);
}

// An encoder's frame queue the clock thread fills while the test reads it.
class LockedFrames final : public clock::EncoderPort {
  public:
    clock::TextureRequest texture_request() override { return {}; }
    void send_frame(clock::EncoderFrame frame) override {
        std::lock_guard guard(mutex_);
        frames_.push_back(std::move(frame));
    }
    void send_textures(std::vector<clock::SharedTexture>, clock::GridInstant, uint64_t) override {}
    std::vector<clock::EncoderFrame> frames() {
        std::lock_guard guard(mutex_);
        return frames_;
    }

  private:
    std::mutex mutex_;
    std::vector<clock::EncoderFrame> frames_;
};

// The running clock records a source on its own beside the program recording: its encoder is
// sent the source drawn alone in NV12 (red's values), frames numbered from 0.
TEST(DrawnLayers, TheRunningClockSendsASourceRecordingItsSourceDrawnAlone) {
    // One frame a second: a source drawing on llvmpipe, its first one too, ends well before the
    // next tick, so the recording is never stopped for want of time.
    ModelState state = new_collection(64, 36, 1, "Scene");
    const Uuid red = add_source(state, "Red", "tandra.color");
    set_source_property(state, red, "color", Value(Rgba{1, 0, 0, 1}));
    auto model = std::make_shared<const ModelState>(std::move(state));
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [] {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        return clock::make_gpu_program_renderer(quiet,
                                                clock::program_phases(frame_testing::own_parts()));
    });
    handle->state->log = [](std::string_view) {};
    auto program = std::make_shared<LockedFrames>();
    auto own = std::make_shared<LockedFrames>();
    {
        clock::EncodeGroup group;
        group.encoder = program;
        group.width = 64;
        group.height = 36;
        clock::SourceRecording recording;
        recording.encoder = own;
        recording.width = 32;
        recording.height = 18;
        recording.source = red;
        group.source_recordings.push_back(recording);
        group.source_statuses.push_back({red, true, std::nullopt});
        *handle->state->main_recording.lenient() = std::move(group);
    }
    clock::feed_and_want_main(*handle->state, feed, 0, 0);
    const bool sent =
        poll_until([&] { return own->frames().size() >= 2; }, std::chrono::seconds(30));
    const std::string failure = *handle->state->start_failure.strict();
    const std::string error = *handle->state->error_text.strict();
    const clock::SourceRecordingStatus status =
        handle->state->main_recording.lenient()->value().source_statuses.at(0);
    free_renderer_handle(std::move(handle));
    ASSERT_TRUE(sent) << "stopped: " << status.error.value_or("no")
                      << "; start failure: " << failure << "; last drawing: " << error;
    const std::vector<clock::EncoderFrame> frames = own->frames();
    EXPECT_EQ(frames[0].index, 0u);
    EXPECT_EQ(frames[1].index, 1u);
    ASSERT_TRUE(frames[0].picture);
    ASSERT_EQ(frames[0].picture->size(), 32u * 18 * 3 / 2);
    EXPECT_NEAR(frames[0].picture->front(), 63, 12);
    EXPECT_TRUE(frames[0].nv12);
    EXPECT_FALSE(program->frames().empty());
}

}  // namespace
}  // namespace tandra
