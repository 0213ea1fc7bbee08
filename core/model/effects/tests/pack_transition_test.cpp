// The pack catalogue: its rows and order, the header every row's text declares, the index of
// headers by id and the look-ups by id, type text and layer fitness.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "model/effects/pack_transition.h"
#include "model/effects/shader_header.h"
#include "tests/shader_outcomes.h"

namespace tandra {
namespace {

constexpr std::string_view catalogue_ids[] = {
    "advanced_mosaic",
    "angular",
    "block_dissolve",
    "book_flip",
    "bounce",
    "bow_tie",
    "bow_tie_horizontal",
    "bow_tie_vertical",
    "box",
    "burn",
    "burn_through",
    "butterfly_wave",
    "chessboard",
    "circle",
    "circle_crop",
    "circle_open",
    "color_distance",
    "color_phase",
    "coord_from_in",
    "crazy_parametric",
    "cross_warp",
    "cross_zoom",
    "crosshatch",
    "cube",
    "datamosh_strips",
    "defocus_blur",
    "directional",
    "directional_warp",
    "directional_wipe",
    "directional_easing",
    "directional_scaled",
    "dissolve",
    "doom_melt",
    "doorway",
    "dreamy",
    "dreamy_zoom",
    "drop_zone_flicker",
    "edge",
    "fade",
    "fade_color",
    "fade_grayscale",
    "film_burn",
    "fly_eye",
    "fold",
    "fragment",
    "glitch_displace",
    "glitch_memories",
    "grid_flip",
    "heart",
    "hexagonalize",
    "horizontal_close",
    "horizontal_open",
    "hsv_fade",
    "inverted_page_curl",
    "kaleidoscope",
    "leaf",
    "left_right",
    "linear_blur",
    "lost_signal",
    "luminance_melt",
    "morph",
    "mosaic",
    "mosaic_tiles",
    "multiply_blend",
    "overexposure",
    "parametric_glitch",
    "perlin",
    "pinwheel",
    "pixelize",
    "polar_function",
    "polka_dots_curtain",
    "power_kaleido",
    "puzzle",
    "radial",
    "random_noise",
    "random_squares",
    "rectangle",
    "rectangle_crop",
    "revolve",
    "ripple",
    "rolls",
    "rotate",
    "rotate_scale_fade",
    "rotate_scale_vanish",
    "scale_in",
    "x_axis_translation",
    "simple_flip",
    "simple_zoom",
    "simple_zoom_out",
    "slides",
    "split_slide_in_out_horizontal",
    "split_slide_in_out_vertical",
    "split_slide_in_horizontal",
    "split_slide_in_vertical",
    "split_slide_out_horizontal",
    "split_slide_out_vertical",
    "squares_wire",
    "squeeze",
    "star_wipe",
    "static_fade",
    "static_wipe",
    "stereo_viewer",
    "swap",
    "swirl",
    "tangent_motion_blur",
    "tiles_wave",
    "top_bottom",
    "tv_static",
    "undulating_burn_out",
    "vertical_close",
    "vertical_open",
    "water_drop",
    "wind",
    "window_blinds",
    "window_slice",
    "wipe_down",
    "wipe_left",
    "wipe_right",
    "wipe_up",
    "zoom_in_out",
    "zoom_in_circles",
    "zoom_left_wipe",
    "zoom_right_wipe",
};

// Display names that are not simply the id with a capital and spaces.
const std::map<std::string_view, std::string_view> named_otherwise = {
    {"hsv_fade", "HSV fade"},
    {"tv_static", "TV static"},
    {"bow_tie_horizontal", "Bow tie, horizontal"},
    {"bow_tie_vertical", "Bow tie, vertical"},
    {"coord_from_in", "Coordinate warp"},
    {"directional_easing", "Directional, eased"},
    {"directional_scaled", "Directional, scaled"},
    {"fade_color", "Fade through color"},
    {"fade_grayscale", "Fade through gray"},
    {"rotate_scale_fade", "Rotate, scale and fade"},
    {"rotate_scale_vanish", "Rotate, scale and vanish"},
    {"x_axis_translation", "Sideways shift"},
    {"split_slide_in_out_horizontal", "Split slide in and out, horizontal"},
    {"split_slide_in_out_vertical", "Split slide in and out, vertical"},
    {"split_slide_in_horizontal", "Split slide in, horizontal"},
    {"split_slide_in_vertical", "Split slide in, vertical"},
    {"split_slide_out_horizontal", "Split slide out, horizontal"},
    {"split_slide_out_vertical", "Split slide out, vertical"},
    {"zoom_in_out", "Zoom in and out"},
    {"zoom_left_wipe", "Zoom wipe left"},
    {"zoom_right_wipe", "Zoom wipe right"},
};

std::string plain_display_name(std::string_view id) {
    std::string name(id);
    std::ranges::replace(name, '_', ' ');
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool inside(const Value& value, const ShaderBound& low, const ShaderBound& high) {
    if (const int64_t* i = value_if<ValueKind::int_>(value)) {
        return *i >= std::get<int64_t>(low) && *i <= std::get<int64_t>(high);
    }
    const double f = *value_if<ValueKind::float_>(value);
    return f >= std::get<double>(low) && f <= std::get<double>(high);
}

TEST(PackTransitions, RowsAreTheCatalogueInDisplayNameOrder) {
    ASSERT_EQ(PACK_TRANSITIONS.size(), std::size(catalogue_ids));
    std::map<std::string_view, int> licenses;
    for (size_t i = 0; i < PACK_TRANSITIONS.size(); ++i) {
        const PackTransition& row = PACK_TRANSITIONS[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.id, catalogue_ids[i]);
        const auto other = named_otherwise.find(row.id);
        EXPECT_EQ(row.name, other != named_otherwise.end() ? std::string(other->second)
                                                           : plain_display_name(row.id));
        EXPECT_LE(row.id.size(), 29u);
        EXPECT_LE(row.name.size(), 34u);
        EXPECT_FALSE(row.gl_name.empty());
        EXPECT_FALSE(row.author.empty());
        ++licenses[row.license];
        if (i > 0) {
            EXPECT_LT(lower(PACK_TRANSITIONS[i - 1].name), lower(row.name));
        }
    }
    EXPECT_EQ(licenses, (std::map<std::string_view, int>{
                            {"MIT", 121}, {"BSD 3 Clause", 1}, {"BSD 2 Clause", 1}}));
    EXPECT_EQ(pack_transition_by_id("inverted_page_curl")->license, "BSD 3 Clause");
    EXPECT_EQ(pack_transition_by_id("stereo_viewer")->license, "BSD 2 Clause");
}

// Every row's text reads as a header of the catalogue's form, and its code feeds exactly the
// settings it declares: a setting read twice or never would be a broken conversion.
TEST(PackTransitions, EveryHeaderReadsAndItsCodeUsesEachSetting) {
    const std::regex param_use(R"(\bparams\.([A-Za-z_][A-Za-z0-9_]*))");
    std::map<ShaderParamKind, int> kinds;
    int with_settings = 0;
    for (const PackTransition& row : PACK_TRANSITIONS) {
        SCOPED_TRACE(row.id);
        const auto header = parse_shader_params(row.source);
        ASSERT_TRUE(header) << header.error().message;
        EXPECT_EQ(header->name, std::string(row.name));
        EXPECT_EQ(header->about,
                  "By " + std::string(row.author) + ", from the gl-transitions collection.");
        EXPECT_FALSE(header->grows);
        EXPECT_FALSE(header->uses_time);
        EXPECT_NE(row.source.find("fn transition(uv: vec2<f32>) -> vec4<f32>"),
                  std::string_view::npos);
        with_settings += header->params.empty() ? 0 : 1;
        std::multiset<std::string> used;
        const std::string source(row.source);
        for (auto it = std::sregex_iterator(source.begin(), source.end(), param_use);
             it != std::sregex_iterator(); ++it) {
            used.insert((*it)[1].str());
        }
        for (const ShaderParam& param : header->params) {
            SCOPED_TRACE(param.name);
            ++kinds[param.kind];
            EXPECT_TRUE(param.help.empty());
            EXPECT_FALSE(param.unit);
            const bool ranged =
                param.kind == ShaderParamKind::float_ || param.kind == ShaderParamKind::int_;
            EXPECT_EQ(!std::holds_alternative<std::monostate>(param.min), ranged);
            if (ranged) {
                EXPECT_TRUE(inside(param.default_value, param.min, param.max));
            }
            // Colours are read once for the three channels and once for alpha, or once alone.
            const size_t uses = used.count(param.name);
            EXPECT_TRUE(uses == 1 || (param.kind == ShaderParamKind::color && uses == 2)) << uses;
            used.erase(param.name);
        }
        EXPECT_TRUE(used.empty()) << "undeclared setting " << *used.begin();
    }
    EXPECT_EQ(with_settings, 86);
    EXPECT_EQ(kinds, (std::map<ShaderParamKind, int>{{ShaderParamKind::float_, 158},
                                                     {ShaderParamKind::int_, 22},
                                                     {ShaderParamKind::bool_, 20},
                                                     {ShaderParamKind::color, 14}}));
}

TEST(PackTransitions, HeadersAreIndexedByIdInByteOrder) {
    const PackTransitionHeaders& headers = pack_transition_headers();
    ASSERT_EQ(headers.size(), 123u);
    EXPECT_EQ(headers.begin()->first, "advanced_mosaic");
    EXPECT_EQ(headers.rbegin()->first, "zoom_right_wipe");
    EXPECT_TRUE(headers.contains("fade"));
    EXPECT_TRUE(headers.at("fade").params.empty());
    EXPECT_FALSE(headers.contains("Fade"));
    EXPECT_FALSE(headers.contains("fade "));
    EXPECT_EQ(&pack_transition_headers(), &headers);
}

TEST(PackTransitions, CatalogueFixesSomeRowsSettings) {
    using shader_outcomes::summaries;
    const PackTransitionHeaders& headers = pack_transition_headers();
    EXPECT_EQ(summaries(headers.at("revolve").params),
              (std::vector<std::string>{
                  R"(center_x float 0.46 [0, 1] "Center X")",
                  R"(center_y float 0.52 [0, 1] "Center Y")",
                  R"(direction float -1 [-1, 1] "Direction")",
                  R"(max_rotation float 1.95 [0, 6] "Max rotation")",
                  R"(peak_zoom float 2.22 [0, 7] "Peak zoom")",
                  R"(swirl float 2.85 [0, 9] "Swirl")",
                  R"(barrel float 0.38 [0, 1] "Barrel")",
                  R"(motion_blur float 1 [0, 1] "Motion blur")",
                  R"(switch_start float 0.3 [0, 1] "Switch start")",
                  R"(switch_end float 0.5 [0, 1] "Switch end")",
                  R"(shadow float 0.16 [0, 1] "Shadow")",
              }));
    EXPECT_EQ(summaries(headers.at("box").params),
              (std::vector<std::string>{
                  R"x(rect_in int 1 [0i, 1i] "Grow inward (1) or outward (0)")x",
                  "location int 0 [0i, 4i] \"From (0 center, 1\u20134 corners)\"",
              }));
    EXPECT_EQ(summaries(headers.at("rotate_scale_vanish").params),
              (std::vector<std::string>{
                  R"(fade_in_second bool true "Fade in second")",
                  R"(reverse_effect bool false "Other way")",
                  R"(reverse_rotation bool false "Reverse rotation")",
              }));
    EXPECT_EQ(summaries(headers.at("bounce").params),
              (std::vector<std::string>{
                  R"(shadow_color color rgba(0, 0, 0, 0.6) "Shadow color")",
                  R"(shadow_height float 0.075 [0, 1] "Shadow height")",
                  R"(bounces float 3 [0, 9] "Bounces")",
              }));
}

TEST(PackTransitions, TwoThreadsAtStartShareOneCompleteIndex) {
    const PackTransitionHeaders* seen[2] = {};
    std::thread a([&] { seen[0] = &pack_transition_headers(); });
    std::thread b([&] { seen[1] = &pack_transition_headers(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->size(), 123u);
}

TEST(PackTransitions, LookUpsMatchIdsExactly) {
    EXPECT_EQ(pack_transition_by_id("fade")->name, "Fade");
    EXPECT_FALSE(pack_transition_by_id("Fade"));
    EXPECT_FALSE(pack_transition_by_id("fade "));
    EXPECT_FALSE(pack_transition_by_id(""));

    EXPECT_EQ(pack_transition_by_name("pack:fade")->id, "fade");
    EXPECT_EQ(pack_transition_by_name("pack:x_axis_translation")->name, "Sideways shift");
    for (std::string_view text : {"fade", "pack:", "Pack:fade", "pack:Fade", "pack: fade",
                                  "pack:fade ", "pack:pack:fade"}) {
        EXPECT_FALSE(pack_transition_by_name(text)) << text;
    }

    EXPECT_EQ(pack_transition_display_name("hsv_fade"), "HSV fade");
    EXPECT_EQ(pack_transition_display_name("no_such"), "no_such");
}

TEST(PackTransitions, ThirtyFourRowsPaintTheirOwnColorAndCannotShowALayer) {
    const std::set<std::string_view> painting = {
        "bounce",
        "burn",
        "butterfly_wave",
        "circle",
        "circle_crop",
        "cube",
        "datamosh_strips",
        "doorway",
        "dreamy_zoom",
        "drop_zone_flicker",
        "edge",
        "fade_color",
        "fade_grayscale",
        "fly_eye",
        "glitch_displace",
        "glitch_memories",
        "grid_flip",
        "hsv_fade",
        "inverted_page_curl",
        "left_right",
        "puzzle",
        "rectangle",
        "rectangle_crop",
        "rotate_scale_vanish",
        "simple_flip",
        "star_wipe",
        "static_fade",
        "static_wipe",
        "stereo_viewer",
        "swap",
        "tangent_motion_blur",
        "top_bottom",
        "tv_static",
        "undulating_burn_out",
    };
    ASSERT_EQ(painting.size(), 34u);
    for (const PackTransition& row : PACK_TRANSITIONS) {
        EXPECT_EQ(pack_transition_fits_layer(row.id), !painting.contains(row.id)) << row.id;
    }
    EXPECT_FALSE(pack_transition_fits_layer("no_such"));
    EXPECT_FALSE(pack_transition_fits_layer("Fade"));
}

}  // namespace
}  // namespace tandra
