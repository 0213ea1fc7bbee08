// Slideshow sources drawn by the program clock's own phases on the card: the program shows one
// picture after another, cross-fades between them, and a slideshow with a colour filter shows each
// visible slide filtered (here red turned blue), kept per slide while it is on screen.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clock/animation_signals.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/tests/frames/colour_swap_filter.h"
#include "render/frame/program/tests/frames/program_pixel.h"
#include "model/records/values/property_value.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "render/passes/filter_params/shader_filter_params.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;
using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

constexpr Pixel red{0, 0, 255, 255};
constexpr Pixel blue{255, 0, 0, 255};

using filter_testing::swap_red_and_blue;

// A slideshow on air over pictures the rig writes, each second a picture (a slot starts at
// `start_ms`), drawn at frame times the test chooses.
struct Rig {
    std::string pattern = (fs::temp_directory_path() / "tandra-slideshows-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    ModelState state = new_collection(64, 36, 30, "Slides");
    Uuid scene = state.program.begin()->second;
    Uuid show = add_source(state, "Show", "tandra.slideshow");
    clock::ProgramPhases* phases = nullptr;
    std::unique_ptr<clock::ProgramRenderer> renderer;
    static constexpr int64_t start_ms = 1'700'000'000'000;

    Rig() {
        set_source_property(state, show, "interval_ms", Value(int64_t{1000}));
        add_layer(state, scene, item_contents::Source{show});
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        const clock::PhasesMaker make =
            clock::program_phases({render::lay_out_with_pictures, swap_red_and_blue, {}});
        auto made = clock::make_gpu_program_renderer(quiet, [&](render::GpuRenderer& gpu) {
            std::unique_ptr<render::FramePhases> own = make(gpu);
            phases = dynamic_cast<clock::ProgramPhases*>(own.get());
            return own;
        });
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
        EXPECT_NE(phases, nullptr);
    }
    ~Rig() {
        renderer.reset();
        fs::remove_all(dir);
    }

    // A 2 x 2 picture of one colour of the test palette (0 red, 1 green, 2 blue).
    std::string picture(const std::string& name, uint8_t colour) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(render::testing::write_gif(
            path, 2, 2, {{0, 0, 2, 2, std::vector<GifPixelType>(4, colour), 10}}));
        return path;
    }

    void show_files(const std::vector<std::string>& files) {
        json::Array list;
        for (const std::string& file : files) {
            list.emplace_back(file);
        }
        set_source_property(state, show, "files",
                            Value(PropertyOpaque{json::Value(std::move(list))}));
    }

    void filter_it() {
        edit_source(state, show, [](Source& s) {
            Filter filter;
            filter.id = new_id();
            filter.name = "Filter";
            filter.type_id = "tandra.filter.color_correction";
            s.filters.push_back(std::move(filter));
        });
    }

    Pixel frame_at(int64_t at_ms) {
        return frame_testing::program_pixel_at(renderer.get(), state, at_ms);
    }

    // Frames at one time, a few milliseconds apart (pictures are read on other threads), until
    // one `done` accepts or 30 s have passed; the last one drawn.
    Pixel frame_when(int64_t at_ms, const std::function<bool(const Pixel&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        Pixel p = frame_at(at_ms);
        while (!done(p) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            p = frame_at(at_ms);
        }
        return p;
    }
    Pixel lit_at(int64_t at_ms) {
        return frame_when(at_ms, [](const Pixel& p) { return p != Pixel{}; });
    }

    size_t slide_entries() const {
        return phases != nullptr ? phases->filter_phase().state().slide_results.size() : 0;
    }
};

// Every channel of `p` within 3 of `want`.
bool near(const Pixel& p, const Pixel& want) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(int(p[i]) - int(want[i])) > 3) {
            return false;
        }
    }
    return true;
}

std::string text_of(const Pixel& p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " +
           std::to_string(p[3]);
}

