// The program clock with the renderer's own phases draws a text wearing the neon sign look as lit
// glass tubes: the renderer handle's frame copy shows a lit sign's tube colour where its letters
// are (white at the tube's core when the core burns), nothing outside them without glow and a
// halo around them with it, an unlit sign's dark glass and no glow, and an ignite that takes the
// sign from dark glass to fully lit while the clock keeps drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/neon/neon_timing.h"
#include "model/state/tests/model_fixtures.h"
#include "render/images/picture_reads/tests/gif_testing.h"

namespace tandra {
namespace {

using namespace tandra::testing;

using frame_testing::Frame;
using frame_testing::program_frame;
using frame_testing::program_frame_when;

constexpr uint32_t frame_width = 160;
constexpr uint32_t frame_height = 90;

struct Sign {
    ModelState state = new_collection(frame_width, frame_height, 30, "Scene");
    Uuid text;

    Sign() {
        const Uuid scene = state.program.begin()->second;
        text = add_source(state, "Title", "tandra.text");
        set_source_property(state, text, "text", Value(PropertyText{"HI"}));
        set_source_property(state, text, "font_family", Value(PropertyText{"DejaVu Sans"}));
        set_source_property(state, text, "size", Value(0.4));
        set_source_property(state, text, "color", Value(Rgba{0, 1, 0, 1}));
        add_layer(state, scene, item_contents::Source{text});
    }
    // The look on, steady: no shimmer or stutter, no glow unless asked.
    void neon(double core, double glow = 0, double glow_size = 6) {
        set_source_property(state, text, "neon_sign", Value(true));
        set_source_property(state, text, "neon_flicker", Value(0.0));
        set_source_property(state, text, "neon_stutter", Value(0.0));
        set_source_property(state, text, "neon_core", Value(core));
        set_source_property(state, text, "neon_unlit", Value(0.2));
        set_source_property(state, text, "neon_glow", Value(glow));
        set_source_property(state, text, "neon_glow_size", Value(glow_size));
    }
    void runs(std::vector<tandra::Run> runs) {
        set_source_property(state, text, "neon_runs", runs_to_value(runs));
    }
};

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A sign put out a minute ago: every letter dark.
tandra::Run put_out() {
    return tandra::Run{NeonOp::power_down, now_ms() - 60000, 100, true};
}

// Where the plain text's letters cover their pixels fully, and where it draws nothing.
struct Coverage {
    std::vector<std::pair<uint32_t, uint32_t>> full;
    std::vector<std::pair<uint32_t, uint32_t>> empty;
};

Coverage plain_coverage() {
    const Frame plain = program_frame(Sign{}.state, frame_width, frame_height);
    Coverage c;
    for (uint32_t y = 0; y < frame_height; ++y) {
        for (uint32_t x = 0; x < frame_width; ++x) {
            if (plain.at(x, y)[1] >= 250) {
                c.full.push_back({x, y});
            } else if (!plain.lit(x, y)) {
                c.empty.push_back({x, y});
            }
        }
    }
    EXPECT_GT(c.full.size(), 100u) << "two capital letters cover many pixels";
    return c;
}

const Coverage& coverage() {
    static const Coverage c = plain_coverage();
    return c;
}

// The brightest green of the letters' fully covered pixels, and the dimmest.
std::pair<int, int> letter_green(const Frame& frame) {
    int most = 0;
    int least = 255;
    for (const auto& [x, y] : coverage().full) {
        most = std::max<int>(most, frame.at(x, y)[1]);
        least = std::min<int>(least, frame.at(x, y)[1]);
    }
    return {most, least};
}

TEST(NeonSigns, ALitSignShowsItsTubeColourOnItsLettersAndNothingBesideThem) {
    struct Case {
        const char* name;
        double core;
        bool white_core;  // the tube burns white at its middle
    };
    for (const Case& c : {Case{"no core", 0.0, false}, Case{"full core", 1.0, true}}) {
        SCOPED_TRACE(c.name);
        Sign sign;
        sign.neon(c.core);
        const Frame frame = program_frame(sign.state, frame_width, frame_height);
        int most_red = 0;
        for (const auto& [x, y] : coverage().full) {
            const auto p = frame.at(x, y);
            ASSERT_GE(p[1], 200) << "a lit tube at " << x << "," << y;
            most_red = std::max<int>(most_red, p[2]);
            if (!c.white_core) {
                ASSERT_LE(p[0], 3) << x << "," << y;
                ASSERT_LE(p[2], 3) << x << "," << y;
            }
        }
        if (c.white_core) {
            EXPECT_GE(most_red, 150) << "the core burns white";
        }
        for (const auto& [x, y] : coverage().empty) {
            ASSERT_FALSE(frame.lit(x, y)) << "no glow, nothing lit at " << x << "," << y;
        }
    }
}

TEST(NeonSigns, AnUnlitSignShowsItsDarkGlassAndNoGlow) {
    for (const double glow : {0.0, 1.0}) {
        SCOPED_TRACE(glow);
        Sign sign;
        sign.neon(0.0, glow);
        sign.runs({put_out()});
        const Frame frame = program_frame(sign.state, frame_width, frame_height);
        // Glass at a fifth of the colour's light: about 124 in sRGB.
        for (const auto& [x, y] : coverage().full) {
            const auto p = frame.at(x, y);
            ASSERT_NEAR(p[1], 124, 8) << "glass at " << x << "," << y;
            ASSERT_LE(p[0], 3) << x << "," << y;
            ASSERT_LE(p[2], 3) << x << "," << y;
        }
        for (const auto& [x, y] : coverage().empty) {
            ASSERT_FALSE(frame.lit(x, y)) << "a dark tube casts no light at " << x << "," << y;
        }
    }
}

TEST(NeonSigns, ALitSignGlowsAroundItsLettersWhichKeepTheirPlace) {
    Sign sign;
    sign.neon(0.0, 1.0, 6);
    const Frame frame = program_frame(sign.state, frame_width, frame_height);
    for (const auto& [x, y] : coverage().full) {
        ASSERT_GE(frame.at(x, y)[1], 200)
            << "the letters stay where the text is at " << x << "," << y;
    }
    uint64_t glowing = 0;
    for (const auto& [x, y] : coverage().empty) {
        const auto p = frame.at(x, y);
        if (p[1] > 0) {
            ++glowing;
            ASSERT_LE(p[0], 3) << "green light at " << x << "," << y;
            ASSERT_LE(p[2], 3) << "green light at " << x << "," << y;
        }
    }
    EXPECT_GT(glowing, 50u) << "the halo lights pixels beside the letters";
    // Far from the letters (the text sits at the top left) nothing is lit.
    for (uint32_t x = 140; x < frame_width; ++x) {
        ASSERT_FALSE(frame.lit(x, frame_height - 1)) << x;
    }
}

// A text sign's filters run over the sign: a shader that turns green light red shows red tubes
// on the letters and a red halo beside them, which the plain text never had.
TEST(NeonSigns, ASignsFiltersRunOverTheSignItself) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("program_neon_filters_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "green_to_red.wgsl").string();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "fn effect(uv: vec2<f32>) -> vec4<f32> {\n"
           "    let c = image(uv);\n"
           "    return vec4<f32>(c.g, 0.0, 0.0, c.a);\n"
           "}\n";
    Sign sign;
    sign.neon(0.0, 1.0, 6);
    edit_source(sign.state, sign.text, [&](Source& s) {
        Filter filter;
        filter.id = new_id();
        filter.name = "Green to red";
        filter.type_id = "tandra.filter.shader";
        filter.props.values.emplace("shader", Value(PropertyEnum{"file"}));
        filter.props.values.emplace("file", Value(PropertyPath{file}));
        s.filters.push_back(std::move(filter));
    });
    const auto red_letters = [](const Frame& frame) {
        return std::all_of(coverage().full.begin(), coverage().full.end(), [&](const auto& at) {
            const auto p = frame.at(at.first, at.second);
            return p[2] >= 200 && p[1] <= 3;
        });
    };
    const Frame frame = program_frame_when(sign.state, frame_width, frame_height,
                                           frame_testing::own_parts(), red_letters);
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(red_letters(frame)) << "the letters show the filtered tubes";
    uint64_t glowing = 0;
    for (const auto& [x, y] : coverage().empty) {
        const auto p = frame.at(x, y);
        if (p[2] > 0) {
            ++glowing;
            ASSERT_LE(p[1], 3) << "red light at " << x << "," << y;
        }
    }
    EXPECT_GT(glowing, 50u) << "the filter ran over the sign's halo too";
}

TEST(NeonSigns, AnIgniteTakesTheSignFromDarkGlassToFullyLitWhileTheClockDraws) {
    Sign sign;
    sign.neon(0.0);
    // Dark, then an ignite a little later that lights the letters one after the other. The
    // renderer's first frame may come after the ignite began on a loaded machine: only the frames
    // taken before it must show dark glass, and the ignite is long enough for frames on its way.
    const int64_t start = now_ms() + 1500;
    sign.runs({put_out(), tandra::Run{NeonOp::ignite, start, 6000, false}});
    struct Seen {
        std::pair<int, int> green;  // brightest and dimmest letter
        int64_t taken_ms = 0;
    };
    std::vector<Seen> seen;
    const Frame last = program_frame_when(sign.state, frame_width, frame_height,
                                          frame_testing::own_parts(), [&](const Frame& frame) {
                                              const auto green = letter_green(frame);
                                              if (green.first > 0) {
                                                  seen.push_back({green, now_ms()});
                                              }
                                              return green.second >= 200;
                                          });
    ASSERT_FALSE(seen.empty());
    for (const Seen& frame : seen) {
        if (frame.taken_ms < start - 50) {
            EXPECT_LE(frame.green.first, 132) << "dark glass before the ignite";
        }
    }
    EXPECT_GE(letter_green(last).second, 200) << "every letter lit at the end";
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Seen& frame) {
        return frame.green.first > 132 && frame.green.second < 200;
    })) << "some frame shows the sign part lit on its way up";
}

