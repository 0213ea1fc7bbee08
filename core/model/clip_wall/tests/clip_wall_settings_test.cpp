// A clip wall's typed settings: defaults, clamps and the per-kind reading rules, the frequency
// maps, and the values other parts of the wall derive from the settings.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/text_reader.h"
#include "json/value.h"
#include "model/clip_wall/clip_wall_settings.h"

namespace tandra {
namespace {

PropertyBag bag(std::vector<std::pair<std::string, Value>> values) {
    PropertyBag b;
    for (auto& [k, v] : values) {
        b.values.insert_or_assign(k, std::move(v));
    }
    return b;
}

Value opaque(std::string_view text) {
    auto parsed = json::parse_json_value(text);
    EXPECT_TRUE(parsed) << text;
    return Value(PropertyOpaque{parsed ? *parsed : json::Value()});
}

ClipWallSettings with(std::string key, Value value) {
    return clip_wall_settings(bag({{std::move(key), std::move(value)}}));
}

TEST(ClipWallSettings, AnEmptyBagGivesEveryDefault) {
    const ClipWallSettings s = clip_wall_settings(PropertyBag{});
    EXPECT_EQ(s.rows, 5u);
    EXPECT_EQ(s.cols, 6u);
    EXPECT_EQ(s.tiling, WallTiling::auto_);
    EXPECT_DOUBLE_EQ(s.tile_aspect, 1.7777777777777777);
    EXPECT_EQ(s.gap, 14.0);
    EXPECT_EQ(s.radius, 6.0);
    EXPECT_TRUE(std::holds_alternative<ThinBezel>(s.bezel));
    EXPECT_EQ(s.bezel_width, 5.0);
    EXPECT_EQ(s.bezel_color, (Rgba{0.055f, 0.059f, 0.071f, 1.0f}));
    EXPECT_EQ(s.drift_speed, 36.0);
    EXPECT_EQ(s.drift_dir, 180.0);
    EXPECT_EQ(s.push_in, 0.06);
    EXPECT_EQ(s.push_period_s, 45.0);
    EXPECT_EQ(s.focus_ms, 1400.0);
    EXPECT_TRUE(s.proxies);
    EXPECT_EQ(s.reshuffle_s, 0.0);
    EXPECT_EQ(s.seed, 1u);
    EXPECT_EQ(s.state, WallState{});
    EXPECT_FALSE(s.size);
}

TEST(ClipWallSettings, NumbersAreReadByKindThenClamped) {
    struct Row {
        std::string key;
        Value value;
        double (*field)(const ClipWallSettings&);
        double expected;
    };
    const auto rows_of = [](const ClipWallSettings& s) { return double(s.rows); };
    const auto cols_of = [](const ClipWallSettings& s) { return double(s.cols); };
    const auto dir_of = [](const ClipWallSettings& s) { return s.drift_dir; };
    const auto reshuffle_of = [](const ClipWallSettings& s) { return s.reshuffle_s; };
    const auto speed_of = [](const ClipWallSettings& s) { return s.speed; };
    const auto stagger_of = [](const ClipWallSettings& s) { return s.stagger; };
    const auto focus_of = [](const ClipWallSettings& s) { return s.focus_ms; };
    const auto gap_of = [](const ClipWallSettings& s) { return s.gap; };
    const auto crop_of = [](const ClipWallSettings& s) { return s.crop_left; };
    const auto seed_of = [](const ClipWallSettings& s) { return double(s.seed); };
    const Row rows[] = {
        {"rows", Value(int64_t{0}), rows_of, 1},
        {"rows", Value(24.6), rows_of, 24},
        {"cols", Value(2.5), cols_of, 3},
        {"rows", Value(PropertyText{"7"}), rows_of, 5},
        {"drift_dir", Value(-90.0), dir_of, 270},
        {"drift_dir", Value(int64_t{720}), dir_of, 0},
        {"drift_dir", Value(5000.0), dir_of, 0},
        {"reshuffle_s", Value(int64_t{1}), reshuffle_of, 2},
        {"reshuffle_s", Value(-5.0), reshuffle_of, 0},
        {"reshuffle_s", Value(99999.0), reshuffle_of, 3600},
        {"speed", Value(int64_t{0}), speed_of, 0.25},
        {"stagger", Value(int64_t{1}), stagger_of, 0.5},
        {"focus_ms", Value(60000.0), focus_of, 20000},
        {"gap", Value(std::numeric_limits<double>::quiet_NaN()), gap_of, 14},
        {"crop_left", Value(std::numeric_limits<double>::infinity()), crop_of, 0},
        {"seed", Value(int64_t{-3}), seed_of, 0},
        {"seed", Value(int64_t{0}), seed_of, 0},
        {"seed", Value(1e30), seed_of, 18446744073709551615.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(r.field(with(r.key, r.value)), r.expected);
    }
    EXPECT_EQ(with("seed", Value(1e30)).seed, std::numeric_limits<uint64_t>::max());
}

TEST(ClipWallSettings, WordsFlagsSizeAndBezel) {
    EXPECT_EQ(with("tiling", Value(PropertyEnum{"grid"})).tiling, WallTiling::grid);
    EXPECT_EQ(with("tiling", Value(PropertyPath{"grid"})).tiling, WallTiling::auto_);
    EXPECT_EQ(with("order", Value(PropertyText{"shuffle"})).order, ClipOrder::shuffle);
    EXPECT_EQ(with("order", Value(PropertyText{"Date"})).order, ClipOrder::name);
    EXPECT_EQ(with("sound", Value(PropertyEnum{"focused"})).sound, WallSound::focused);
    EXPECT_TRUE(with("proxies", Value(int64_t{0})).proxies);
    EXPECT_FALSE(with("proxies", Value(false)).proxies);
    EXPECT_FALSE(with("random_start", Value(int64_t{1})).random_start);
    EXPECT_EQ(with("folder", Value(PropertyPath{"C:\\clips"})).folder, "C:\\clips");
    EXPECT_EQ(with("folder", Value(PropertyUrl{"x"})).folder, "");
    EXPECT_FALSE(with("size", Value(std::pair{0.0, 1080.0})).size);
    EXPECT_FALSE(with("size", Value(std::pair{std::numeric_limits<double>::infinity(), 1.0})).size);
    EXPECT_EQ(with("size", Value(std::pair{3.0, 2.0})).size, (std::pair{3.0, 2.0}));

    EXPECT_TRUE(
        std::holds_alternative<ThinBezel>(with("bezel", Value(PropertyText{"look"})).bezel));
    EXPECT_TRUE(
        std::holds_alternative<ThinBezel>(with("bezel", Value(PropertyText{"None"})).bezel));
    EXPECT_TRUE(std::holds_alternative<NoBezel>(with("bezel", Value(PropertyText{"none"})).bezel));
    const ClipWallSettings look = clip_wall_settings(
        bag({{"bezel", Value(PropertyEnum{"look"})}, {"tile_look", opaque(R"({"radius": 9})")}}));
    ASSERT_TRUE(std::holds_alternative<Look>(look.bezel));
    EXPECT_EQ(std::get<Look>(look.bezel).radius, 9.0);
    const ClipWallSettings bad_look = clip_wall_settings(
        bag({{"bezel", Value(PropertyEnum{"look"})}, {"tile_look", opaque(R"({"radius": "9"})")}}));
    EXPECT_TRUE(std::holds_alternative<ThinBezel>(bad_look.bezel));
}

TEST(ClipWallSettings, FrequencyMapsNormaliseTheirPaths) {
    const std::string members =
        R"({"\\clips\\a.mp4\\": "rarely", "b.mp4": "always", "c.mp4": 3, "d.mp4": "Rarely",
            "//": "often", "": "often", "x/": "often", "x\\": "very_rarely"})";
    const ClipWallSettings s = clip_wall_settings(
        bag({{"clip_often", opaque(members)}, {"folder_often", opaque(members)}}));
    // "x\\" sorts after "x/", so its word wins.
    EXPECT_EQ(s.clip_often, (OftenMap{{"clips/a.mp4", Often::rarely}, {"x", Often::very_rarely}}));
    EXPECT_EQ(s.folder_often, (OftenMap{{"b.mp4", Often::always},
                                        {"clips/a.mp4", Often::rarely},
                                        {"x", Often::very_rarely}}));
    EXPECT_TRUE(with("clip_often", opaque("[1]")).clip_often.empty());
    EXPECT_TRUE(with("clip_often", Value(PropertyText{R"({"a": "often"})"})).clip_often.empty());
}

TEST(ClipWallSettings, SingleFolderNames) {
    for (std::string_view yes : {"...", ".hidden", "", "my clips"}) {
        EXPECT_TRUE(is_single_folder_name(yes)) << yes;
    }
    for (std::string_view no : {"a/b", ".", ".."}) {
        EXPECT_FALSE(is_single_folder_name(no)) << no;
    }
}

TEST(ClipWallSettings, TileFrameFollowsTheBezel) {
    ClipWallSettings s;
    const std::optional<Look> thin = tile_frame(s);
    ASSERT_TRUE(thin && thin->border);
    EXPECT_EQ(thin->radius, 6.0);
    EXPECT_EQ(thin->border->width, 5.0);
    EXPECT_EQ(thin->border->colors, std::vector<Rgba>{s.bezel_color});
    EXPECT_EQ(thin->border->align, BorderAlign::inside);
    EXPECT_EQ(tile_frame_inset(s), 5.0);
    s.bezel_width = 0;
    EXPECT_FALSE(tile_frame(s)->border);
    EXPECT_EQ(tile_frame_inset(s), 0.0);
    s.bezel = NoBezel{};
    EXPECT_EQ(tile_frame(s)->radius, 6.0);
    s.radius = 0;
    EXPECT_FALSE(tile_frame(s));
    Look preset;
    Border centred;
    centred.width = 8;
    centred.align = BorderAlign::center;
    preset.border = centred;
    s.bezel = preset;
    EXPECT_EQ(tile_frame(s), preset);
    EXPECT_EQ(tile_frame_inset(s), 4.0);
}

TEST(ClipWallSettings, DerivedValues) {
    ClipWallSettings s;
    s.crop_left = 0.1;
    s.crop_right = std::numeric_limits<double>::quiet_NaN();
    s.crop_bottom = 0.9;
    EXPECT_EQ(crop_rect(s), (std::array<double, 4>{0.1, 0.0, 1.0, 1.0 - 0.45}));

    EXPECT_DOUBLE_EQ(vignette_factor(s, 50, 50, 100, 100), 1.0);
    EXPECT_NEAR(vignette_factor(s, 0, 0, 100, 100), 0.4, 1e-12);
    s.vignette = 0;
    EXPECT_EQ(vignette_factor(s, 0, 0, 0, 0), 1.0);

    EXPECT_EQ(proxy_height(100), 240u);
    EXPECT_EQ(proxy_height(200), 360u);
    EXPECT_EQ(proxy_height(2000), 1080u);

    for (std::string_view yes : {"a.MP4", "dir.x/b.webm", "c:\\v\\x.M2TS", "x.ts"}) {
        EXPECT_TRUE(is_video_file(yes)) << yes;
    }
    for (std::string_view no : {".mp4", "mp4", "a.mp4.txt", "dir.mp4/readme", "a.", ".."}) {
        EXPECT_FALSE(is_video_file(no)) << no;
    }
}

}  // namespace
}  // namespace tandra
