// Scene transitions read from text, a document and a buffered body: the kind's tag and members
// beside the transition's own, every kind's defaults, and what the writer leaves out.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "model/records/transitions/transition.h"
#include "model/effects/transition_pair.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;
using json::testing::TextCheck;

void expect_transitions(std::span<const Case> cases) {
    json::testing::expect_value_cases<Transition>(cases, TextCheck::without_position);
}

const std::string kind_words =
    "one of `cut`, `fade`, `fade_to_color`, `slide`, `swipe`, `luma_wipe`, `stinger`, `move`, "
    "`effect`, `shader`, `pack`, `layer_by_layer`";

TEST(Transition, ReadsItsOwnMembersBesideTheKindsTagAndMembers) {
    const Case cases[] = {
        {R"({"type": "cut"})", R"(ok {"type":"cut","duration_ms":0})"},
        {R"({"reverse": false, "name": null, "easing": null, "type": "fade"})",
         R"(ok {"type":"fade","duration_ms":0})"},
        {R"({"type": "fade", "duration_ms": 300, "name": "Soft", "reverse": true,)"
         R"( "easing": {"curve": "sine", "mode": "out"}})",
         R"(ok {"type":"fade","duration_ms":300,"name":"Soft",)"
         R"("easing":{"curve":"sine","mode":"out"},"reverse":true})"},
        // The tag may be the kind's position.
        {R"({"type": 4})", R"(ok {"type":"swipe","direction":"left","swipe_in":false,)"
                           R"("duration_ms":0})"},
        {R"({"type": "swipe", "name": "Quick", "direction": "up"})",
         R"(ok {"type":"swipe","direction":"up","swipe_in":false,"duration_ms":0,)"
         R"("name":"Quick"})"},
        {R"({"duration_ms": 500})", "missing field `type`"},
        {R"({"type": 12})", "invalid value: integer `12`, expected variant index 0 <= i < 12"},
        {R"({"type": "dissolve"})", "unknown variant `dissolve`, expected " + kind_words},
        {R"({"type": "Cut"})", "unknown variant `Cut`, expected " + kind_words},
        {R"({"type": "cut", "duration_ms": 2.0})",
         "invalid type: floating point `2.0`, expected u32"},
        {R"({"type": "cut", "duration_ms": 4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        // An own member's failure comes before anything about the kind.
        {R"({"type": "effect", "reverse": 1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"type": "cut", "easing": {"curve": "sine"}})", "missing field `mode`"},
        {R"(["cut"])", "invalid type: sequence, expected struct Transition"},
        {R"("cut")", R"(invalid type: string "cut", expected struct Transition)"},
    };
    expect_transitions(cases);
}

TEST(Transition, SmallKindsFillTheirDefaultsAndWriteEveryMember) {
    const Case cases[] = {
        {R"({"type": "fade_to_color", "color": {"r": 0, "g": 0, "b": 0, "a": 1}})",
         R"(ok {"type":"fade_to_color","color":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},)"
         R"("switch_point":0.5,"duration_ms":0})"},
        // Ranges are the check's, not the reader's.
        {R"({"type": "fade_to_color", "color": [1, 1, 1, 1], "switch_point": 2})",
         R"(ok {"type":"fade_to_color","color":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},)"
         R"("switch_point":2.0,"duration_ms":0})"},
        {R"({"type": "fade_to_color"})", "missing field `color`"},
        {R"({"type": "slide"})", R"(ok {"type":"slide","direction":"left","duration_ms":0})"},
        {R"({"type": "slide", "direction": {"up": null}})",
         R"(ok {"type":"slide","direction":"up","duration_ms":0})"},
        // The value tree keeps only the last of a member given twice.
        {R"({"type": "slide", "direction": "up", "direction": "down"})",
         R"(ok {"type":"slide","direction":"down","duration_ms":0})", "",
         "duplicate field `direction`"},
        {R"({"type": "slide", "direction": "Left"})",
         "unknown variant `Left`, expected one of `left`, `right`, `up`, `down`"},
        {R"({"type": "luma_wipe"})",
         R"(ok {"type":"luma_wipe","pattern":{"kind":"builtin","shape":"horizontal"},)"
         R"("softness":0.0,"invert":false,"duration_ms":0})"},
        {R"({"type": "luma_wipe", "pattern": {"kind": "image", "path": ""}, "invert": true})",
         R"(ok {"type":"luma_wipe","pattern":{"kind":"image","path":""},"softness":0.0,)"
         R"("invert":true,"duration_ms":0})"},
        {R"({"type": "luma_wipe", "pattern": {"kind": "image"}})", "missing field `path`"},
        {R"({"type": "luma_wipe", "pattern": {"kind": "builtin", "shape": "star"}})",
         "unknown variant `star`, expected one of `horizontal`, `vertical`, `diagonal_top_left`, "
         "`diagonal_top_right`, `iris`, `clock`, `barn_door_horizontal`, `barn_door_vertical`, "
         "`box`, `blinds`"},
        // Only an absent member takes its default.
        {R"({"type": "luma_wipe", "pattern": null})",
         "invalid type: null, expected internally tagged enum WipePattern"},
        {R"({"type": "luma_wipe", "softness": null})", "invalid type: null, expected f64"},
    };
    expect_transitions(cases);
}

TEST(Transition, EffectShaderAndPackKindsCarryTheirOwnRecords) {
    const Case cases[] = {
        {R"({"type": "effect"})", "missing field `effect`"},
        {R"({"type": "effect", "effect": "iris"})",
         R"(ok {"type":"effect","effect":"iris","amount":0.5,"softness":0.1,"angle":0.0,)"
         R"("count":8,"shape":"circle","duration_ms":0})"},
        {R"({"type": "effect", "effect": "iris", "count": 2.0})",
         "invalid type: floating point `2.0`, expected u32"},
        {R"({"type": "effect", "effect": "blinds", "count": 0, "amount": 3, "shape": "star"})",
         R"(ok {"type":"effect","effect":"blinds","amount":3.0,"softness":0.1,"angle":0.0,)"
         R"("count":0,"shape":"star","duration_ms":0})"},
        {R"({"type": "shader"})", "missing field `path`"},
        {R"({"type": "shader", "path": "wave.wgsl"})",
         R"(ok {"type":"shader","path":"wave.wgsl","duration_ms":0})"},
        {R"({"type": "shader", "path": "", "settings": {"speed": {"t": "float", "v": 2}}})",
         R"(ok {"type":"shader","path":"","settings":{"speed":{"t":"float","v":2.0}},)"
         R"("duration_ms":0})"},
        {R"({"type": "pack", "id": "swap", "params": {}})",
         R"(ok {"type":"pack","id":"swap","duration_ms":0})"},
        {R"({"type": "pack"})", "missing field `id`"},
    };
    expect_transitions(cases);
}

TEST(Transition, LayerByLayerWritesOnlyWhatDiffersFromItsDefaults) {
    const Case cases[] = {
        {R"({"type": "layer_by_layer"})", R"(ok {"type":"layer_by_layer","duration_ms":0})"},
        {R"({"type": "layer_by_layer", "stagger_ms": 0, "order": "top_first", "overlap": 0,)"
         R"( "glide": true, "nested": false,)"
         R"( "fallback": {"effect": "fade", "duration_ms": 300}})",
         R"(ok {"type":"layer_by_layer","duration_ms":0})"},
        {R"({"type": "layer_by_layer", "glide": false, "nested": true, "overlap": -0.5,)"
         R"( "stagger_ms": 120, "order": "bottom_first"})",
         R"(ok {"type":"layer_by_layer","stagger_ms":120,"order":"bottom_first",)"
         R"("overlap":-0.5,"glide":false,"nested":true,"duration_ms":0})"},
        {R"({"type": "layer_by_layer", "fallback": {"effect": "fade", "duration_ms": 301}})",
         R"(ok {"type":"layer_by_layer","fallback":{"effect":"fade","duration_ms":301,)"
         R"("ease":"ease_in_out","edge":"left"},"duration_ms":0})"},
        {R"({"type": "layer_by_layer", "stagger_ms": 1.5})",
         "invalid type: floating point `1.5`, expected u32"},
        {R"({"type": "layer_by_layer", "fallback": {}})", "missing field `effect`"},
    };
    expect_transitions(cases);
}

// A kind on its own (not inside a transition) may also be given as an array, tag first.
TEST(TransitionKind, ArrayFormsNameTheRecordOrVariantTheyFill) {
    const Case cases[] = {
        {R"(["fade_to_color", [1, 1, 1, 1]])",
         R"(ok {"type":"fade_to_color","color":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},)"
         R"("switch_point":0.5})"},
        {R"(["fade_to_color"])",
         "invalid length 0, expected struct variant TransitionKind::FadeToColor with 2 elements"},
        {R"(["slide"])", R"(ok {"type":"slide","direction":"left"})"},
        {R"(["luma_wipe", ["builtin"]])",
         "invalid length 0, expected struct variant WipePattern::Builtin with 1 element"},
        {R"(["luma_wipe", ["image", "w.png"], 0.5])",
         R"(ok {"type":"luma_wipe","pattern":{"kind":"image","path":"w.png"},"softness":0.5,)"
         R"("invert":false})"},
        {R"(["move"])",
         R"(ok {"type":"move","glide":{"curve":"cubic","mode":"in_out"},"match_names":false,)"
         R"("enter":{"from":"left","zoom":true,"fade":false},)"
         R"("exit":{"from":"right","zoom":true,"fade":false}})"},
        // A carried record's members follow the tag directly.
        {R"(["stinger"])", "invalid length 0, expected struct Stinger with 6 elements"},
        {R"(["stinger", "s.webm"])",
         R"(ok {"type":"stinger","path":"s.webm","point":{"unit":"ms","at":0},)"
         R"("audio":"fade_out_fade_in","monitor":false,"hide_switch":true})"},
        {R"(["effect"])", "invalid length 0, expected struct EffectSettings with 6 elements"},
        {R"(["shader"])", "invalid length 0, expected struct CustomShader with 2 elements"},
        {R"(["pack"])", "invalid length 0, expected struct PackChoice with 2 elements"},
        {R"(["layer_by_layer"])", R"(ok {"type":"layer_by_layer"})"},
        {R"(["swipe", "up", true])", R"(ok {"type":"swipe","direction":"up","swipe_in":true})"},
        {R"(["cut", 1])", "invalid length 1, expected 0 elements in sequence"},
        {"null", "invalid type: null, expected internally tagged enum TransitionKind"},
    };
    json::testing::expect_value_cases<TransitionKind>(cases, TextCheck::without_position);
}

TEST(Transition, DefaultIsTheCutOfNoTime) {
    const Transition cut;
    EXPECT_TRUE(is_default_transition(cut));
    EXPECT_TRUE(is_cut_transition(cut.kind));
    EXPECT_EQ(json::to_compact(cut).value(), R"({"type":"cut","duration_ms":0})");
    auto read = json::read_text<Transition>(R"({"type": "cut"})");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, cut);

    Transition named;
    named.name = "";
    Transition eased;
    eased.easing = Easing{};
    Transition backward;
    backward.reverse = true;
    Transition longer;
    longer.duration_ms = 1;
    Transition fade;
    fade.kind = transition_kinds::Fade{};
    for (const Transition& t : {named, eased, backward, longer, fade}) {
        EXPECT_FALSE(is_default_transition(t)) << json::to_compact(t).value();
    }
    EXPECT_FALSE(is_cut_transition(fade.kind));
}

