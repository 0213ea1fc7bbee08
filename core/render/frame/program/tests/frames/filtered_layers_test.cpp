// The tick's filter phase in the program frame: colour, text, visualizer, aurora and live layers
// (a camera, a media file) whose sources have a colour filter are drawn from their filtered
// pictures (here red turned blue); filters that draw no pass leave the picture as it is.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "render/frame/program/tests/frames/colour_swap_filter.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "media/capture/capture_shared.h"
#include "model/state/tests/model_fixtures.h"
#include "render/generated/visualizer/visualizer_registry.h"
#include "render/images/picture_reads/tests/gif_testing.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Colours;
using frame_testing::colours_of;
using frame_testing::Frame;
using frame_testing::program_frame;
using frame_testing::swapping_parts;

using filter_testing::swap_red_and_blue;

Filter filter_of_kind(std::string type_id) {
    Filter filter;
    filter.id = new_id();
    filter.name = "Filter";
    filter.type_id = std::move(type_id);
    return filter;
}

void add_filter_of_kind(ModelState& state, const Uuid& source, std::string type_id) {
    edit_source(state, source, [&](Source& s) { s.filters.push_back(filter_of_kind(type_id)); });
}

Uuid red_colour(ModelState& state, const Uuid& scene) {
    const Uuid id = add_source(state, "Colour", "tandra.color");
    set_source_property(state, id, "color", Value(Rgba{1, 0, 0, 1}));
    set_source_property(state, id, "size", Value(std::pair<double, double>{0.5, 0.5}));
    add_layer(state, scene, item_contents::Source{id});
    return id;
}

Uuid red_text(ModelState& state, const Uuid& scene) {
    const Uuid id = add_source(state, "Title", "tandra.text");
    set_source_property(state, id, "text", Value(PropertyText{"HI"}));
    set_source_property(state, id, "font_family", Value(PropertyText{"DejaVu Sans"}));
    set_source_property(state, id, "size", Value(0.4));
    set_source_property(state, id, "color", Value(Rgba{1, 0, 0, 1}));
    add_layer(state, scene, item_contents::Source{id});
    return id;
}

// Live sources are fed one red 16 x 16 picture, whatever they name.
class RedFeed final : public clock::LiveFeed {
  public:
    std::shared_ptr<const LatestPicture> picture(int64_t) override {
        static const std::shared_ptr<const LatestPicture> red = [] {
            auto pixels = std::make_shared<std::vector<uint8_t>>();
            for (int i = 0; i < 16 * 16; ++i) {
                pixels->insert(pixels->end(), {255, 0, 0, 255});
            }
            auto latest = std::make_shared<LatestPicture>();
            latest->width = 16;
            latest->height = 16;
            latest->picture = source_pictures::Rgba{std::move(pixels)};
            return latest;
        }();
        return red;
    }
    std::optional<std::string> problem() override { return std::nullopt; }
};

std::unique_ptr<clock::LiveFeed> red_feed(const Source&) {
    return std::make_unique<RedFeed>();
}

Uuid red_camera(ModelState& state, const Uuid& scene) {
    const Uuid id = add_source(state, "Camera", "tandra.camera");
    set_source_property(state, id, "device_path", Value(PropertyPath{"/dev/video-stand-in"}));
    add_layer(state, scene, item_contents::Source{id});
    return id;
}

Uuid red_media(ModelState& state, const Uuid& scene) {
    const Uuid id = add_source(state, "Clip", "tandra.media");
    set_source_property(state, id, "file", Value(PropertyPath{"/nowhere/red.mkv"}));
    add_layer(state, scene, item_contents::Source{id});
    return id;
}

// Glows in red along its bottom edge.
Uuid red_aurora(ModelState& state, const Uuid& scene) {
    const Uuid id = add_source(state, "Aurora", "tandra.aurora");
    set_source_property(state, id, "palette", Value(PropertyText{"#ff0000,#ff0000"}));
    set_source_property(state, id, "intensity", Value(1.0));
    set_source_property(state, id, "drift", Value(0.3));
    add_layer(state, scene, item_contents::Source{id});
    return id;
}

// Eight full bars over the canvas.
Uuid red_visualizer(ModelState& state, const Uuid& scene) {
    const Uuid id = add_source(state, "Visualizer", "tandra.visualizer");
    set_source_property(state, id, "size", Value(std::pair<double, double>{16.0 / 9.0, 1.0}));
    set_source_property(state, id, "shape", Value(PropertyText{"bars"}));
    set_source_property(state, id, "color", Value(Rgba{1, 0, 0, 1}));
    set_source_property(state, id, "bar_width", Value(15.0));
    set_source_property(state, id, "bar_gap", Value(5.0));
    visualizer::VisualizerFrame analysed;
    analysed.bars_left.assign(8, 1.0f);
    analysed.bars_right.assign(8, 1.0f);
    analysed.wave_left.assign(8, 0.0f);
    analysed.wave_right.assign(8, 0.0f);
    visualizer::visualizer_registry().put_frame(id, analysed);
    add_layer(state, scene, item_contents::Source{id});
    return id;
}

