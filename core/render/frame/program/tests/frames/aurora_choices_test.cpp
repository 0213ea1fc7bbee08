// Auroras on air that follow more than one source: the colour each part of the glow takes ("in
// front", "by position", "most active", mixed), a followed colour's own hue, and the glow
// strengthening with the sound it reacts to.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/frame/program/tests/frames/program_frames.h"
#include "media/capture/capture_shared.h"
#include "model/state/tests/model_fixtures.h"
#include "render/generated/visualizer/visualizer_registry.h"
#include "render/images/picture_reads/tests/gif_testing.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;
using frame_testing::program_frame_when;

constexpr uint32_t width = 160, height = 90;

Uuid lamp(ModelState& state, std::string_view name, Rgba colour) {
    const Uuid id = add_source(state, name, "tandra.color");
    set_source_property(state, id, "color", Value(colour));
    set_source_property(state, id, "size", Value(std::pair<double, double>{0.4, 0.4}));
    return id;
}

// A layer of `scene` showing `node` with its top left at `pos` (canvas heights), scaled.
Uuid placed_layer(ModelState& state, const Uuid& scene, const Uuid& node,
                  std::pair<double, double> pos, double scale = 1) {
    const Uuid item = add_layer(state, scene, item_contents::Source{node});
    change_layer(state, scene, item, [&](Item& i) {
        Transform at;
        at.pos = pos;
        at.scale = {scale, scale};
        i.placement = Free{at};
    });
    return item;
}

// An aurora over the whole canvas glowing along its bottom edge, following `followed` in order.
Uuid aurora_following(ModelState& state, const Uuid& scene, const std::vector<Uuid>& followed,
                      std::string_view mix) {
    const Uuid id = add_source(state, "Aurora", "tandra.aurora");
    std::string follow;
    for (const Uuid& node : followed) {
        follow += (follow.empty() ? "" : ",") + uuid_text(node);
    }
    set_source_property(state, id, "follow", Value(PropertyText{follow}));
    set_source_property(state, id, "mix", Value(PropertyText{std::string(mix)}));
    set_source_property(state, id, "intensity", Value(1.0));
    set_source_property(state, id, "drift", Value(0.3));
    set_source_property(state, id, "ease", Value(0.1));
    add_layer(state, scene, item_contents::Source{id});
    return id;
}

enum class Hue { red, blue, purple };

const char* hue_name(Hue hue) {
    return hue == Hue::red ? "red" : hue == Hue::blue ? "blue" : "purple";
}

// The hue of the brightest pixel of the glow's bottom rows in columns [x0, x1); none when dark.
std::optional<Hue> glow_hue(const Frame& frame, uint32_t x0, uint32_t x1) {
    std::array<uint8_t, 4> best{};
    for (uint32_t y = height - 8; y < height; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            const auto p = frame.at(x, y);
            if (std::max(p[0], p[2]) > std::max(best[0], best[2])) {
                best = p;
            }
        }
    }
    const int blue = best[0], red = best[2];
    if (std::max(blue, red) < 60) {
        return std::nullopt;
    }
    if (red > 2 * blue + 10) {
        return Hue::red;
    }
    if (blue > 2 * red + 10) {
        return Hue::blue;
    }
    return Hue::purple;
}

// A red lamp at the top left and a blue one at the top right of the program, followed in that
// order by an aurora drawn over them; `cover` puts a grey layer over the blue lamp.
struct ChoiceCase {
    const char* name;
    const char* mix;
    std::optional<float> cover;    // the grey cover's alpha; none: no cover
    bool blue_behind_red = false;  // the blue lamp's layer added first
    Hue left, right;
    bool red_in_a_scene = false;  // the red lamp shown through a nested scene
};