TEST(Transition, EveryKindRoundTripsThroughBothWrittenForms) {
    Transition t;
    t.duration_ms = 750;
    t.name = "Zwölf";
    t.easing = Easing{Curve::back, EaseMode::in_out};
    t.reverse = true;
    Stinger stinger;
    stinger.path = "ink.webm";
    stinger.point = {PointUnit::frames, 42};
    stinger.matte = Matte{matte_layouts::File{"m.webm"}, true};
    stinger.audio = StingerAudio::crossfade;
    stinger.hide_switch = false;
    LayerByLayer lbl;
    lbl.fallback.pack = PackChoice{"swap", {}};
    lbl.fallback.effect = LayerEffect::pack;
    const TransitionKind kinds[] = {
        transition_kinds::Cut{},
        transition_kinds::Fade{},
        transition_kinds::FadeToColor{Rgba{0.25f, 0.5f, 1, 1}, 0.3},
        transition_kinds::Slide{Direction::down},
        transition_kinds::Swipe{Direction::right, true},
        transition_kinds::LumaWipe{wipe_patterns::Image{"w.png"}, 0.2, true},
        stinger,
        MoveSettings{Easing{Curve::quartic, EaseMode::out}, true, MoveEdge{},
                     MoveEdge{MoveFrom::center, false, true, Easing{}}},
        EffectSettings{Effect::color_shift, 1, 0, -45, 64, IrisShape::heart},
        CustomShader{"s.wgsl", {{"speed", Value{2.0}}}},
        PackChoice{"cube", {{"turns", Value{int64_t{3}}}}},
        lbl,
    };
    for (const TransitionKind& kind : kinds) {
        t.kind = kind;
        SCOPED_TRACE(json::to_compact(t).value());
        json::testing::expect_round_trips(t);
    }
}