struct LayerCase {
    const char* name;
    Uuid (*add)(ModelState&, const Uuid&);
    uint64_t at_least_lit;  // pixels the layer lights on a 160 x 90 frame
};

const LayerCase layer_cases[] = {
    {"colour", red_colour, 40 * 40},
    {"text", red_text, 100},
    {"visualizer", red_visualizer, 8 * 10 * 80},
    {"camera", red_camera, 16 * 16},
    {"media", red_media, 16 * 16},
    {"aurora", red_aurora, 160 * 10},
};

TEST(FilteredLayers, ALayerWhoseSourceHasAColourFilterShowsItsFilteredPicture) {
    for (const LayerCase& c : layer_cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid source = c.add(state, scene);
        add_filter_of_kind(state, source, "tandra.filter.color_correction");
        const Colours seen = colours_of(program_frame(state, 160, 90, swapping_parts(), red_feed));
        EXPECT_GE(seen.lit, c.at_least_lit);
        EXPECT_EQ(seen.red, 0u);
        EXPECT_EQ(seen.blue, seen.lit);
    }
}

TEST(FilteredLayers, TheSameLayersWithoutAFilterKeepTheirOwnColour) {
    for (const LayerCase& c : layer_cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        c.add(state, scene);
        const Colours seen = colours_of(program_frame(state, 160, 90, swapping_parts(), red_feed));
        EXPECT_GE(seen.lit, c.at_least_lit);
        EXPECT_EQ(seen.blue, 0u);
        EXPECT_EQ(seen.red, seen.lit);
    }
}

TEST(FilteredLayers, ALayerWhoseFiltersDrawNoPassShowsItsPictureAsItIs) {
    for (const LayerCase& c : layer_cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        add_filter_of_kind(state, c.add(state, scene), "tandra.filter.color_grade");
        clock::ProgramPhaseParts parts = swapping_parts();
        parts.filter_pass = [](const Filter&, int64_t) -> std::optional<render::FilterParams> {
            return std::nullopt;
        };
        const Colours seen = colours_of(program_frame(state, 160, 90, std::move(parts), red_feed));
        EXPECT_GE(seen.lit, c.at_least_lit);
        EXPECT_EQ(seen.red, seen.lit);
    }
}

TEST(FilteredLayers, AHalfSeenLayerWhoseFiltersDrawNoPassLooksAsItDoesWithoutThem) {
    auto pixel = [](bool with_filter) {
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid colour = red_colour(state, scene);
        set_source_property(state, colour, "color", Value(Rgba{1, 0, 0, 0.5f}));
        if (with_filter) {
            add_filter_of_kind(state, colour, "tandra.filter.color_grade");
        }
        clock::ProgramPhaseParts parts = swapping_parts();
        parts.filter_pass = [](const Filter&, int64_t) -> std::optional<render::FilterParams> {
            return std::nullopt;
        };
        return program_frame(state, 160, 90, std::move(parts)).at(20, 20);
    };
    const auto plain = pixel(false);
    const auto filtered = pixel(true);
    ASSERT_GT(plain[2], 100);
    ASSERT_LT(plain[2], 250);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(filtered[k], plain[k], 2) << k;
    }
}

// A red picture file for the tests' image sources, removed with the fixture.
struct RedPicture {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tandra-filtered-layers-XXXXXX").string();
    std::filesystem::path dir = ::mkdtemp(pattern.data());
    std::string file = (dir / "red.gif").string();
    RedPicture() {
        EXPECT_TRUE(render::testing::write_gif(file, 2, 2, {{0, 0, 2, 2, {0, 0, 0, 0}, 10}}));
    }
    ~RedPicture() { std::filesystem::remove_all(dir); }
};

struct MirrorCase {
    const char* name;
    bool picture_target;   // a picture file, else a colour layer with the same filter
    bool mirror_filtered;  // the mirror has the colour filter too
    bool blue;             // what the mirror's layer shows
};

