// Whether a pack choice fits its transition, and the catalogue's rules inside the check of a
// layer's show and hide transitions.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/effects/layer_transition_check.h"
#include "model/effects/pack_transition_choice.h"

namespace tandra {
namespace {

PackChoice choice(std::string id, std::vector<std::pair<std::string, Value>> params = {}) {
    PackChoice out{std::move(id), {}};
    for (auto& [name, value] : params) {
        out.params.emplace(std::move(name), std::move(value));
    }
    return out;
}

std::string outcome(const PackChoice& c) {
    const auto checked = check_pack_choice(c);
    return checked ? "ok" : checked.error().message;
}

TEST(CheckPackChoice, SettingsMustBeDeclaredAndOfTheirKind) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const Rgba red{1, 0, 0, 1};
    struct Case {
        PackChoice choice;
        std::string_view expected;
    };
    const Case cases[] = {
        {choice("angular"), "ok"},
        {choice("nope"), R"(there's no pack transition "nope")"},
        {choice("Angular"), R"(there's no pack transition "Angular")"},
        {choice("nope", {{"x", Value(1.0)}}), R"(there's no pack transition "nope")"},
        {choice("angular", {{"starting_angle", Value(45.0)}}), "ok"},
        {choice("angular", {{"starting_angle", Value(int64_t{45})}}), "ok"},
        // Ranges are the renderer's to enforce.
        {choice("angular", {{"starting_angle", Value(9000.0)}}), "ok"},
        {choice("angular", {{"starting_angle", Value(true)}}),
         R"(Angular's "starting_angle" is a number)"},
        {choice("angular", {{"starting_angle", Value(nan)}}),
         R"(Angular's "starting_angle" is a number)"},
        {choice("angular", {{"speed", Value(1.0)}}),
         R"(Angular has no setting "speed" (it has starting_angle))"},
        {choice("fade", {{"speed", Value(1.0)}}), "Fade has no settings"},
        // A whole-number setting takes a fraction, but no text and no infinity.
        {choice("box", {{"rect_in", Value(0.5)}}), "ok"},
        {choice("box", {{"rect_in", Value(PropertyText{"1"})}}),
         R"(Box's "rect_in" is a whole number)"},
        {choice("box", {{"location", Value(inf)}}), R"(Box's "location" is a number)"},
        {choice("rotate_scale_vanish", {{"reverse_effect", Value(false)}}), "ok"},
        {choice("rotate_scale_vanish", {{"reverse_effect", Value(int64_t{1})}}),
         R"(Rotate, scale and vanish's "reverse_effect" is a true or false)"},
        {choice("grid_flip", {{"bgcolor", Value(red)}}), "ok"},
        {choice("grid_flip", {{"bgcolor", Value(std::array<double, 4>{1, 0, 0, 1})}}),
         R"(Grid flip's "bgcolor" is a color)"},
        // Settings are judged in byte order of their names, whatever order they came in.
        {choice("grid_flip", {{"pause", Value(true)}, {"bgcolor", Value(1.0)}}),
         R"(Grid flip's "bgcolor" is a color)"},
        {choice("grid_flip", {{"size_x", Value(int64_t{3})}, {"Size_y", Value(int64_t{3})}}),
         R"(Grid flip has no setting "Size_y" (it has size_x, size_y, pause, divider_width,)"
         R"( bgcolor, randomness))"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.choice), c.expected) << c.choice.id;
    }
}

TEST(PackChoiceDisplayName, IsTheRowsNameOrTheId) {
    EXPECT_EQ(pack_choice_display_name(choice("x_axis_translation")), "Sideways shift");
    EXPECT_EQ(pack_choice_display_name(choice("no_such")), "no_such");
}

TEST(PackTransitionRules, DecideALayersPackChoice) {
    auto layer = [](std::optional<PackChoice> pack) {
        LayerTransition t;
        t.effect = LayerEffect::pack;
        t.duration_ms = 500;
        t.pack = std::move(pack);
        const auto checked = validate_layer_transition(t, pack_transition_rules());
        return checked ? std::string("ok") : checked.error().message;
    };
    EXPECT_EQ(layer(choice("fade")), "ok");
    EXPECT_EQ(layer(choice("angular", {{"starting_angle", Value(30.0)}})), "ok");
    EXPECT_EQ(layer(std::nullopt), "a pack transition needs its choice");
    EXPECT_EQ(layer(choice("nope")), R"(there's no pack transition "nope")");
    // The choice's own fault comes before the colour rule.
    EXPECT_EQ(layer(choice("grid_flip", {{"pause", Value(true)}})),
              R"(Grid flip's "pause" is a number)");
    EXPECT_EQ(layer(choice("fade_color")),
              "Fade through color paints a color of its own between the pictures, so it can't be "
              "a layer's show or hide");
}

}  // namespace
}  // namespace tandra
