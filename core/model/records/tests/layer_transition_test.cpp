// A layer's show and hide transitions and its reveal: their JSON forms on every read path, the
// members each writer leaves out, and the byte order of the document writer.

#include <gtest/gtest.h>

#include "json/testing/record_test_support.h"
#include "model/records/layers/layer_transition.h"

namespace tandra {
namespace {

using json::testing::carried_outcome;
using json::testing::Case;
using json::testing::document_text;
using json::testing::expect_cases;
using json::testing::expect_round_trips;

TEST(LayerTransition, EffectAndDurationAreRequiredAndDefaultsAreWrittenOnlyWhereTheyMust) {
    static const Case cases[] = {
        {R"({"effect": "fade", "duration_ms": 300})", R"(ok {"effect":"fade","duration_ms":300,)"
                                                      R"("ease":"ease_in_out","edge":"left"})"},
        {R"(["slide", 250])",
         R"(ok {"effect":"slide","duration_ms":250,"ease":"ease_in_out","edge":"left"})"},
        {R"(["slide"])",
         "invalid length 1, expected struct LayerTransition with 8 elements at line 1 column 9"},
        {"[]",
         "invalid length 0, expected struct LayerTransition with 8 elements at line 1 column 2"},
        {R"(["fade",1,"linear","left",{},null,false,0,1])",
         "trailing characters at line 1 column 43",
         "invalid length 9, expected fewer elements in array",
         "invalid length 9, expected 8 elements in sequence"},
        {R"(["wipe",5,"back","top",{"curl":0.5},null,true,40])",
         R"(ok {"effect":"wipe","duration_ms":5,"ease":"back","edge":"top",)"
         R"("params":{"curl":0.5},"reverse":true,"delay_ms":40})"},
        {R"({"duration_ms": 300})", "missing field `effect` at line 1 column 20"},
        {R"({"effect": "zoom"})", "missing field `duration_ms` at line 1 column 18"},
        {R"({"effect": "fade", "duration_ms": 300.0})",
         "invalid type: floating point `300.0`, expected u32 at line 1 column 39"},
        {R"({"effect": "fade", "duration_ms": -1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 36"},
        {R"({"effect": "fade", "duration_ms": 4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 44"},
        {R"({"effect": "fade", "duration_ms": 4294967295, "delay_ms": 4294967295})",
         R"(ok {"effect":"fade","duration_ms":4294967295,"ease":"ease_in_out","edge":"left",)"
         R"("delay_ms":4294967295})"},
        {R"({"effect": "fade", "duration_ms": 300, "pack": null, "params": {}, "colour": 1})",
         R"(ok {"effect":"fade","duration_ms":300,"ease":"ease_in_out","edge":"left"})"},
        {R"({"effect": "fade", "duration_ms": 300, "params": [], "reverse": false, "delay_ms": 0})",
         R"(ok {"effect":"fade","duration_ms":300,"ease":"ease_in_out","edge":"left"})"},
        {R"({"effect": "fade", "duration_ms": 300, "params": null})",
         "invalid type: null, expected struct LayerParams at line 1 column 53"},
        {R"({"effect": "fade", "duration_ms": 300, "reverse": null})",
         "invalid type: null, expected a boolean at line 1 column 54"},
        {R"({"effect": "spin", "duration_ms": 300})",
         "unknown variant `spin`, expected one of `fade`, `slide`, `zoom`, `wipe`, `blur`, `flip`, "
         "`move`, `toss`, `roll`, `pack` at line 1 column 17"},
        {R"({"effect": "fade", "duration_ms": 1, "ease": "Linear"})",
         "unknown variant `Linear`, expected one of `linear`, `ease_in`, `ease_out`, "
         "`ease_in_out`, `back` at line 1 column 53"},
        {R"({"effect": "fade", "duration_ms": 1, "edge": {"bottom": null}})",
         R"(ok {"effect":"fade","duration_ms":1,"ease":"ease_in_out","edge":"bottom"})"},
        {R"({"effect": "fade", "effect": "zoom", "duration_ms": 1})",
         "duplicate field `effect` at line 1 column 28",
         R"(ok {"effect":"zoom","duration_ms":1,"ease":"ease_in_out","edge":"left"})"},
        {R"("fade")",
         "invalid type: string \"fade\", expected struct LayerTransition at line 1 column 6"},
        {R"({"effect": "pack", "duration_ms": 800, "pack": {"id": "angular"}})",
         R"(ok {"effect":"pack","duration_ms":800,"ease":"ease_in_out","edge":"left",)"
         R"("pack":{"id":"angular"}})"},
        {R"({"effect": "pack", "duration_ms": 800, "pack": {"params": {}}})",
         "missing field `id` at line 1 column 61"},
    };
    expect_cases<LayerTransition>(cases, carried_outcome<LayerTransition>);
}

TEST(LayerParams, EveryMemberIsOptionalAndOnlyWhatIsSetIsWritten) {
    static const Case cases[] = {
        {"{}", "ok {}"},
        {"[]", "ok {}"},
        {R"({"distance": null, "spin": 90})", R"(ok {"spin":90.0})"},
        {R"({"spin": 90.0, "colour": "red"})", R"(ok {"spin":90.0})"},
        {R"({"random_spin": false, "random_side": false})", "ok {}"},
        {R"({"random_spin": null})", "invalid type: null, expected a boolean at line 1 column 20"},
        {R"({"random_side": 1})",
         "invalid type: integer `1`, expected a boolean at line 1 column 17"},
        {R"({"bounce": "high"})",
         "invalid type: string \"high\", expected f64 at line 1 column 17"},
        {R"({"curl": 0.4, "blur": 0.1, "settle": 0.2, "bounce": 0.3, "random_side": true,)"
         R"( "random_spin": true, "spin": -45, "scale": 1.5, "distance": 2})",
         R"(ok {"distance":2.0,"scale":1.5,"spin":-45.0,"random_spin":true,"random_side":true,)"
         R"("bounce":0.3,"settle":0.2,"blur":0.1,"curl":0.4})"},
        {R"([1, null, 3])", R"(ok {"distance":1.0,"spin":3.0})"},
        {R"([null,null,null,false,false,null,null,null,null,1])",
         "trailing characters at line 1 column 49",
         "invalid length 10, expected fewer elements in array",
         "invalid length 10, expected 9 elements in sequence"},
        {"5", "invalid type: integer `5`, expected struct LayerParams at line 1 column 1"},
    };
    expect_cases<LayerParams>(cases, carried_outcome<LayerParams>);

    EXPECT_TRUE(LayerParams{}.empty());
    LayerParams flag_only;
    flag_only.random_side = true;
    EXPECT_FALSE(flag_only.empty());
    LayerParams zero_blur;
    zero_blur.blur = 0.0;
    EXPECT_FALSE(zero_blur.empty());
    EXPECT_EQ(json::to_compact(zero_blur).value_or("error"), R"({"blur":0.0})");
}

TEST(LayerTransitions, EachDirectionIsOptionalAndNeitherIsWrittenAsAnEmptyObject) {
    static const Case cases[] = {
        {"{}", "ok {}"},
        {"[]", "ok {}"},
        {R"({"show": null})", "ok {}"},
        {R"([null, {"effect": "fade", "duration_ms": 200}])",
         R"(ok {"hide":{"effect":"fade","duration_ms":200,"ease":"ease_in_out","edge":"left"}})"},
        {R"({"hide": {"effect": "zoom", "duration_ms": 1}, "show": ["move", 2, "linear"]})",
         R"(ok {"show":{"effect":"move","duration_ms":2,"ease":"linear","edge":"left"},)"
         R"("hide":{"effect":"zoom","duration_ms":1,"ease":"ease_in_out","edge":"left"}})"},
        {R"({"show": {"effect": "zoom"}})", "missing field `duration_ms` at line 1 column 27"},
        {R"({"show": 5})",
         "invalid type: integer `5`, expected struct LayerTransition at line 1 column 10"},
        {R"([null, null, null])", "trailing characters at line 1 column 14",
         "invalid length 3, expected fewer elements in array",
         "invalid length 3, expected 2 elements in sequence"},
        {"true",
         "invalid type: boolean `true`, expected struct LayerTransitions at line 1 column 4"},
    };
    expect_cases<LayerTransitions>(cases, carried_outcome<LayerTransitions>);
}

TEST(Reveal, AllThreeMembersAreRequiredAndAlwaysWritten) {
    static const Case cases[] = {
        {R"({"showing": false, "started_ms": -5, "transition": ["fade", 300]})",
         R"(ok {"showing":false,"started_ms":-5,"transition":)"
         R"({"effect":"fade","duration_ms":300,"ease":"ease_in_out","edge":"left"}})"},
        {R"([true, 5000, {"effect": "fade", "duration_ms": 300}])",
         R"(ok {"showing":true,"started_ms":5000,"transition":)"
         R"({"effect":"fade","duration_ms":300,"ease":"ease_in_out","edge":"left"}})"},
        {R"({"showing": true, "started_ms": 5000})",
         "missing field `transition` at line 1 column 37"},
        {R"({"transition": ["fade", 1]})", "missing field `showing` at line 1 column 27"},
        {R"({"showing": true, "transition": ["fade", 1]})",
         "missing field `started_ms` at line 1 column 44"},
        {R"([true, 5000])",
         "invalid length 2, expected struct Reveal with 3 elements at line 1 column 12"},
        {R"({"showing": true, "started_ms": 5000, "transition": null})",
         "invalid type: null, expected struct LayerTransition at line 1 column 56"},
        {R"({"showing": null, "started_ms": 5000, "transition": ["fade", 1]})",
         "invalid type: null, expected a boolean at line 1 column 16"},
        {R"({"showing": true, "started_ms": 1.5, "transition": ["fade", 1]})",
         "invalid type: floating point `1.5`, expected i64 at line 1 column 35"},
        {R"({"showing": true, "started_ms": 9223372036854775808, "transition": ["fade", 1]})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 51"},
        {R"([true, 1, ["fade", 1], 0])", "trailing characters at line 1 column 24",
         "invalid length 4, expected fewer elements in array",
         "invalid length 4, expected 3 elements in sequence"},
        {"null", "invalid type: null, expected struct Reveal at line 1 column 4"},
    };
    expect_cases<Reveal>(cases, carried_outcome<Reveal>);
}

LayerTransition plain(LayerEffect effect, uint32_t duration_ms) {
    LayerTransition t;
    t.effect = effect;
    t.duration_ms = duration_ms;
    return t;
}

LayerTransition full_transition() {
    LayerTransition t;
    t.effect = LayerEffect::pack;
    t.duration_ms = 800;
    t.ease = LayerEase::back;
    t.edge = Edge::bottom;
    t.params.spin = 720;
    t.params.random_side = true;
    t.pack = PackChoice{"angular", {{"starting_angle", Value{45.0}}}};
    t.reverse = true;
    t.delay_ms = 120;
    return t;
}

TEST(LayerTransition, CompactTextKeepsDeclarationOrderAndTheDocumentSortsItsKeys) {
    const LayerTransition t = full_transition();
    EXPECT_EQ(json::to_compact(t).value_or("error"),
              R"({"effect":"pack","duration_ms":800,"ease":"back","edge":"bottom",)"
              R"("params":{"spin":720.0,"random_side":true},)"
              R"("pack":{"id":"angular","params":{"starting_angle":{"t":"float","v":45.0}}},)"
              R"("reverse":true,"delay_ms":120})");
    EXPECT_EQ(document_text(t),
              R"({"delay_ms":120,"duration_ms":800,"ease":"back","edge":"bottom","effect":"pack",)"
              R"("pack":{"id":"angular","params":{"starting_angle":{"t":"float","v":45.0}}},)"
              R"("params":{"random_side":true,"spin":720.0},"reverse":true})");
    EXPECT_EQ(document_text(plain(LayerEffect::fade, 300)),
              R"({"duration_ms":300,"ease":"ease_in_out","edge":"left","effect":"fade"})");
    expect_round_trips(t);
    expect_round_trips(plain(LayerEffect::toss, 0));
}

TEST(LayerTransitions, DocumentsCarryOnlyTheSetDirections) {
    LayerTransitions both{full_transition(), plain(LayerEffect::fade, 300)};
    EXPECT_EQ(document_text(LayerTransitions{}), "{}");
    EXPECT_EQ(document_text(LayerTransitions{std::nullopt, plain(LayerEffect::fade, 300)}),
              R"({"hide":{"duration_ms":300,"ease":"ease_in_out","edge":"left","effect":"fade"}})");
    expect_round_trips(both);
    expect_round_trips(LayerTransitions{});
}

TEST(Reveal, AnItemBeingHiddenWritesShowingFalse) {
    const Reveal hiding{false, -1700000000000, plain(LayerEffect::fade, 300)};
    EXPECT_EQ(document_text(hiding),
              R"({"showing":false,"started_ms":-1700000000000,"transition":)"
              R"({"duration_ms":300,"ease":"ease_in_out","edge":"left","effect":"fade"}})");
    // An item without a reveal writes null, which its writer leaves out.
    EXPECT_EQ(document_text(std::optional<Reveal>{}), "null");
    expect_round_trips(hiding);
    expect_round_trips(Reveal{true, 0, full_transition()});
}

}  // namespace
}  // namespace tandra