TEST(FilteredLayers, AMirrorWithFiltersRunsThemOverWhatItsTargetShows) {
    const MirrorCase cases[] = {
        {"a filtered mirror of a picture", true, true, true},
        {"a plain mirror of a picture", true, false, false},
        // The target's filtered picture is filtered again: swapped twice is red again.
        {"a filtered mirror of a filtered colour", false, true, false},
        {"a plain mirror of a filtered colour", false, false, true},
    };
    RedPicture picture;
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid target =
            add_source(state, "Target", c.picture_target ? "tandra.image" : "tandra.color");
        if (c.picture_target) {
            set_source_property(state, target, "file", Value(PropertyPath{picture.file}));
            // Shown under the mirror (2 x 2 pixels at the top left), so its picture is loaded.
            add_layer(state, scene, item_contents::Source{target});
        } else {
            set_source_property(state, target, "color", Value(Rgba{1, 0, 0, 1}));
            add_filter_of_kind(state, target, "tandra.filter.color_correction");
        }
        const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
        set_node_ref(state, mirror, "source", target);
        if (c.mirror_filtered) {
            add_filter_of_kind(state, mirror, "tandra.filter.color_correction");
        }
        add_layer(state, scene, item_contents::Source{mirror});
        const Colours seen = colours_of(program_frame(state, 160, 90, swapping_parts()));
        EXPECT_GE(seen.lit, c.picture_target ? 4u : 40u * 40u);
        EXPECT_EQ(c.blue ? seen.blue : seen.red, seen.lit);
    }
}

// The picture of a target on no scene is read in after the first frames were drawn: the clock
// draws again when it arrives, though nothing in the collection changed.
TEST(FilteredLayers, AMirrorShowsAPictureOnNoSceneOnceItIsReadIn) {
    RedPicture picture;
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid target = add_source(state, "Target", "tandra.image");
    set_source_property(state, target, "file", Value(PropertyPath{picture.file}));
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    set_node_ref(state, mirror, "source", target);
    add_layer(state, state.program.begin()->second, item_contents::Source{mirror});
    const Colours seen = colours_of(program_frame(state, 160, 90, swapping_parts()));
    EXPECT_GE(seen.lit, 4u);
    EXPECT_EQ(seen.red, seen.lit);
}

TEST(FilteredLayers, ANestedScenesOwnFiltersRunOverItsPicture) {
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "with its filter" : "without");
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid program = state.program.begin()->second;
        const Uuid inner = add_scene(state, "Inner");
        red_colour(state, inner);
        add_layer(state, program, item_contents::Scene{inner});
        if (filtered) {
            edit_scene(state, inner, [](Scene& s) {
                s.filters.push_back(filter_of_kind("tandra.filter.color_correction"));
            });
        }
        const Colours seen = colours_of(program_frame(state, 160, 90, swapping_parts()));
        EXPECT_GE(seen.lit, 40u * 40u);
        EXPECT_EQ(filtered ? seen.blue : seen.red, seen.lit);
    }
}

// A nested scene drawn whole runs its filters that need more than one pass too: a blur over the
// scene softens the square's edges into partly red pixels.
TEST(FilteredLayers, ANestedScenesBlurSoftensItsPicture) {
    for (const bool blurred : {false, true}) {
        SCOPED_TRACE(blurred ? "blurred" : "sharp");
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid program = state.program.begin()->second;
        const Uuid inner = add_scene(state, "Inner");
        red_colour(state, inner);
        add_layer(state, program, item_contents::Scene{inner});
        if (blurred) {
            edit_scene(state, inner,
                       [](Scene& s) { s.filters.push_back(filter_of_kind("tandra.filter.blur")); });
        }
        const Frame frame = program_frame(state, 160, 90, swapping_parts());
        uint64_t full = 0;
        uint64_t partial = 0;
        for (uint32_t y = 0; y < frame.height; ++y) {
            for (uint32_t x = 0; x < frame.width; ++x) {
                const uint8_t red = frame.at(x, y)[2];
                full += red >= 250 ? 1 : 0;
                partial += red > 20 && red < 200 ? 1 : 0;
            }
        }
        if (blurred) {
            EXPECT_GT(partial, 200u);
        } else {
            EXPECT_GE(full, 40u * 40u);
            EXPECT_LT(partial, 10u);
        }
    }
}

TEST(FilteredLayers, AnAuroraThatDoesNotDriftFadesInOnAQuietProgram) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid aurora = red_aurora(state, state.program.begin()->second);
    set_source_property(state, aurora, "drift", Value(0.0));
    set_source_property(state, aurora, "ease", Value(0.2));
    // Its points start unlit and take their palette's colour over the ease: only frames drawn
    // on the way show it.
    const Colours seen = colours_of(program_frame(state, 160, 90, swapping_parts()));
    EXPECT_GE(seen.lit, 160u * 10u);
    EXPECT_EQ(seen.red, seen.lit);
}

