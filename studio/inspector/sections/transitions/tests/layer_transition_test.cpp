// A layer's transition records as tables: new records from a kind or a pack, the toss presets,
// the lengths, the vocabularies, and the command that stores a record.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>

#include "inspector/sections/transitions/layer_transition.h"

namespace tandra {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

TEST(LayerTransition, APickedKindMakesItsRecord) {
    const struct {
        const char* base;
        const char* kind;
        const char* result;
    } cases[] = {
        {"{}", "fade",
         R"({"duration_ms": 300, "ease": "ease_in_out", "edge": "left", "effect": "fade"})"},
        {"{}", "toss",
         R"({"duration_ms": 900, "ease": "ease_in_out", "edge": "top", "effect": "toss",
             "params": {"scale": 1.6, "spin": 14, "random_spin": true, "bounce": 0.5,
                        "settle": 0.35}})"},
        {"{}", "roll",
         R"({"duration_ms": 300, "ease": "ease_in_out", "edge": "top", "effect": "roll"})"},
        {R"({"effect": "slide", "edge": "right", "duration_ms": 500, "params": {"distance": 2}})",
         "toss",
         R"({"duration_ms": 900, "edge": "right", "effect": "toss",
             "params": {"scale": 1.6, "spin": 14, "random_spin": true, "bounce": 0.5,
                        "settle": 0.35}})"},
        {R"({"effect": "slide", "edge": "right", "params": {"distance": 2}})", "slide",
         R"({"effect": "slide", "edge": "right", "params": {"distance": 2}})"},
        {R"({"effect": "pack", "pack": {"id": "p1"}})", "fade",
         R"({"effect": "fade", "pack": {"id": "p1"}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(customTransition(json(c.base), c.kind), json(c.result))
            << c.base << " " << c.kind;
    }
    EXPECT_EQ(
        kindKey(customTransition(json(R"({"effect": "pack", "pack": {"id": "p1"}})"), "fade")),
        "fadep1");
}

TEST(LayerTransition, APickedPackPlaysLinearUnlessItWasAPack) {
    EXPECT_EQ(packTransition({}, "p2"),
              json(R"({"duration_ms": 600, "ease": "linear", "edge": "left", "effect": "pack",
                       "pack": {"id": "p2"}})"));
    EXPECT_EQ(
        packTransition(json(R"({"effect": "wipe", "ease": "ease_out", "params": {"a": 1}})"), "p2"),
        json(R"({"effect": "pack", "ease": "linear", "pack": {"id": "p2"}})"));
    EXPECT_EQ(packTransition(json(R"({"effect": "pack", "ease": "ease_in", "pack": {"id": "p1"}})"),
                             "p3"),
              json(R"({"effect": "pack", "ease": "ease_in", "pack": {"id": "p3"}})"));
}

TEST(LayerTransition, TossPresetsMatchOnlyWithARandomSpin) {
    EXPECT_EQ(matchingPreset(json(R"({"scale": 1.6, "spin": 14, "bounce": 0.5, "settle": 0.35})")),
              -1);
    EXPECT_EQ(
        matchingPreset(json(
            R"({"scale": 1.6, "spin": 14, "bounce": 0.5, "settle": 0.35, "random_spin": true})")),
        0);
    EXPECT_EQ(matchingPreset(json(R"({"random_spin": true})")), 0);
    EXPECT_EQ(matchingPreset({}), -1);
    EXPECT_EQ(matchingPreset(presetParams(tossPresets().at(2), {})), 2);
    EXPECT_EQ(
        presetParams(tossPresets().at(1), json(R"({"distance": 3, "random_side": true, "x": 1})")),
        json(R"({"scale": 1.25, "spin": 6, "random_spin": true, "bounce": 0.25, "settle": 0.3,
                       "distance": 3, "random_side": true})"));
    ASSERT_EQ(tossPresets().size(), 3);
    EXPECT_EQ(tossPresets().at(1).durationMs, 1100);
}

TEST(LayerTransition, LengthsAndTheStoredCommand) {
    EXPECT_EQ(transitionDuration(json(R"({"duration_ms": 0})")), 1);
    EXPECT_EQ(transitionDuration(json(R"({"effect": "fade"})")), 300);
    EXPECT_EQ(transitionDuration({}), 0);
    EXPECT_EQ(transitionDelay(json(R"({"delay_ms": -5, "effect": "fade"})")), 0);
    EXPECT_EQ(transitionDelay(json(R"({"delay_ms": 250})")), 250);
    EXPECT_EQ(
        itemTransitionCommand("i1", true, {}),
        json(R"({"cmd": "set_item_transition", "item": "i1", "show": true, "transition": null})"));
    EXPECT_EQ(itemTransitionCommand("i1", false, json(R"({"effect": "fade"})")),
              json(R"({"cmd": "set_item_transition", "item": "i1", "show": false,
                       "transition": {"effect": "fade"}})"));
}

TEST(LayerTransition, TheVocabularies) {
    EXPECT_EQ(effectKinds(true).size(), 9);
    EXPECT_EQ(effectKinds(true).at(7).second, "Toss & land");
    EXPECT_EQ(effectKinds(false).at(7).second, "Toss away");
    EXPECT_EQ(effectKinds(false).at(8).second, "Roll up");
    for (const char* kind : {"slide", "wipe", "flip", "move", "toss", "roll"}) {
        EXPECT_TRUE(hasEdge(kind)) << kind;
    }
    for (const char* kind : {"fade", "zoom", "blur", "pack", ""}) {
        EXPECT_FALSE(hasEdge(kind)) << kind;
    }
    EXPECT_EQ(easeChoices().first().first, "ease_in_out");
    EXPECT_EQ(easeChoices().last().second, "Overshoot");
    EXPECT_EQ(edgeChoices().size(), 4);
    ASSERT_EQ(paramSpecs().size(), 10);
    EXPECT_EQ(paramSpecs().at(3).key, "blur");
    EXPECT_EQ(paramSpecs().at(3).decimals, 1);
    EXPECT_EQ(paramSpecs().at(7).suffix, "°");
}

}  // namespace
}  // namespace tandra