// `over` at weight `w` over the opaque `under`, mixed in linear light as the program blends.
Pixel mixed(const Pixel& under, const Pixel& over, double w) {
    auto linear = [](uint8_t byte) {
        const double s = byte / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    auto encoded = [](double l) {
        const double s = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
        return uint8_t(std::lround(s * 255));
    };
    Pixel out{0, 0, 0, 255};
    for (int i = 0; i < 3; ++i) {
        out[i] = encoded(linear(under[i]) * (1 - w) + linear(over[i]) * w);
    }
    return out;
}

TEST(SlideshowsOnAir, ASlideshowShowsItsPicturesOneAfterAnother) {
    Rig rig;
    rig.show_files({rig.picture("red.gif", 0), rig.picture("blue.gif", 2)});
    set_source_property(rig.state, rig.show, "transition", Value(PropertyEnum{"cut"}));
    EXPECT_EQ(rig.lit_at(Rig::start_ms + 100), red);
    EXPECT_EQ(rig.frame_when(Rig::start_ms + 1100, [](const Pixel& p) { return p == blue; }), blue);
    EXPECT_EQ(rig.frame_at(Rig::start_ms + 2100), red) << "round again";
    EXPECT_EQ(rig.slide_entries(), 0u) << "a slideshow without filters is not filtered";
}

TEST(SlideshowsOnAir, HalfWayThroughItsFadeTheShowIsAMixOfBothPictures) {
    Rig rig;
    rig.show_files({rig.picture("red.gif", 0), rig.picture("blue.gif", 2)});
    set_source_property(rig.state, rig.show, "transition_ms", Value(int64_t{500}));
    EXPECT_EQ(rig.lit_at(Rig::start_ms + 100), red);
    // Half way through the fade the next picture is drawn over the current one at one half.
    const Pixel half = mixed(red, blue, 0.5);
    const Pixel shown =
        rig.frame_when(Rig::start_ms + 750, [&](const Pixel& p) { return near(p, half); });
    EXPECT_TRUE(near(shown, half)) << text_of(shown);
}

TEST(SlideshowsOnAir, AFilteredShowFiltersEveryVisibleSlide) {
    // A fifth into the fade (of 500 ms) the next slide weighs 0.2 x 0.2 x (3 - 0.4).
    const double fifth = 0.104;
    struct Case {
        const char* name;
        bool one_file;  // red only, else red then blue
        int64_t at_ms;  // after the slot's start
        Pixel shown;
        size_t entries;
    };
    for (const Case& c : {
             Case{"before the fade: the shown slide only", false, 100, blue, 1},
             Case{"in the fade: both slides", false, 600, mixed(blue, red, fifth), 2},
             Case{"one file fading into itself", true, 600, blue, 1},
         }) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const std::string red_file = rig.picture("red.gif", 0);
        rig.show_files(c.one_file ? std::vector{red_file}
                                  : std::vector{red_file, rig.picture("blue.gif", 2)});
        set_source_property(rig.state, rig.show, "transition_ms", Value(int64_t{500}));
        rig.filter_it();
        const Pixel shown = rig.frame_when(Rig::start_ms + c.at_ms,
                                           [&](const Pixel& p) { return near(p, c.shown); });
        EXPECT_TRUE(near(shown, c.shown)) << text_of(shown) << ", not " << text_of(c.shown);
        EXPECT_EQ(rig.slide_entries(), c.entries);
    }
}

TEST(SlideshowsOnAir, ASlideThatCannotBeReadLeavesThePreviousOneOnAir) {
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "plain");
        Rig rig;
        const std::string broken = (rig.dir / "broken.gif").string();
        std::ofstream(broken) << "not a picture";
        rig.show_files({rig.picture("red.gif", 0), broken});
        set_source_property(rig.state, rig.show, "transition", Value(PropertyEnum{"cut"}));
        if (filtered) {
            rig.filter_it();
        }
        const Pixel first = filtered ? blue : red;
        EXPECT_EQ(rig.lit_at(Rig::start_ms + 100), first);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(rig.frame_at(Rig::start_ms + 1100), first);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(rig.slide_entries(), filtered ? 1u : 0u);
    }
}

}  // namespace
}  // namespace tandra