TEST(AuroraChoices, EachPartOfTheGlowTakesTheColourItsMixChooses) {
    const ChoiceCase cases[] = {
        {"mixed: both lamps in every part", "mixed", std::nullopt, false, Hue::purple, Hue::purple},
        {"in front: the blue lamp's layer is on top", "in_front", std::nullopt, false, Hue::blue,
         Hue::blue},
        {"in front: the red lamp's layer is on top", "in_front", std::nullopt, true, Hue::red,
         Hue::red},
        {"in front: an opaque layer hides the blue lamp", "in_front", 1.0f, false, Hue::red,
         Hue::red},
        {"in front: a half-clear layer does not hide it", "in_front", 0.5f, false, Hue::blue,
         Hue::blue},
        {"by position: each side takes the lamp above it", "by_position", std::nullopt, false,
         Hue::red, Hue::blue},
        {"in front: the blue lamp over a scene showing the red one", "in_front", std::nullopt,
         false, Hue::blue, Hue::blue, true},
        {"in front: a scene showing the red lamp over the blue one", "in_front", std::nullopt, true,
         Hue::red, Hue::red, true},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(width, height, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        const Uuid red = lamp(state, "Red", Rgba{1, 0, 0, 1});
        const Uuid blue = lamp(state, "Blue", Rgba{0, 0, 1, 1});
        const auto show_red = [&] {
            if (!c.red_in_a_scene) {
                placed_layer(state, scene, red, {0.1, 0});
                return;
            }
            const Uuid inner = add_scene(state, "Inner");
            placed_layer(state, inner, red, {0.1, 0});
            add_layer(state, scene, item_contents::Scene{inner});
        };
        if (c.blue_behind_red) {
            placed_layer(state, scene, blue, {1.2, 0});
            show_red();
        } else {
            show_red();
            placed_layer(state, scene, blue, {1.2, 0});
        }
        if (c.cover) {
            const Uuid grey = lamp(state, "Cover", Rgba{0.5, 0.5, 0.5, *c.cover});
            placed_layer(state, scene, grey, {1.1, 0}, 1.5);
        }
        aurora_following(state, scene, {red, blue}, c.mix);
        const auto left = [](const Frame& f) { return glow_hue(f, 0, 30); };
        const auto right = [](const Frame& f) { return glow_hue(f, width - 30, width); };
        const Frame frame = program_frame_when(
            state, width, height, frame_testing::own_parts(),
            [&](const Frame& f) { return left(f) == c.left && right(f) == c.right; });
        const std::optional<Hue> seen_left = left(frame), seen_right = right(frame);
        EXPECT_EQ(seen_left, c.left) << (seen_left ? hue_name(*seen_left) : "dark");
        EXPECT_EQ(seen_right, c.right) << (seen_right ? hue_name(*seen_right) : "dark");
    }
}

// A camera whose picture flickers between a bright and a dark blue.
class FlickeringBlue final : public clock::LiveFeed {
  public:
    std::shared_ptr<const LatestPicture> picture(int64_t now_ms) override {
        static const std::array<std::shared_ptr<const LatestPicture>, 2> pictures = {
            picture_of(255), picture_of(60)};
        return pictures[(now_ms / 150) % 2];
    }
    std::optional<std::string> problem() override { return std::nullopt; }

  private:
    static std::shared_ptr<const LatestPicture> picture_of(uint8_t blue) {
        auto pixels = std::make_shared<std::vector<uint8_t>>();
        for (int i = 0; i < 16 * 16; ++i) {
            pixels->insert(pixels->end(), {0, 0, blue, 255});
        }
        auto latest = std::make_shared<LatestPicture>();
        latest->width = 16;
        latest->height = 16;
        latest->picture = source_pictures::Rgba{std::move(pixels)};
        return latest;
    }
};

TEST(AuroraChoices, MostActiveFollowsThePictureThatChanges) {
    ModelState state = new_collection(width, height, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    // The still red lamp is followed first, so it leads while neither has moved yet.
    const Uuid red = lamp(state, "Red", Rgba{1, 0, 0, 1});
    placed_layer(state, scene, red, {0.1, 0});
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    set_source_property(state, camera, "device_path", Value(PropertyPath{"/dev/video-stand-in"}));
    placed_layer(state, scene, camera, {1.2, 0}, 2);
    aurora_following(state, scene, {red, camera}, "most_active");
    const auto both_blue = [](const Frame& f) {
        return glow_hue(f, 0, 30) == Hue::blue && glow_hue(f, width - 30, width) == Hue::blue;
    };
    const Frame frame =
        program_frame_when(state, width, height, frame_testing::own_parts(), both_blue,
                           [](const Source&) -> std::unique_ptr<clock::LiveFeed> {
                               return std::make_unique<FlickeringBlue>();
                           });
    EXPECT_TRUE(both_blue(frame));
}

// How much a followed colour's green shows beside its red in the glow.
TEST(AuroraChoices, AFollowedColourLendsItsOwnHue) {
    ModelState state = new_collection(width, height, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    // Orange: sRGB (1, 0.5, 0); a glow at any strength keeps green at about half its red.
    const Uuid orange = lamp(state, "Orange", Rgba{1, 0.5, 0, 1});
    placed_layer(state, scene, orange, {0.1, 0});
    aurora_following(state, scene, {orange}, "mixed");
    const auto green_share = [](const Frame& f) -> std::optional<double> {
        std::array<uint8_t, 4> best{};
        for (uint32_t y = height - 8; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                if (f.at(x, y)[2] > best[2]) {
                    best = f.at(x, y);
                }
            }
        }
        if (best[2] < 150 || best[0] > 10) {
            return std::nullopt;  // not yet lit in the lamp's colour
        }
        return double(best[1]) / best[2];
    };
    const Frame frame =
        program_frame_when(state, width, height, frame_testing::own_parts(),
                           [&](const Frame& f) { return green_share(f).has_value(); });
    const std::optional<double> share = green_share(frame);
    ASSERT_TRUE(share.has_value());
    EXPECT_GT(*share, 0.38);
    EXPECT_LT(*share, 0.62);
}

// A blue picture file, removed with the fixture.
struct BluePicture {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tandra-aurora-choices-XXXXXX").string();
    std::filesystem::path dir = ::mkdtemp(pattern.data());
    std::string file = (dir / "blue.gif").string();
    BluePicture() {
        EXPECT_TRUE(render::testing::write_gif(file, 2, 2, {{0, 0, 2, 2, {2, 2, 2, 2}, 10}}));
    }
    ~BluePicture() { std::filesystem::remove_all(dir); }
};

TEST(AuroraChoices, AnAuroraFollowingASceneOffAirGlowsInWhatTheSceneShows) {
    struct SceneCase {
        const char* name;
        bool picture;  // a blue picture file, else a red colour
        Hue hue;
    };
    const SceneCase cases[] = {
        {"a scene showing a red colour", false, Hue::red},
        {"a scene showing a blue picture", true, Hue::blue},
    };
    BluePicture blue;
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(width, height, 30, "Scene");
        const Uuid program = state.program.begin()->second;
        // The followed scene is on no canvas: only a thumbnail drawn apart shows its colours.
        // What it shows covers it whole, so every point of the glow finds a colour.
        const Uuid off_air = add_scene(state, "Off air");
        if (c.picture) {
            const Uuid picture = add_source(state, "Picture", "tandra.image");
            set_source_property(state, picture, "file", Value(PropertyPath{blue.file}));
            placed_layer(state, off_air, picture, {0, 0}, 80);
        } else {
            const Uuid red = lamp(state, "Red", Rgba{1, 0, 0, 1});
            set_source_property(state, red, "size",
                                Value(std::pair<double, double>{16.0 / 9.0, 1.0}));
            add_layer(state, off_air, item_contents::Source{red});
        }
        aurora_following(state, program, {off_air}, "mixed");
        const auto both = [&c](const Frame& f) {
            return glow_hue(f, 0, 30) == c.hue && glow_hue(f, width - 30, width) == c.hue;
        };
        const Frame frame =
            program_frame_when(state, width, height, frame_testing::own_parts(), both);
        EXPECT_TRUE(both(frame));
    }
}

// The red light of the glow over the whole frame.
uint64_t glow_light(const Frame& frame) {
    uint64_t sum = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            sum += frame.at(x, y)[2];
        }
    }
    return sum;
}

