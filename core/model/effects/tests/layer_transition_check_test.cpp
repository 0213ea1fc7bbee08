// Which layer transitions may be stored, and the text each refused one gets.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include "model/effects/layer_transition_check.h"

namespace tandra {
namespace {

// A catalogue of two packs: "angular", which takes no settings and fits a layer, and
// "fade_to_color", which paints its own colour.
const PackRules packs{
    [](const PackChoice& choice) -> Result<void> {
        if (choice.id != "angular" && choice.id != "fade_to_color") {
            return fail("there's no pack transition \"" + choice.id + "\"");
        }
        if (!choice.params.empty()) {
            return fail("Angular has no settings");
        }
        return {};
    },
    [](std::string_view id) { return id != "fade_to_color"; },
    [](std::string_view id) {
        return std::string(id == "angular" ? "Angular" : id == "fade_to_color" ? "Color Fade" : id);
    },
};

std::string outcome(const LayerTransition& t) {
    auto checked = validate_layer_transition(t, packs);
    return checked ? "ok" : checked.error().message;
}

LayerTransition fade(uint32_t duration_ms, uint32_t delay_ms = 0) {
    LayerTransition t;
    t.duration_ms = duration_ms;
    t.delay_ms = delay_ms;
    return t;
}

TEST(ValidateLayerTransition, TimesAreLimitedToTwentySecondsDurationFirst) {
    EXPECT_EQ(outcome(fade(20000, 20000)), "ok");
    EXPECT_EQ(outcome(fade(20001)), "A show or hide can take at most 20 s");
    EXPECT_EQ(outcome(fade(0, 20001)), "A show or hide can wait at most 20 s before it starts");
    EXPECT_EQ(outcome(fade(20001, 20001)), "A show or hide can take at most 20 s");
}

TEST(ValidateLayerTransition, EachSetParamMustBeFiniteAndWithinItsBounds) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct ParamCase {
        std::optional<double> LayerParams::*member;
        double value;
        std::string_view expected;
    };
    static const ParamCase cases[] = {
        {&LayerParams::distance, 0, "ok"},
        {&LayerParams::distance, 10, "ok"},
        {&LayerParams::distance, -0.001, "distance must be between 0 and 10"},
        {&LayerParams::distance, inf, "distance must be between 0 and 10"},
        {&LayerParams::scale, 10.5, "scale must be between 0 and 10"},
        {&LayerParams::scale, nan, "scale must be between 0 and 10"},
        {&LayerParams::spin, -1080, "ok"},
        {&LayerParams::spin, 1080, "ok"},
        {&LayerParams::spin, -1080.5, "spin must be between -1080 and 1080"},
        {&LayerParams::spin, -inf, "spin must be between -1080 and 1080"},
        {&LayerParams::bounce, 1, "ok"},
        {&LayerParams::bounce, 1.01, "bounce must be between 0 and 1"},
        {&LayerParams::settle, 0.8, "ok"},
        {&LayerParams::settle, 0.81, "settle must be between 0 and 0.8"},
        {&LayerParams::blur, -0.01, "blur must be between 0 and 1"},
        {&LayerParams::curl, 2, "curl must be between 0 and 1"},
        {&LayerParams::curl, nan, "curl must be between 0 and 1"},
    };
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.expected << " for " << c.value);
        LayerTransition t = fade(100);
        t.params.*c.member = c.value;
        EXPECT_EQ(outcome(t), c.expected);
    }

    LayerTransition two_bad = fade(100);
    two_bad.params.curl = 5;
    two_bad.params.distance = 11;
    EXPECT_EQ(outcome(two_bad), "distance must be between 0 and 10");

    LayerTransition flags = fade(100);
    flags.params.random_spin = true;
    flags.params.random_side = true;
    EXPECT_EQ(outcome(flags), "ok");

    LayerTransition slow_and_bad = fade(20001);
    slow_and_bad.params.spin = 2000;
    EXPECT_EQ(outcome(slow_and_bad), "A show or hide can take at most 20 s");
}

TEST(ValidateLayerTransition, OnlyThePackEffectCarriesAChoiceThatTheCatalogueAccepts) {
    LayerTransition pack = fade(800);
    pack.effect = LayerEffect::pack;
    EXPECT_EQ(outcome(pack), "a pack transition needs its choice");

    pack.params.settle = 0.9;
    EXPECT_EQ(outcome(pack), "settle must be between 0 and 0.8");
    pack.params.settle.reset();

    pack.pack = PackChoice{"angular", {}};
    EXPECT_EQ(outcome(pack), "ok");

    pack.pack = PackChoice{"spiral", {}};
    EXPECT_EQ(outcome(pack), "there's no pack transition \"spiral\"");

    pack.pack = PackChoice{"angular", {{"speed", Value{2.0}}}};
    EXPECT_EQ(outcome(pack), "Angular has no settings");

    pack.pack = PackChoice{"fade_to_color", {}};
    EXPECT_EQ(outcome(pack),
              "Color Fade paints a color of its own between the pictures, so it can't be a "
              "layer's show or hide");

    LayerTransition slide = fade(800);
    slide.effect = LayerEffect::slide;
    slide.pack = PackChoice{"angular", {}};
    EXPECT_EQ(outcome(slide), "only a pack transition has a pack choice");
}

TEST(ValidateLayerTransition, AReadPackWithoutAChoiceIsRefusedWhenStored) {
    auto read = json::read_text<LayerTransition>(R"({"effect": "pack", "duration_ms": 800})");
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(outcome(*read), "a pack transition needs its choice");
}

}  // namespace
}  // namespace tandra