TEST(NeonSigns, APictureSignLightsTheTubesItsLettersJobFindsInItsBrightStrokes) {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "tandra-neon-XXXXXX").string();
    std::string dir_name = pattern;
    const std::filesystem::path dir = ::mkdtemp(dir_name.data());
    const std::string file = (dir / "bar.gif").string();
    // A white bar across a clear picture of 40 x 30.
    render::testing::GifFrame picture{0, 0, 40, 30, std::vector<GifPixelType>(40 * 30, 0), 10};
    picture.transparent = 0;
    for (int y = 10; y < 20; ++y) {
        for (int x = 6; x < 34; ++x) {
            picture.indices[y * 40 + x] = 3;
        }
    }
    ASSERT_TRUE(render::testing::write_gif(file, 40, 30, {picture}));
    for (const bool lit : {true, false}) {
        SCOPED_TRACE(lit ? "lit" : "unlit");
        ModelState state = new_collection(frame_width, frame_height, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid image = add_source(state, "Bar", "tandra.image");
        set_source_property(state, image, "file", Value(PropertyPath{file}));
        set_source_property(state, image, "neon_sign", Value(true));
        set_source_property(state, image, "neon_flicker", Value(0.0));
        set_source_property(state, image, "neon_stutter", Value(0.0));
        set_source_property(state, image, "neon_core", Value(0.0));
        set_source_property(state, image, "neon_unlit", Value(0.2));
        set_source_property(state, image, "neon_glow", Value(0.0));
        if (!lit) {
            set_source_property(state, image, "neon_runs", runs_to_value(std::vector{put_out()}));
        }
        add_layer(state, scene, item_contents::Source{image});
        // Until its letters are found the sign shows the plain picture: the bar at full white.
        const Frame frame = program_frame_when(
            state, frame_width, frame_height, frame_testing::own_parts(), [&](const Frame& f) {
                const auto p = f.at(20, 15);
                return lit ? p[1] >= 200 : (p[1] > 0 && p[1] < 150);
            });
        for (const auto& [x, y] : {std::pair{10u, 12u}, {20u, 15u}, {30u, 17u}}) {
            const auto p = frame.at(x, y);
            for (int k = 0; k < 3; ++k) {
                if (lit) {
                    EXPECT_GE(p[k], 200) << "a white tube at " << x << "," << y;
                } else {
                    EXPECT_NEAR(p[k], 124, 8) << "white glass at " << x << "," << y;
                }
            }
        }
        for (const auto& [x, y] : {std::pair{2u, 2u}, {20u, 26u}, {100u, 60u}}) {
            EXPECT_FALSE(frame.lit(x, y)) << "clear at " << x << "," << y;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tandra