TEST(AuroraChoices, AReactingGlowGrowsWithItsSound) {
    const auto reacting_aurora = [](ModelState& state) {
        const Uuid id = add_source(state, "Aurora", "tandra.aurora");
        set_source_property(state, id, "palette", Value(PropertyText{"#ff0000,#ff0000"}));
        set_source_property(state, id, "intensity", Value(0.4));
        set_source_property(state, id, "drift", Value(0.0));
        set_source_property(state, id, "ease", Value(0.1));
        set_source_property(state, id, "react", Value(true));
        set_source_property(state, id, "react_amount", Value(1.0));
        add_layer(state, state.program.begin()->second, item_contents::Source{id});
        return id;
    };
    // Quiet: the glow once its colours have faded in and stay put.
    ModelState quiet_state = new_collection(width, height, 30, "Scene");
    reacting_aurora(quiet_state);
    uint64_t last = 0;
    int same = 0;
    const uint64_t quiet = glow_light(program_frame_when(
        quiet_state, width, height, frame_testing::own_parts(), [&](const Frame& f) {
            const uint64_t now = glow_light(f);
            same = now > 0 && now == last ? same + 1 : 0;
            last = now;
            return same >= 20;
        }));
    ASSERT_GT(quiet, 0u);

    // Loud: the same aurora with its sound at the top of the scale, a reading that stays young
    // however slowly a loaded machine draws (one a quarter of a second old counts as none).
    ModelState loud_state = new_collection(width, height, 30, "Scene");
    const Uuid loud_aurora = reacting_aurora(loud_state);
    const auto brighter = [&](const Frame& f) { return glow_light(f) > quiet + quiet / 4; };
    visualizer::visualizer_registry().put_reading(
        loud_aurora, {1, 1, 1}, std::chrono::steady_clock::now() + std::chrono::hours(1));
    const Frame loud = program_frame_when(loud_state, width, height, frame_testing::own_parts(),
                                          [&](const Frame& f) { return brighter(f); });
    visualizer::visualizer_registry().retain({});
    EXPECT_TRUE(brighter(loud)) << glow_light(loud) << " against " << quiet << " quiet";
}

}  // namespace
}  // namespace tandra