TEST(TransitionPair, NeedsAllThreeMembersAndAnObjectForItsTransition) {
    const std::string from = "0190f3a2-7c1e-7abc-8def-0123456789ab";
    const std::string to = "0190f3a2-7c1e-7abc-8def-0123456789ac";
    const std::string ids = R"(")" + from + R"(", ")" + to + R"(")";
    const std::string written = R"(ok {"from":")" + from + R"(","to":")" + to +
                                R"(","transition":{"type":"cut","duration_ms":0}})";
    const Case cases[] = {
        {R"({"to": ")" + to + R"(", "transition": {"type": "cut"}, "from": ")" + from + R"("})",
         written},
        {"[" + ids + R"(, {"type": "cut"}])", written},
        {"[" + ids + "]", "invalid length 2, expected struct TransitionPair with 3 elements"},
        {"[]", "invalid length 0, expected struct TransitionPair with 3 elements"},
        {"[" + ids + R"(, {"type": "cut"}, 1])",
         "invalid length 4, expected fewer elements in array",
         "invalid length 4, expected 3 elements in sequence", "trailing characters"},
        {"[" + ids + R"(, ["cut"]])", "invalid type: sequence, expected struct Transition"},
        {R"({"to": ")" + to + R"(", "transition": {"type": "cut"}})", "missing field `from`"},
        {R"({"from": ")" + from + R"(", "transition": {"type": "cut"}})", "missing field `to`"},
        {R"({"from": ")" + from + R"(", "to": ")" + to + R"("})", "missing field `transition`"},
    };
    json::testing::expect_value_cases<TransitionPair>(cases, TextCheck::without_position);
}

TEST(TransitionPair, DocumentFormKeepsEveryKeyInByteOrder) {
    TransitionPair pair;
    pair.from = *parse_uuid("0190f3a2-7c1e-7abc-8def-0123456789ab");
    pair.to = *parse_uuid("0190f3a2-7c1e-7abc-8def-0123456789ac");
    EXPECT_EQ(json::testing::document_text(pair),
              R"({"from":"0190f3a2-7c1e-7abc-8def-0123456789ab",)"
              R"("to":"0190f3a2-7c1e-7abc-8def-0123456789ac",)"
              R"("transition":{"duration_ms":0,"type":"cut"}})");

    Stinger stinger;
    stinger.path = "s.webm";
    stinger.point = {PointUnit::frames, 30};
    stinger.matte = Matte{matte_layouts::File{"m.webm"}, false};
    pair.transition.kind = stinger;
    EXPECT_EQ(json::testing::document_text(pair.transition),
              R"({"audio":"fade_out_fade_in","duration_ms":0,"hide_switch":true,)"
              R"("matte":{"invert":false,"kind":"file","path":"m.webm"},"monitor":false,)"
              R"("path":"s.webm","point":{"at":30,"unit":"frames"},"type":"stinger"})");
}

}  // namespace
}  // namespace tandra
