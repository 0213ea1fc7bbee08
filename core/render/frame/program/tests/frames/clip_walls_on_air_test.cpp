// Clip walls drawn in program frames by the clock's renderer with the renderer's own phases,
// over a folder of clips FFmpeg writes here: the wall's tiles show their clips' colours at their
// places, a clip written into the folder later joins the wall, and the highlighted tile's sound
// is heard as the wall's own. A scene or a source swapped into a tile shows in that tile, falls
// back to the placeholder once the collection no longer holds it, and a node put back fades
// out over its tile.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "clock/animation/is_animating.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/tests/frames/sound_listener.h"
#include "media/test_media/test_media.h"
#include "model/clip_wall/clip_wall_state.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "render/sources/clip_walls_on_air/clip_walls_on_air.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;
using namespace std::chrono_literals;

constexpr int64_t start_ms = 1'700'000'000'000;
constexpr uint32_t frame_width = 64;
constexpr uint32_t frame_height = 36;

constexpr std::array<uint8_t, 3> yuv_red{81, 90, 240};
constexpr std::array<uint8_t, 3> yuv_blue{41, 240, 110};

enum class Seen { red, blue, other };

using WallRgb = std::array<int, 3>;

// The frame's pixels are blue, green, red, alpha.
WallRgb wall_rgb_at(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y) {
    if (pixels.size() < size_t{frame_width} * frame_height * 4) {
        return {-1, -1, -1};
    }
    const uint8_t* p = &pixels[(size_t{y} * frame_width + x) * 4];
    return {p[2], p[1], p[0]};
}

bool wall_near(const WallRgb& a, const WallRgb& b, int within = 2) {
    for (size_t c = 0; c < 3; ++c) {
        if (std::abs(a[c] - b[c]) > within) {
            return false;
        }
    }
    return true;
}

// A tile with nothing to show: (0.07, 0.07, 0.08).
constexpr WallRgb tile_placeholder{18, 18, 20};

