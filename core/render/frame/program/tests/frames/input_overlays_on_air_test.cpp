// Input overlay sources on the program, drawn by the program clock's own phases on the card:
// the overlay's picture is cut from its key atlas as the process's input hub stands, with or
// without filters of its own.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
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
#include "render/frame/program/tests/frames/program_frames.h"
#include "render/frame/program/tests/frames/program_pixel.h"
#include "input/input_hub.h"
#include "model/records/values/property_value.h"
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
constexpr uint16_t legacy_a = 0x1E;  // the A key, overlay code 48

using filter_testing::swap_red_and_blue;

// One overlay of one A key over the whole program, on air: its atlas holds the key blue at rest,
// three green rows, then the key red (the pressed picture lies h + 3 below the rest one).
struct Rig {
    std::string pattern = (fs::temp_directory_path() / "tandra-input-overlay-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    ModelState state = new_collection(64, 36, 30, "Overlay");
    Uuid scene = state.program.begin()->second;
    Uuid overlay;
    std::unique_ptr<clock::ProgramRenderer> renderer;
    int64_t now_ms = 1'700'000'000'000;

    // `drawn_here`: the rig draws the program itself, frame by frame, rather than the clock.
    explicit Rig(bool filtered, bool drawn_here = true) {
        const std::string atlas = (dir / "keys.gif").string();
        std::vector<GifPixelType> rows(64 * 75, 0);                        // red, pressed
        std::fill(rows.begin(), rows.begin() + 64 * 36, GifPixelType{2});  // blue, at rest
        std::fill(rows.begin() + 64 * 36, rows.begin() + 64 * 39, GifPixelType{1});
        EXPECT_TRUE(render::testing::write_gif(atlas, 64, 75, {{0, 0, 64, 75, rows, 10}}));
        const std::string layout = (dir / "keys.json").string();
        std::ofstream(layout) << R"({"version": 508, "overlay_width": 64, "overlay_height": 36,
            "elements": [{"type": 1, "code": 48, "pos": [0, 0], "mapping": [0, 0, 64, 36]}]})";
        overlay = add_source(state, "Keys", "tandra.input_overlay");
        set_source_property(state, overlay, "config", Value(PropertyPath{layout}));
        set_source_property(state, overlay, "texture", Value(PropertyPath{atlas}));
        add_layer(state, scene, item_contents::Source{overlay});
        if (filtered) {
            edit_source(state, overlay, [](Source& source) {
                Filter filter;
                filter.id = Uuid{{0x77}};
                filter.type_id = "tandra.filter.color_correction";
                filter.enabled = true;
                source.filters.push_back(filter);
            });
        }
        if (!drawn_here) {
            return;
        }
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        auto made = clock::make_gpu_program_renderer(
            quiet, clock::program_phases({render::lay_out_with_pictures, swap_red_and_blue, {}}));
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
    }
    ~Rig() {
        renderer.reset();
        input::input_hub().press_key(legacy_a, false);
        fs::remove_all(dir);
    }

    Pixel frame_at(int64_t at_ms) {
        return frame_testing::program_pixel_at(renderer.get(), state, at_ms, 32, 18);
    }

    // Frames a few milliseconds apart (the atlas is decoded on another thread) until the middle
    // of the program shows `wanted`; what the last one showed.
    Pixel first_showing(const Pixel& wanted) {
        Pixel seen{};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            seen = frame_at(++now_ms);
            if (seen == wanted) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return seen;
    }
};

// Without filters the overlay is drawn on the program like any picture; through a filter the
// program shows the filtered overlay. Pressing the key shows its pressed picture, releasing it
// the rest one again.
TEST(InputOverlaysOnAir, TheOverlayShowsTheHubsKeysOnTheProgram) {
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "through a colour filter" : "without filters");
        const Pixel rest = filtered ? red : blue;
        const Pixel pressed = filtered ? blue : red;
        Rig rig(filtered);
        ASSERT_EQ(rig.first_showing(rest), rest);
        input::input_hub().press_key(legacy_a, true);
        EXPECT_EQ(rig.first_showing(pressed), pressed);
        input::input_hub().press_key(legacy_a, false);
        EXPECT_EQ(rig.first_showing(rest), rest);
    }
}

// The program clock on a quiet program (nothing else moves) draws a new frame for a key pressed
// on the hub, so the output does not go on repeating the key at rest.
TEST(InputOverlaysOnAir, TheClockDrawsAKeyPressedOnAQuietProgram) {
    Rig rig(false, false);
    int rest_frames = 0;
    const frame_testing::Frame frame = frame_testing::program_frame_when(
        rig.state, 64, 36, frame_testing::own_parts(), [&](const frame_testing::Frame& f) {
            const auto p = f.at(32, 18);
            if (Pixel{p[0], p[1], p[2], p[3]} == blue && ++rest_frames == 3) {
                input::input_hub().press_key(legacy_a, true);
            }
            return Pixel{p[0], p[1], p[2], p[3]} == red;
        });
    EXPECT_GE(rest_frames, 3);
    const auto p = frame.at(32, 18);
    EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), red);
}

// An overlay whose layout file is missing, or whose atlas cannot be decoded, shows nothing and
// leaves the rest of the program drawn.
TEST(InputOverlaysOnAir, AnOverlayWithoutLayoutOrAtlasShowsNothing) {
    for (const char* missing : {"config", "texture"}) {
        SCOPED_TRACE(missing);
        Rig rig(false);
        set_source_property(rig.state, rig.overlay, missing,
                            Value(PropertyPath{(rig.dir / "gone").string()}));
        for (int frame = 0; frame < 20; ++frame) {
            EXPECT_EQ(rig.frame_at(++rig.now_ms), Pixel{});
        }
    }
}

}  // namespace
}  // namespace tandra