TEST(FilteredLayers, AnAuroraGlowsInTheColourOfTheSourceItFollows) {
    for (const bool follows : {true, false}) {
        SCOPED_TRACE(follows ? "following a red lamp" : "in its own palette");
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid aurora = add_source(state, "Aurora", "tandra.aurora");
        set_source_property(state, aurora, "intensity", Value(1.0));
        set_source_property(state, aurora, "drift", Value(0.3));
        set_source_property(state, aurora, "ease", Value(0.1));
        add_layer(state, state.program.begin()->second, item_contents::Source{aurora});
        // The lamp is in the collection but on no scene.
        const Uuid lamp = add_source(state, "Lamp", "tandra.color");
        set_source_property(state, lamp, "color", Value(Rgba{1, 0, 0, 1}));
        if (follows) {
            set_source_property(state, aurora, "follow", Value(PropertyText{uuid_text(lamp)}));
        }
        const Colours seen = colours_of(frame_testing::program_frame_when(
            state, 160, 90, swapping_parts(), [follows](const Frame& frame) {
                const Colours now = colours_of(frame);
                return now.lit >= 160u * 10u && (!follows || now.red == now.lit);
            }));
        EXPECT_GE(seen.lit, 160u * 10u);
        if (follows) {
            EXPECT_EQ(seen.red, seen.lit);
        } else {
            EXPECT_LT(seen.red, seen.lit / 2) << "the default palette is not red";
        }
    }
}

// A red block letter, 54 px high on the 90 px canvas; with the LED look its lamps are 9 px apart,
// neither glowing nor ghosting, so the gaps between them are dark.
ModelState block_letter(bool led, bool filtered, bool green_fill = false) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid id = red_text(state, scene);
    set_source_property(state, id, "text", Value(PropertyText{"\u2588"}));
    set_source_property(state, id, "size", Value(0.6));
    if (led) {
        set_source_property(state, id, "led", Value(true));
        set_source_property(state, id, "led_spacing", Value(0.1));
        set_source_property(state, id, "led_glow", Value(0.0));
        set_source_property(state, id, "led_ghost", Value(0.0));
    }
    if (filtered) {
        add_filter_of_kind(state, id, "tandra.filter.color_correction");
    }
    if (green_fill) {
        json::Object fill;
        fill.emplace("kind", json::Value("linear"));
        fill.emplace("colors",
                     json::Value(json::Array{json::Value("#00ff00"), json::Value("#00ff00")}));
        set_source_property(state, id, "fill", Value(PropertyOpaque{json::Value(std::move(fill))}));
    }
    return state;
}

TEST(FilteredLayers, ATextWithAnLedLookShowsItsLettersAsLampsThroughItsFilters) {
    const Frame plain = program_frame(block_letter(false, false), 160, 90, swapping_parts());
    // Where the plain letter is solid red, and so are its neighbours.
    std::vector<std::pair<uint32_t, uint32_t>> solid;
    for (uint32_t y = 1; y + 1 < plain.height; ++y) {
        for (uint32_t x = 1; x + 1 < plain.width; ++x) {
            bool all = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    all = all && plain.at(x + dx, y + dy)[2] > 250;
                }
            }
            if (all) {
                solid.emplace_back(x, y);
            }
        }
    }
    ASSERT_GE(solid.size(), 20u * 30u) << "the plain letter is a solid block";
    struct LampCase {
        const char* name;
        bool filtered;
        bool green_fill;
        size_t lit_channel;  // of blue, green, red: the one the lamps light
    };
    const LampCase cases[] = {
        {"in the text's colour", false, false, 2},
        {"through the colour filter", true, false, 0},
        {"in the colours of the text's fill", false, true, 1},
    };
    for (const LampCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame led =
            program_frame(block_letter(true, c.filtered, c.green_fill), 160, 90, swapping_parts());
        uint64_t dark = 0;
        uint64_t lamp = 0;
        uint64_t other = 0;  // lit pixels anywhere in another channel
        for (const auto& [x, y] : solid) {
            const auto p = led.at(x, y);
            dark += std::max({p[0], p[1], p[2]}) < 40 ? 1 : 0;
            lamp += p[c.lit_channel] > 200 ? 1 : 0;
        }
        for (uint32_t y = 0; y < led.height; ++y) {
            for (uint32_t x = 0; x < led.width; ++x) {
                for (size_t k = 0; k < 3; ++k) {
                    other += k != c.lit_channel && led.at(x, y)[k] > 2 ? 1 : 0;
                }
            }
        }
        EXPECT_GT(dark, solid.size() / 10) << "no gaps between lamps: the letter is drawn plain";
        EXPECT_GT(lamp, solid.size() / 10) << "too few lamps lit";
        EXPECT_EQ(other, 0u) << "lamps lit in another colour";
    }
}

}  // namespace
}  // namespace tandra