double wall_linear_of(int byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int wall_byte_of_linear(double c) {
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

// `over` at `alpha` over `under`, wall_mixed in linear light as the card blends.
WallRgb wall_mixed(const WallRgb& over, const WallRgb& under, double alpha) {
    WallRgb out{};
    for (size_t c = 0; c < 3; ++c) {
        out[c] = wall_byte_of_linear(alpha * wall_linear_of(over[c]) +
                                     (1 - alpha) * wall_linear_of(under[c]));
    }
    return out;
}

// The frame's pixels are blue, green, red, alpha.
Seen seen_at(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y) {
    if (pixels.size() < size_t{frame_width} * frame_height * 4) {
        return Seen::other;
    }
    const uint8_t* p = &pixels[(size_t{y} * frame_width + x) * 4];
    if (p[2] > 200 && p[1] < 60 && p[0] < 60) {
        return Seen::red;
    }
    if (p[0] > 200 && p[1] < 60 && p[2] < 60) {
        return Seen::blue;
    }
    return Seen::other;
}

struct WallRig {
    TestFolder folder;
    fs::path clips = folder.path() / "clips";
    ModelState state = new_collection(frame_width, frame_height, 30, "Wall");
    Uuid scene = state.program.begin()->second;
    Uuid wall;
    std::unique_ptr<clock::ProgramRenderer> renderer;
    int64_t now_ms = start_ms;

    // `services`: the walls' services; none: their own.
    explicit WallRig(std::function<render::clip_walls::ClipWallServices()> services = {})
        : services(std::move(services)) {
        fs::create_directory(clips);
        make_renderer();
        // One row of two tiles filling the frame, standing still, unframed, at plain
        // brightness.
        wall = add_source(state, "Wall", "tandra.clip_wall");
        set_source_property(state, wall, "folder", Value(PropertyPath{clips.string()}));
        set_source_property(state, wall, "tiling", Value(PropertyText{"grid"}));
        set_source_property(state, wall, "rows", Value(int64_t{1}));
        set_source_property(state, wall, "cols", Value(int64_t{2}));
        for (const char* zero :
             {"gap", "drift_speed", "push_in", "wall_dim", "tile_dim", "vignette", "others_dim"}) {
            set_source_property(state, wall, zero, Value(0.0));
        }
        set_source_property(state, wall, "proxies", Value(false));
        set_source_property(state, wall, "bezel", Value(PropertyText{"none"}));
        set_source_property(state, wall, "radius", Value(0.0));
        add_layer(state, scene, item_contents::Source{wall});
    }
    ~WallRig() { renderer.reset(); }

    std::function<render::clip_walls::ClipWallServices()> services;

    // A new renderer in place of the one there is (as the renderer handle makes it again).
    void make_renderer() {
        renderer.reset();
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        clock::ProgramPhaseParts parts{render::lay_out_with_pictures, render::filter_pass_at, {}};
        parts.clip_wall_services = services;
        auto made = clock::make_gpu_program_renderer(quiet, clock::program_phases(parts, {}, {}));
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
    }

    // A one-colour clip of 2 s written beside the folder and moved in, dated a minute back so
    // the folder's watcher takes it at once.
    void add_clip(const std::string& name, std::array<uint8_t, 3> yuv, bool sound = false) {
        const fs::path written = folder.path() / name;
        write_test_media(written, {.frames = 50, .sound = sound, .steady = true, .colours = {yuv}});
        fs::last_write_time(written, fs::file_time_type::clock::now() - 60s);
        fs::rename(written, clips / name);
    }

    // The wall's working state, as its operations leave it.
    void set_wall_state(const WallState& wall_state) {
        set_source_property(state, wall, "wall_state",
                            Value(PropertyOpaque{write_wall_state(wall_state)}));
    }

    // Frames until `done` holds for one, bounded by 30 s of wall time (the wall's folder is
    // listed on its own thread); the last frame's pixels.
    std::vector<uint8_t> frame_until(const std::function<bool(const std::vector<uint8_t>&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        std::vector<uint8_t> pixels;
        while (std::chrono::steady_clock::now() < deadline) {
            pixels = frame_pixels();
            if (done(pixels)) {
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        return pixels;
    }

    WallRgb left_tile(const std::vector<uint8_t>& pixels) const {
        return wall_rgb_at(pixels, frame_width / 4, frame_height / 2);
    }
    WallRgb right_tile(const std::vector<uint8_t>& pixels) const {
        return wall_rgb_at(pixels, frame_width * 3 / 4, frame_height / 2);
    }

    std::vector<uint8_t> frame_pixels() {
        if (!renderer) {
            return {};
        }
        now_ms += 5;
        auto model = std::make_shared<const ModelState>(state);
        auto frame = renderer->draw_program(
            clock::tick_snapshot_of(model, now_ms, clock::animation_signals()), now_ms, frame_width,
            frame_height);
        EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message);
        return frame ? std::move(frame->pixels) : std::vector<uint8_t>{};
    }

    // Frames until the left and right tiles' middles show `want` (in either order when
    // `either_side`), bounded by 30 s of wall time (the watcher and the decoders work on their
    // own threads); what the two showed last.
    std::pair<Seen, Seen> shows_soon(std::pair<Seen, Seen> want, bool either_side) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        std::pair<Seen, Seen> got{Seen::other, Seen::other};
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<uint8_t> pixels = frame_pixels();
            got = {seen_at(pixels, frame_width / 4, frame_height / 2),
                   seen_at(pixels, frame_width * 3 / 4, frame_height / 2)};
            if (got == want || (either_side && got == std::pair{want.second, want.first})) {
                return got;
            }
            std::this_thread::sleep_for(10ms);
        }
        return got;
    }
};

TEST(ClipWallsOnAir, TwoClipsShowInTheirTilesAtTheirPlaces) {
    WallRig rig;
    ASSERT_NE(rig.renderer, nullptr);
    rig.add_clip("blue.mkv", yuv_blue);
    rig.add_clip("red.mkv", yuv_red);
    // Neighbouring tiles never show the same clip: one tile is red, the other blue.
    const auto [left, right] = rig.shows_soon({Seen::red, Seen::blue}, true);
    EXPECT_NE(left, Seen::other);
    EXPECT_NE(right, Seen::other);
    EXPECT_NE(left, right);
    // Each colour stays within its tile: the tile's corners show what its middle shows.
    const std::vector<uint8_t> pixels = rig.frame_pixels();
    EXPECT_EQ(seen_at(pixels, 1, 1), left);
    EXPECT_EQ(seen_at(pixels, frame_width / 2 - 2, frame_height - 2), left);
    EXPECT_EQ(seen_at(pixels, frame_width / 2 + 1, 1), right);
    EXPECT_EQ(seen_at(pixels, frame_width - 2, frame_height - 2), right);
}

TEST(ClipWallsOnAir, AClipAddedToTheFolderJoinsTheWall) {
    WallRig rig;
    ASSERT_NE(rig.renderer, nullptr);
    rig.add_clip("red.mkv", yuv_red);
    // With one clip both tiles play it.
    EXPECT_EQ(rig.shows_soon({Seen::red, Seen::red}, false), std::pair(Seen::red, Seen::red));
    rig.add_clip("blue.mkv", yuv_blue);
    const std::pair<Seen, Seen> after = rig.shows_soon({Seen::red, Seen::blue}, true);
    const std::set<Seen> shown{after.first, after.second};
    EXPECT_EQ(shown, (std::set<Seen>{Seen::red, Seen::blue})) << "the new clip shows in a tile";
}

TEST(ClipWallsOnAir, TheHighlightedTilesSoundIsHeardAsTheWalls) {
    WallRig rig;
    ASSERT_NE(rig.renderer, nullptr);
    SoundListener heard(rig.wall);
    set_source_property(rig.state, rig.wall, "sound", Value(PropertyText{"focused"}));
    WallState highlighted;
    highlighted.highlight = 1;  // at once: no fade in
    set_source_property(rig.state, rig.wall, "wall_state",
                        Value(PropertyOpaque{write_wall_state(highlighted)}));
    rig.add_clip("red.mkv", yuv_red, true);
    rig.shows_soon({Seen::red, Seen::red}, false);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (heard.frames() < 4800 && std::chrono::steady_clock::now() < deadline) {
        rig.frame_pixels();
        std::this_thread::sleep_for(5ms);
    }
    const std::vector<float> samples = heard.samples();
    ASSERT_GE(samples.size(), 9600u) << "0.1 s of the clip's sound";
    // Past the first block's fade in, the clip's steady left and right.
    EXPECT_NEAR(samples[samples.size() - 2], steady_left, 1e-3);
    EXPECT_NEAR(samples[samples.size() - 1], steady_right, 1e-3);
}

Uuid wall_colour_source(ModelState& state, std::string_view name, Rgba colour) {
    const Uuid id = add_source(state, name, "tandra.color");
    set_source_property(state, id, "color", Value(colour));
    return id;
}

struct SwappedNode {
    const char* name;
    friend void PrintTo(const SwappedNode& c, std::ostream* out) { *out << c.name; }
    // Adds the node to the collection: what it is, and its colour in the frame.
    std::function<Uuid(ModelState&)> add;
    WallRgb shows;
    // Takes it out of the collection again.
    std::function<void(ModelState&, const Uuid&)> remove;
};

class ClipWallSwappedTiles : public ::testing::TestWithParam<SwappedNode> {};

// The node shows in the left tile only (the right tile has no clip), corner to corner, and once
// the collection no longer holds it the tile shows the placeholder.
TEST_P(ClipWallSwappedTiles, ANodeSwappedIntoATileShowsThereUntilItIsRemoved) {
    const SwappedNode& c = GetParam();
    WallRig rig;
    ASSERT_NE(rig.renderer, nullptr);
    const Uuid node = c.add(rig.state);
    WallState swapped;
    swapped.swaps = {{1, node}};
    rig.set_wall_state(swapped);

    std::vector<uint8_t> pixels = rig.frame_until(
        [&](const std::vector<uint8_t>& p) { return wall_near(rig.left_tile(p), c.shows); });
    EXPECT_TRUE(wall_near(rig.left_tile(pixels), c.shows)) << "the tile shows the node";
    EXPECT_TRUE(wall_near(wall_rgb_at(pixels, 1, 1), c.shows));
    EXPECT_TRUE(wall_near(wall_rgb_at(pixels, frame_width / 2 - 2, frame_height - 2), c.shows));
    EXPECT_TRUE(wall_near(rig.right_tile(pixels), tile_placeholder))
        << "the other tile keeps its own";
    EXPECT_TRUE(wall_near(wall_rgb_at(pixels, frame_width / 2 + 1, 1), tile_placeholder));

    c.remove(rig.state, node);
    pixels = rig.frame_pixels();
    EXPECT_TRUE(wall_near(rig.left_tile(pixels), tile_placeholder))
        << "a removed node shows nothing";
    EXPECT_TRUE(wall_near(wall_rgb_at(pixels, 1, 1), tile_placeholder));
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, ClipWallSwappedTiles,
    ::testing::Values(SwappedNode{"scene",
                                  [](ModelState& state) {
                                      const Uuid scene = add_scene(state, "Blue");
                                      add_layer(state, scene,
                                                item_contents::Source{wall_colour_source(
                                                    state, "Blue fill", {0, 0, 1, 1})});
                                      return scene;
                                  },
                                  {0, 0, 255},
                                  [](ModelState& state, const Uuid& scene) {
                                      state.scenes = state.scenes.erase(scene);
                                  }},
                      SwappedNode{"source",
                                  [](ModelState& state) {
                                      return wall_colour_source(state, "Green", {0, 1, 0, 1});
                                  },
                                  {0, 255, 0},
                                  [](ModelState& state, const Uuid& source) {
                                      state.sources = state.sources.erase(source);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The tiles' frames are drawn with them: with rounded corners the wall's background shows in a
// tile's corner, the tile's own picture a little further in.
TEST(ClipWallsOnAir, ATilesRoundedCornersShowTheWallBehindThem) {
    WallRig rig;
    ASSERT_NE(rig.renderer, nullptr);
    set_source_property(rig.state, rig.wall, "radius", Value(12.0));
    set_source_property(rig.state, rig.wall, "background", Value(Rgba{1, 0, 0, 1}));
    const WallRgb red{255, 0, 0};
    const std::vector<uint8_t> pixels = rig.frame_until([&](const std::vector<uint8_t>& p) {
        return wall_near(rig.left_tile(p), tile_placeholder);
    });
    EXPECT_TRUE(wall_near(rig.left_tile(pixels), tile_placeholder));
    for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{0, 0},
                               {frame_width / 2 - 1, 0},
                               {0, frame_height - 1},
                               {frame_width - 1, frame_height - 1}}) {
        EXPECT_TRUE(wall_near(wall_rgb_at(pixels, x, y), red)) << "corner " << x << ", " << y;
    }
    EXPECT_TRUE(wall_near(wall_rgb_at(pixels, 6, frame_height / 2), tile_placeholder));
}

struct OverlayFade {
    int64_t elapsed_ms;  // since the node was put back
    double level;        // 1 - smootherstep(elapsed / 800)
    friend void PrintTo(const OverlayFade& c, std::ostream* out) { *out << c.elapsed_ms << " ms"; }
};

class ClipWallOverlayFade : public ::testing::TestWithParam<OverlayFade> {};

// A node put back from the left tile covers it with 1 - smootherstep(t / 800) of its picture at
// the frame's time t after, and is gone at 800 ms.
TEST_P(ClipWallOverlayFade, ANodePutBackFadesOutOverItsTile) {
    const OverlayFade& c = GetParam();
    WallRig rig;
    ASSERT_NE(rig.renderer, nullptr);
    const Uuid white = wall_colour_source(rig.state, "White", {1, 1, 1, 1});
    // The wall is up: both tiles show the tile_placeholder.
    std::vector<uint8_t> pixels = rig.frame_until([&](const std::vector<uint8_t>& p) {
        return wall_near(rig.left_tile(p), tile_placeholder) &&
               wall_near(rig.right_tile(p), tile_placeholder);
    });
    ASSERT_TRUE(wall_near(rig.left_tile(pixels), tile_placeholder));

    WallState put_back;
    // The next frame is drawn 5 ms on.
    put_back.unswaps = {{1, {white, rig.now_ms + 5 - c.elapsed_ms}}};
    rig.set_wall_state(put_back);
    pixels = rig.frame_pixels();
    const WallRgb want = wall_mixed({255, 255, 255}, tile_placeholder, c.level);
    EXPECT_TRUE(wall_near(rig.left_tile(pixels), want))
        << "left " << rig.left_tile(pixels)[0] << " want " << want[0];
    EXPECT_TRUE(wall_near(wall_rgb_at(pixels, 1, 1), want));
    EXPECT_TRUE(wall_near(rig.right_tile(pixels), tile_placeholder))
        << "the other tile is not covered";
}

INSTANTIATE_TEST_SUITE_P(Times, ClipWallOverlayFade,
                         ::testing::Values(OverlayFade{0, 1.0}, OverlayFade{200, 0.896484375},
                                           OverlayFade{400, 0.5}, OverlayFade{800, 0.0}),
                         [](const auto& info) {
                             return "At" + std::to_string(info.param.elapsed_ms) + "ms";
                         });

// The renderer is made again (its device lost) while a wall's clip is still opening on the
// wall's worker: the old renderer goes only once that open has ended, so nothing of it runs on,
// and the new renderer plays the wall.
TEST(ClipWallsOnAir, ARendererMadeAgainWhileAClipOpensWaitsForTheOpenToEnd) {
    std::latch opening{1};
    std::latch release{1};
    std::atomic<int> opens = 0;
    std::atomic<bool> open_ended = false;
    WallRig rig([&] {
        render::clip_walls::ClipWallServices services = render::clip_wall_services_on_air();
        services.open = [&, real = services.open](const std::string& path, bool proxies) {
            if (opens++ == 0) {
                opening.count_down();
                release.wait();
                open_ended = true;
            }
            return real(path, proxies);
        };
        return services;
    });
    ASSERT_NE(rig.renderer, nullptr);
    rig.add_clip("red.mkv", yuv_red);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!opening.try_wait() && std::chrono::steady_clock::now() < deadline) {
        rig.frame_pixels();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(opening.try_wait()) << "the wall never opened its clip";

    // The open is let go once the old renderer is gone, or, while its drop waits for the open,
    // a moment after the drop began.
    std::mutex lock;
    std::condition_variable changed;
    bool dropped = false;
    std::jthread releaser([&] {
        std::unique_lock held(lock);
        changed.wait_for(held, 200ms, [&] { return dropped; });
        release.count_down();
    });
    rig.renderer.reset();
    const bool ended_first = open_ended;
    {
        std::lock_guard held(lock);
        dropped = true;
    }
    changed.notify_all();
    EXPECT_TRUE(ended_first) << "the old renderer went while its wall's open still ran";

    rig.make_renderer();
    ASSERT_NE(rig.renderer, nullptr);
    EXPECT_EQ(rig.shows_soon({Seen::red, Seen::red}, false), std::pair(Seen::red, Seen::red));
}

}  // namespace
}  // namespace tandra
