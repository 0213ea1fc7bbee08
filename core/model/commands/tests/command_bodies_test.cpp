// Command bodies read member by member, in both forms: which members are required, which take a
// default, what each refuses and with which words. The message of a text read is compared
// without its position; a parsed value keeps only the last of a member given twice, so those
// rows say what the value reads as.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "json/record_io.h"
#include "json/testing/record_test_support.h"
#include "json/write.h"
#include "model/commands/command.h"
#include "tests/command_cases.h"

namespace tandra {
namespace {

using command_cases::ids;
using json::testing::text_outcome;
using json::testing::value_outcome;
using json::testing::without_position;

struct Body {
    std::string input;
    std::string outcome;
    std::string value = {};  // empty: as `outcome`
};

// An expectation ending in " ..." is the start of the outcome (a long list of words follows).
bool reads_as(const std::string& outcome, const std::string& expected) {
    return expected.ends_with(" ...") ? outcome.starts_with(expected.substr(0, expected.size() - 3))
                                      : outcome == expected;
}

void expect_bodies(std::span<const Body> bodies) {
    for (const Body& b : bodies) {
        const std::string input = ids(b.input);
        SCOPED_TRACE(input);
        const std::string outcome = ids(b.outcome);
        const std::string value = b.value.empty() ? outcome : ids(b.value);
        EXPECT_PRED2(reads_as, without_position(text_outcome<Command>(input)), outcome);
        EXPECT_PRED2(reads_as, value_outcome<Command>(input), value);
    }
}

void expect_bodies(const std::vector<Body>& bodies) {
    expect_bodies(std::span<const Body>(bodies));
}

// Two inputs that must read as one command.
void expect_same(std::string_view a, std::string_view b) {
    const std::string first = text_outcome<Command>(ids(std::string(a)));
    EXPECT_TRUE(first.starts_with("ok ")) << first;
    EXPECT_EQ(first, text_outcome<Command>(ids(std::string(b)))) << a << " / " << b;
}

const std::string cubic = R"({"curve":"cubic","mode":"in_out"})";

TEST(CommandBodies, NudgesAndFramingMoves) {
    const std::string nudged = R"(ok {"cmd":"nudge_item","item":"@1","dx":0.01,"dy":0.0,)"
                               R"("duration_ms":0,"easing":)" +
                               cubic + R"(,"started_ms":null})";
    expect_bodies({
        {R"({"cmd":"nudge_item","item":"@1","dx":0.01})", nudged},
        {R"(["nudge_item","@1",0.01])", nudged},
        {R"({"cmd":"nudge_item","item":"@1","dy":0.01})", "missing field `dx`"},
        {R"({"cmd":"nudge_item","visible":true})", "missing field `item`"},
        {R"(["nudge_item"])",
         "invalid length 0, expected struct variant Command::NudgeItem with 6 elements"},
        {R"(["nudge_item","@1"])",
         "invalid length 1, expected struct variant Command::NudgeItem with 6 elements"},
        {R"(["nudge_item","@1",1,2,3,["sine","in"],5,6])",
         "invalid length 7, expected 6 elements in sequence"},
        {R"({"cmd":"nudge_item","item":"@1","dx":"3"})",
         R"(invalid type: string "3", expected f64)"},
        {R"({"cmd":"nudge_item","item":"@1","dx":true})",
         "invalid type: boolean `true`, expected f64"},
        {R"({"cmd":"nudge_item","item":"@1","dx":1,"duration_ms":150.0})",
         "invalid type: floating point `150.0`, expected u32"},
        {R"({"cmd":"nudge_item","item":"@1","dx":1,"duration_ms":-1})",
         "invalid value: integer `-1`, expected u32"},
        {R"({"cmd":"nudge_item","item":"@1","dx":1,"duration_ms":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"cmd":"nudge_item","item":"@1","dx":3,"duration_ms":5000,"started_ms":7})",
         R"(ok {"cmd":"nudge_item","item":"@1","dx":3.0,"dy":0.0,"duration_ms":5000,)"
         R"("easing":)" +
             cubic + R"(,"started_ms":7})"},
        {R"({"cmd":"nudge_item","item":"@1","dx":1,"easing":{"curve":"sine"}})",
         "missing field `mode`"},
        {R"({"cmd":"nudge_item","item":"@1","dx":1,"dy":1,"dy":2})", "duplicate field `dy`",
         R"(ok {"cmd":"nudge_item","item":"@1","dx":1.0,"dy":2.0,"duration_ms":0,"easing":)" +
             cubic + R"(,"started_ms":null})"},
        {R"({"cmd":"move_to_framing","item":"@1","framing":"@2"})",
         R"(ok {"cmd":"move_to_framing","item":"@1","framing":"@2","started_ms":null})"},
        {R"(["move_to_framing","@1","@2"])",
         R"(ok {"cmd":"move_to_framing","item":"@1","framing":"@2","started_ms":null})"},
        {R"({"cmd":"move_to_framing","item":"@1","framing":"@2","started_ms":null})",
         R"(ok {"cmd":"move_to_framing","item":"@1","framing":"@2","started_ms":null})"},
        {R"(["move_to_framing","@1"])",
         "invalid length 1, expected struct variant Command::MoveToFraming with 3 elements"},
        {R"(["move_to_framing","@1","@2",1,2])",
         "invalid length 4, expected 3 elements in sequence"},
        {R"({"cmd":"move_to_framing","item":"@1","framing":"Wide"})",
         "UUID parsing failed: invalid character: found `W` at 0"},
    });
    expect_same(
        R"({"cmd":"nudge_item","item":"@1","dx":1,"easing":["sine","out"]})",
        R"({"cmd":"nudge_item","item":"@1","dx":1,"easing":{"curve":"sine","mode":"out"}})");
}

TEST(CommandBodies, LayerSettings) {
    expect_bodies({
        {R"({"cmd":"set_item_opacity","item":"@1","opacity":1,"visible":false})",
         R"(ok {"cmd":"set_item_opacity","item":"@1","opacity":1.0})"},
        {R"(["set_item_opacity","@1",2.5])",
         R"(ok {"cmd":"set_item_opacity","item":"@1","opacity":2.5})"},
        {R"({"cmd":"set_item_opacity"})", "missing field `item`"},
        {R"({"cmd":"set_item_opacity","item":"@1","opacity":null})",
         "invalid type: unit value, expected f64"},
        {R"({"cmd":"set_item_label","item":"@1","label":5})",
         "invalid type: integer `5`, expected a string"},
        {R"({"cmd":"set_item_label","item":"@1","label":""})",
         R"(ok {"cmd":"set_item_label","item":"@1","label":""})"},
        {R"({"cmd":"set_item_look","item":"@1"})",
         R"(ok {"cmd":"set_item_look","item":"@1","look":null})"},
        {R"(["set_item_look","@1"])",
         "invalid length 1, expected struct variant Command::SetItemLook with 2 elements"},
        {R"({"cmd":"set_crop","item":"@1"})", "missing field `crop`"},
        {R"({"cmd":"set_crop","item":"@1","crop":null})",
         "invalid type: unit value, expected struct CropPx"},
        {R"({"cmd":"set_crop","item":"@1","crop":{"left":-1,"top":0,"right":0,"bottom":0}})",
         "invalid value: integer `-1`, expected u32"},
        {R"({"cmd":"set_item_raw","item":"@1"})",
         R"(invalid type: string "@1", expected struct Item)"},
        {R"(["set_item_raw"])",
         "invalid length 0, expected struct variant Command::SetItemRaw with 1 element"},
        {R"({"cmd":"unlink_item"})", "missing field `item`"},
        {R"(["unlink_item","@1","@2"])", "invalid length 2, expected 1 element in sequence"},
        {R"({"cmd":"unlink_item","item":5})",
         "invalid type: integer `5`, expected a formatted UUID string"},
    });
    expect_same(R"({"cmd":"set_item_opacity","item":"@1","opacity":0.5})",
                R"(["set_item_opacity","@1",0.5])");
    expect_same(R"({"cmd":"set_crop","item":"@1","crop":{"left":1,"top":2,"right":3,"bottom":4}})",
                R"(["set_crop","@1",[1,2,3,4]])");
}

TEST(CommandBodies, ScenesTransitionsAndCanvasPresence) {
    expect_bodies({
        {R"({"cmd":"create_scene","id":"@1","name":""})",
         R"(ok {"cmd":"create_scene","id":"@1","name":"","index":null})"},
        {R"(["create_scene","@1","A"])",
         R"(ok {"cmd":"create_scene","id":"@1","name":"A","index":null})"},
        {R"(["create_scene","@1"])",
         "invalid length 1, expected struct variant Command::CreateScene with 3 elements"},
        {R"(["create_scene","@1","A",1,2])", "invalid length 4, expected 3 elements in sequence"},
        {R"({"cmd":"create_scene","id":"@1","name":"A","index":null})",
         R"(ok {"cmd":"create_scene","id":"@1","name":"A","index":null})"},
        {R"({"cmd":"create_scene","id":"@1","name":"A","index":-1})",
         "invalid value: integer `-1`, expected usize"},
        {R"({"cmd":"create_scene","id":"@1","name":"A","index":2.0})",
         "invalid type: floating point `2.0`, expected usize"},
        {R"({"cmd":"create_scene"})", "missing field `id`"},
        {R"({"cmd":"create_scene","id":"@1","name":7})",
         "invalid type: integer `7`, expected a string"},
        {R"({"cmd":"set_scene_transition","scene":"@1"})",
         R"(ok {"cmd":"set_scene_transition","scene":"@1","transition":null})"},
        {R"({"cmd":"set_scene_transition","scene":"@1","transition":null})",
         R"(ok {"cmd":"set_scene_transition","scene":"@1","transition":null})"},
        {R"(["set_scene_transition","@1"])",
         R"(ok {"cmd":"set_scene_transition","scene":"@1","transition":null})"},
        {R"(["set_scene_transition"])",
         "invalid length 0, expected struct variant Command::SetSceneTransition with 2 elements"},
        {R"(["set_pair_transition","@1","@2"])",
         R"(ok {"cmd":"set_pair_transition","from":"@1","to":"@2","transition":null})"},
        {R"(["set_pair_transition","@1"])",
         "invalid length 1, expected struct variant Command::SetPairTransition with 3 elements"},
        {R"({"cmd":"set_pair_transition","from":"@1","from":"@3","to":"@2"})",
         "duplicate field `from`",
         R"(ok {"cmd":"set_pair_transition","from":"@3","to":"@2","transition":null})"},
        {R"({"cmd":"set_pair_transition","from":"@1"})", "missing field `to`"},
        {R"({"cmd":"set_saved_transitions","transitions":[]})",
         R"(ok {"cmd":"set_saved_transitions","transitions":[]})"},
        {R"({"cmd":"set_saved_transitions","transitions":null})",
         "invalid type: unit value, expected a sequence"},
        {R"({"cmd":"set_saved_transitions","transitions":{}})",
         "invalid type: map, expected a sequence"},
        {R"({"cmd":"set_saved_transitions"})", "missing field `transitions`"},
        {R"(["set_saved_transitions",[],[]])", "invalid length 2, expected 1 element in sequence"},
        {R"({"cmd":"set_canvas_presence","canvas":"@1","presence":"hidden"})",
         R"(ok {"cmd":"set_canvas_presence","canvas":"@1","presence":"hidden"})"},
        {R"({"cmd":"set_canvas_presence","canvas":"@1","presence":{"hidden":null}})",
         R"(ok {"cmd":"set_canvas_presence","canvas":"@1","presence":"hidden"})"},
        {R"({"cmd":"set_canvas_presence","canvas":"@1","presence":"Hidden"})",
         "unknown variant `Hidden`, expected `active` or `hidden`"},
        {R"({"cmd":"set_canvas_presence","canvas":"@1","presence":1})",
         "invalid type: integer `1`, expected string or map"},
        {R"({"cmd":"set_canvas_presence","canvas":"@1","presence":{}})",
         "invalid value: map, expected map with a single key"},
        {R"({"cmd":"set_canvas_presence","canvas":"@1","presence":{"active":null,"hidden":null}})",
         "invalid value: map, expected map with a single key"},
        {R"({"cmd":"set_canvas_presence","canvas":"@1","presence":{"hidden":3}})",
         "invalid type: integer `3`, expected unit"},
        {R"(["set_canvas_presence","@1"])",
         "invalid length 1, expected struct variant Command::SetCanvasPresence with 2 elements"},
    });
}

TEST(CommandBodies, SourcesMergesAndRemovals) {
    const std::string red = R"(ok {"cmd":"create_source","id":"@1","type_id":"tandra.color",)"
                            R"("name":"Red","props":{"values":{}},"audio":null})";
    expect_bodies({
        {R"({"cmd":"create_source","id":"@1","type_id":"tandra.color","name":"Red"})", red},
        {R"(["create_source","@1","tandra.color","Red"])", red},
        {R"({"cmd":"create_source","id":"@1","type_id":"tandra.color","name":"Red",)"
         R"("audio":null,"enabled":true})",
         red},
        {R"({"cmd":"create_source","id":"@1","type_id":"tandra.color","name":"Red","audio":5})",
         "invalid type: integer `5`, expected struct AudioSettings"},
        {R"(["create_source","@1"])",
         "invalid length 1, expected struct variant Command::CreateSource with 5 elements"},
        {R"({"cmd":"create_source","type_id":"t"})", "missing field `id`"},
        {R"(["create_source","@1","t","N",{"values":{}},null,6])",
         "invalid length 6, expected 5 elements in sequence"},
        {R"({"cmd":"merge_sources","keep":"@1","merge":"x"})",
         R"(invalid type: string "x", expected a sequence)"},
        {R"({"cmd":"merge_sources","keep":"@1","merge":[]})",
         R"(ok {"cmd":"merge_sources","keep":"@1","merge":[]})"},
        {R"({"cmd":"merge_sources","keep":"@1","keep":"@2","merge":[]})", "duplicate field `keep`",
         R"(ok {"cmd":"merge_sources","keep":"@2","merge":[]})"},
        {R"({"cmd":"remove_source_everywhere","source":"@1"})",
         R"(ok {"cmd":"remove_source_everywhere","source":"@1","delete":false})"},
        {R"(["remove_source_everywhere","@1",true])",
         R"(ok {"cmd":"remove_source_everywhere","source":"@1","delete":true})"},
        {R"({"cmd":"remove_source_everywhere","source":"@1","delete":1})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"cmd":"remove_source_everywhere","source":"ZZZZZZZZ"})",
         "UUID parsing failed: invalid character: found `Z` at 0"},
    });
    expect_same(R"({"cmd":"add_audio","source":"@1"})",
                R"({"cmd":"add_audio","source":"00000000000040008000000000000001"})");
    expect_same(R"({"cmd":"add_audio","source":"00000000-0000-4000-8000-0000000000ab"})",
                R"({"cmd":"add_audio","source":"00000000-0000-4000-8000-0000000000AB"})");
}

TEST(CommandBodies, FadesDuplicatesAndSplitRows) {
    const std::string fade = R"(ok {"cmd":"fade_filter_property","filter":"@1","key":"k",)"
                             R"("to":0.5,"duration_ms":1000,"easing":)" +
                             cubic + R"(,"started_ms":null})";
    const std::string audio = R"({"pan":0,"muted":false,"mono":false,"sync_offset":0,"tracks":1,)"
                              R"("monitor":"off"})";
    expect_bodies({
        {R"({"cmd":"fade_filter_property","filter":"@1","key":"k","to":0.5,"duration_ms":1000})",
         fade},
        {R"(["fade_filter_property","@1","k",0.5,1000])", fade},
        {R"(["fade_filter_property","@1","k",0.5])",
         "invalid length 3, expected struct variant Command::FadeFilterProperty with 6 elements"},
        {R"({"cmd":"fade_filter_property","filter":"@1","key":"k","to":"1","duration_ms":1})",
         R"(invalid type: string "1", expected f64)"},
        {R"({"cmd":"fade_filter_property","filter":"@1","key":"k","to":1,"duration_ms":1000.0})",
         "invalid type: floating point `1000.0`, expected u32"},
        {R"({"cmd":"fade_filter_property","filter":"@1","key":"k","to":1,"duration_ms":-1})",
         "invalid value: integer `-1`, expected u32"},
        {R"({"cmd":"fade_filter_property","filter":"@1","key":"k","to":1,)"
         R"("duration_ms":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"cmd":"fade_filter_property","filter":"@1","key":"k","to":1,"duration_ms":0,)"
         R"("started_ms":-5,"easing":["sine","out"]})",
         R"(ok {"cmd":"fade_filter_property","filter":"@1","key":"k","to":1.0,"duration_ms":0,)"
         R"("easing":{"curve":"sine","mode":"out"},"started_ms":-5})"},
        {R"({"cmd":"fade_filter_property","filter":"@1","key":"k","to":1,"duration_ms":0,)"
         R"("easing":{"curve":"linear"}})",
         "missing field `mode`"},
        {R"({"cmd":"fade_filter_property","key":"k"})", "missing field `filter`"},
        {R"({"cmd":"fade_filter_property","filter":"@1","key":"a","key":"k","to":0.5,)"
         R"("duration_ms":1000})",
         "duplicate field `key`", fade},
        {R"({"cmd":"duplicate_dynamic","source":"@1","id":"@2","name":"Copy"})",
         R"(ok {"cmd":"duplicate_dynamic","source":"@1","id":"@2","name":"Copy","paths":{}})"},
        {R"({"cmd":"duplicate_dynamic","source":"@1","id":"@2","name":"C",)"
         R"("paths":{"b":"2","a":"1","b":"3"}})",
         R"(ok {"cmd":"duplicate_dynamic","source":"@1","id":"@2","name":"C",)"
         R"("paths":{"a":"1","b":"3"}})"},
        {R"({"cmd":"duplicate_dynamic","source":"@1","id":"@2","name":"C","paths":["a"]})",
         "invalid type: sequence, expected a map"},
        {R"({"cmd":"duplicate_dynamic","source":"@1","id":"@2","name":"C","paths":{"a":1}})",
         "invalid type: integer `1`, expected a string"},
        {R"({"cmd":"duplicate_dynamic","name":"C"})", "missing field `source`"},
        {R"(["duplicate_dynamic","@1","@2"])",
         "invalid length 2, expected struct variant Command::DuplicateDynamic with 4 elements"},
        {R"({"cmd":"create_split_row","id":"@1","parent":"@2","name":"Voice","audio":)" + audio +
             "}",
         R"(ok {"cmd":"create_split_row","id":"@1","parent":"@2","name":"Voice",)"
         R"("props":{"values":{}},"audio":{"gain_db":null,"pan":0.0,"muted":false,"mono":false,)"
         R"("sync_offset":0.0,"tracks":1,"monitor":"off","visibility":"public","group":null,)"
         R"("stem":true,"sort_order":0,"viewer_volume":1.0,"viewer_muted":false}})"},
        {R"({"cmd":"create_split_row","id":"@1","parent":"@2","name":"Voice"})",
         "missing field `audio`"},
        {R"({"cmd":"create_split_row","id":"@1","parent":"@2","name":"Voice","audio":null})",
         "invalid type: unit value, expected struct AudioSettings"},
        // The property bag has a default, so an array without it still fails at the sound.
        {R"(["create_split_row","@1","@2","Voice"])",
         "invalid length 4, expected struct variant Command::CreateSplitRow with 5 elements"},
        {R"(["create_split_row","@1","@2","Voice",{"values":{}}])",
         "invalid length 4, expected struct variant Command::CreateSplitRow with 5 elements"},
    });
}

TEST(CommandBodies, AudioGroupsNeonAndReplay) {
    expect_bodies({
        {R"(["add_audio","@1"])", R"(ok {"cmd":"add_audio","source":"@1"})"},
        {R"(["add_audio"])",
         "invalid length 0, expected struct variant Command::AddAudio with 1 element"},
        {R"(["add_audio","@1",true])", "invalid length 2, expected 1 element in sequence"},
        {R"({"cmd":"create_audio_group","id":"@1","name":"Friends","kind":"send",)"
         R"("send_visibility":"public"})",
         R"(ok {"cmd":"create_audio_group","id":"@1","name":"Friends","kind":"send",)"
         R"("send_visibility":"public"})"},
        {R"({"cmd":"create_audio_group","id":"@1","name":"F","kind":{"send":null},)"
         R"("send_visibility":null})",
         R"(ok {"cmd":"create_audio_group","id":"@1","name":"F","kind":"send",)"
         R"("send_visibility":null})"},
        {R"({"cmd":"create_audio_group","id":"@1","name":"F","kind":"Folder"})",
         "unknown variant `Folder`, expected `folder` or `send`"},
        {R"({"cmd":"create_audio_group","id":"@1","kind":"send"})", "missing field `name`"},
        {R"(["create_audio_group","@1","Voice"])",
         "invalid length 2, expected struct variant Command::CreateAudioGroup with 4 elements"},
        {R"({"cmd":"neon_sign","source":"@1","op":"ignite"})",
         R"(ok {"cmd":"neon_sign","source":"@1","op":"ignite","at_ms":null})"},
        {R"(["neon_sign","@1","power_down",1500])",
         R"(ok {"cmd":"neon_sign","source":"@1","op":"power_down","at_ms":1500})"},
        {R"({"cmd":"neon_sign","source":"@1","op":"Ignite"})",
         "unknown variant `Ignite`, expected `ignite` or `power_down`"},
        {R"({"cmd":"neon_sign","source":"@1","op":{"ignite":null}})",
         R"(ok {"cmd":"neon_sign","source":"@1","op":"ignite","at_ms":null})"},
        {R"({"cmd":"neon_sign","source":"@1","op":{}})",
         "invalid value: map, expected map with a single key"},
        {R"({"cmd":"neon_sign","source":"@1","op":0})",
         "invalid type: integer `0`, expected string or map"},
        {R"({"cmd":"neon_burst","source":"@1","parts":3,"ms":800})",
         R"(ok {"cmd":"neon_burst","source":"@1","parts":3,"color":null,"ms":800,"at_ms":null})"},
        {R"({"cmd":"neon_burst","source":"@1","parts":3,"ms":800,"color":[1,0.5]})",
         "invalid length 2, expected an array of length 3"},
        {R"({"cmd":"neon_burst","source":"@1","parts":3,"ms":800,"color":[1,0,0,1]})",
         "invalid length 4, expected 3 elements in sequence"},
        {R"({"cmd":"neon_burst","source":"@1","parts":3,"ms":800,"color":"red"})",
         R"(invalid type: string "red", expected an array of length 3)"},
        {R"(["neon_burst","@1",3,null,800])",
         R"(ok {"cmd":"neon_burst","source":"@1","parts":3,"color":null,"ms":800,"at_ms":null})"},
        {R"(["neon_burst","@1",3])",
         "invalid length 3, expected struct variant Command::NeonBurst with 5 elements"},
        {R"(["neon_burst","@1",3,[1,0,0]])",
         "invalid length 3, expected struct variant Command::NeonBurst with 5 elements"},
        {R"({"cmd":"neon_burst","source":"@1","parts":-1,"ms":800})",
         "invalid value: integer `-1`, expected u32"},
        {R"({"cmd":"neon_burst","source":"@1","parts":1,"ms":800.0})",
         "invalid type: floating point `800.0`, expected u32"},
        {R"({"cmd":"neon_burst","source":"@1"})", "missing field `parts`"},
        {R"({"cmd":"set_obs_replay_off","off":true,"x":1})",
         R"(ok {"cmd":"set_obs_replay_off","off":true})"},
        {R"(["set_obs_replay_off",true])", R"(ok {"cmd":"set_obs_replay_off","off":true})"},
        {R"({"cmd":"set_obs_replay_off"})", "missing field `off`"},
        {R"({"cmd":"set_obs_replay_off","off":1})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"cmd":"set_obs_replay_off","off":"true"})",
         R"(invalid type: string "true", expected a boolean)"},
        {R"(["set_obs_replay_off",true,false])",
         "invalid length 2, expected 1 element in sequence"},
    });
}

TEST(CommandBodies, EnvelopeTagsAndVariantChoices) {
    const std::string renamed = R"(ok {"cmd":"rename","id":"@1","name":"x"})";
    expect_bodies({
        {R"({"name":"x","cmd":"rename","id":"@1","comment":"kept out"})", renamed},
        {R"(["rename","@1","x"])", renamed},
        {R"({"cmd":"Rename","id":"@1","name":"x"})",
         "unknown variant `Rename`, expected one of ..."},
        {R"({"cmd":7,"id":"@1","name":"x"})", "invalid type: integer `7`, expected ..."},
        {R"({})", "missing field `cmd`"},
        {R"({"cmd":"rename","cmd":"rename","id":"@1","name":"x"})", "duplicate field `cmd`",
         renamed},
        {R"(["rename","@1"])",
         "invalid length 1, expected struct variant Command::Rename with 2 elements"},
        {R"(["rename","@1","x",1])", "invalid length 3, expected 2 elements in sequence"},
        {R"(["set_item_visible","@1",true])",
         R"(ok {"cmd":"set_item_visible","item":"@1","visible":true,"animate":false})"},
        {R"({"cmd":"set_item_visible","item":"@1"})", "missing field `visible`"},
        {R"(["set_vcam_scene"])", R"(ok {"cmd":"set_vcam_scene","scene":null})"},
        {R"(["set_preview",null])", R"(ok {"cmd":"set_preview","scene":null})"},
        {R"({"cmd":"set_item_blend","item":"@1","blend":{"screen":null}})",
         R"(ok {"cmd":"set_item_blend","item":"@1","blend":"screen"})"},
        {R"({"cmd":"set_item_blend","item":"@1","blend":{"screen":1}})",
         "invalid type: integer `1`, expected unit"},
        {R"({"cmd":"set_item_blend","item":"@1","blend":{"screen":null,"normal":null}})",
         "invalid value: map, expected map with a single key"},
        {R"({"cmd":"set_canvas_program","canvas":"@1","program":{"kind":1,"scene":"@2"}})",
         R"(ok {"cmd":"set_canvas_program","canvas":"@1","program":{"kind":"pinned",)"
         R"("scene":"@2"}})"},
        {R"({"cmd":"set_canvas_program","canvas":"@1","program":{"kind":2,"scene":"@2"}})",
         "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {R"({"cmd":"switch_source","source":"@1","step":{"to":5,"index":2}})",
         "invalid type: integer `5`, expected string or map"},
        {R"({"source":"@1","cmd":"add_audio"})", R"(ok {"cmd":"add_audio","source":"@1"})"},
        {R"({"Cmd":"add_audio","source":"@1"})", "missing field `cmd`"},
        {R"([])", "missing field `cmd`"},
        {R"({"cmd":5,"source":"@1"})", "invalid type: integer `5`, expected variant identifier"},
        {R"({"cmd":"no_such_command"})",
         "unknown variant `no_such_command`, expected one of `create_source`, `create_scene`, ..."},
        {R"("add_audio")",
         R"(invalid type: string "add_audio", expected internally tagged enum Command)"},
        {R"({"cmd":"add_canvas","id":"@1","role":{"custom":300},"resolution":[1,2],)"
         R"("fps":{"num":30,"den":1}})",
         "invalid value: integer `300`, expected u8"},
        {R"({"cmd":"add_canvas","id":"@1","role":"custom","resolution":[1,2],)"
         R"("fps":{"num":30,"den":1}})",
         "invalid type: unit variant, expected newtype variant"},
        {R"({"cmd":"add_canvas","id":"@1","role":{"custom":0},"resolution":[1,2],)"
         R"("fps":{"num":30,"den":1}})",
         R"(ok {"cmd":"add_canvas","id":"@1","role":{"custom":0},"resolution":[1,2],)"
         R"("fps":{"num":30,"den":1},"name":null})"},
        {R"({"cmd":"neon_sign","source":"@1","op":"powerdown"})",
         "unknown variant `powerdown`, expected `ignite` or `power_down`"},
        {R"({"cmd":"nudge_item","item":"@1","dx":1,"easing":{"curve":"sine","mode":"In_Out"}})",
         "unknown variant `In_Out`, expected one of `in`, `out`, `in_out`"},
        {R"({"cmd":"nudge_item","item":"@1","dx":1,"easing":{"curve":"sine","mode":{"in":{}}}})",
         R"(ok {"cmd":"nudge_item","item":"@1","dx":1.0,"dy":0.0,"duration_ms":0,)"
         R"("easing":{"curve":"sine","mode":"in"},"started_ms":null})"},
        {R"({"cmd":"nudge_item","item":"@1","dx":1,"easing":{"curve":"sine","mode":{"in":1}}})",
         "invalid type: integer `1`, expected unit"},
    });
    const std::string timer = ids(R"(["timer","@1","add",5])");
    EXPECT_TRUE(text_outcome<Command>(timer).starts_with("invalid type: ")) << timer;
    EXPECT_TRUE(value_outcome<Command>(timer).starts_with("invalid type: ")) << timer;
}

TEST(CommandBodies, SourceFilterAndLiveActionDefaults) {
    expect_bodies({
        {R"({"cmd":"create_split_row","id":"@1","parent":"@2","name":"A"})",
         "missing field `audio`"},
        {R"({"cmd":"set_property","node":"@1","key":"k","value":null})",
         R"(ok {"cmd":"set_property","node":"@1","key":"k","value":null})"},
        {R"({"cmd":"set_property","node":"@1","key":"k"})",
         R"(ok {"cmd":"set_property","node":"@1","key":"k","value":null})"},
        {R"({"cmd":"timer","source":"@1","op":"add","ms":-5000})",
         R"(ok {"cmd":"timer","source":"@1","op":"add","ms":-5000,"at_ms":null})"},
        {R"({"cmd":"timer","source":"@1"})", "missing field `op`"},
        {R"({"cmd":"timer","source":"@1","op":"start","note":1})",
         R"(ok {"cmd":"timer","source":"@1","op":"start","at_ms":null})"},
        {R"({"cmd":"clip_wall","source":"@1","op":"focus"})",
         R"(ok {"cmd":"clip_wall","source":"@1","op":"focus","tile":null,"at_ms":null})"},
        {R"({"cmd":"clip_wall","source":"@1","op":"focus","tile":3,"finish":true})",
         R"(ok {"cmd":"clip_wall","source":"@1","op":"focus","tile":3,"finish":true,)"
         R"("at_ms":null})"},
        {R"({"cmd":"clip_wall","source":"@1","op":"highlight"})",
         R"(ok {"cmd":"clip_wall","source":"@1","op":"highlight","tile":null,"at_ms":null})"},
        {R"({"cmd":"type_text","source":"@1","text":"hi","duration_ms":5})",
         R"(ok {"cmd":"type_text","source":"@1","text":"hi","shown":0,"duration_ms":5,)"
         R"("started_ms":null})"},
        {R"({"cmd":"switch_source","source":"@1","step":{"to":"next","index":null}})",
         R"(ok {"cmd":"switch_source","source":"@1","step":{"to":"next"},"at_ms":null})"},
        {R"({"cmd":"switch_source","source":"@1","step":{"to":"next","index":0}})",
         "invalid type: integer `0`, expected unit variant Step::Next"},
        {R"({"cmd":"switch_source","source":"@1","step":["previous",null]})",
         R"(ok {"cmd":"switch_source","source":"@1","step":{"to":"previous"},"at_ms":null})"},
        {R"({"cmd":"switch_source","source":"@1","step":[1,null]})",
         R"(ok {"cmd":"switch_source","source":"@1","step":{"to":"previous"},"at_ms":null})"},
        {R"({"cmd":"switch_source","source":"@1","step":["index",3,4]})",
         "invalid length 3, expected 2 elements in sequence"},
        {R"({"cmd":"switch_source","source":"@1","step":{"to":1}})",
         "invalid type: integer `1`, expected string or map"},
    });
    expect_same(R"({"cmd":"add_filter","source":"@1","id":"@2","type_id":"t","name":"F"})",
                R"({"cmd":"add_filter","source":"@1","id":"@2","type_id":"t","name":"F",)"
                R"("enabled":true})");
    expect_same(R"({"cmd":"neon_burst","source":"@1","parts":2,"ms":1,"color":null})",
                R"({"cmd":"neon_burst","source":"@1","parts":2,"ms":1})");
}

TEST(CommandBodies, ScenesCanvasesAndRestores) {
    expect_bodies({
        {R"({"cmd":"add_to_scenes","canvas":"@1","scenes":[],"item":5})",
         "invalid type: integer `5`, expected struct Item"},
        {R"({"cmd":"set_item_look","item":"@1","look":null})",
         R"(ok {"cmd":"set_item_look","item":"@1","look":null})"},
        {R"({"cmd":"create_scene_divider","id":"@1"})",
         R"(ok {"cmd":"create_scene_divider","id":"@1","name":null,"index":null})"},
        {R"({"cmd":"set_scene_transition","transition":null})", "missing field `scene`"},
        {R"({"cmd":"set_canvas_resolution","canvas":"@1","w":2,"h":4})",
         R"(ok {"cmd":"set_canvas_resolution","canvas":"@1","w":2,"h":4,"aspect_policy":null})"},
        {R"({"cmd":"set_canvas_resolution","canvas":"@1","w":2,"h":4,"aspect_policy":"fill"})",
         "unknown variant `fill`, expected one of `keep_centered`, `stretch`, `anchor_to_edges`"},
        {R"({"cmd":"create_audio_group","id":"@1","name":"F","kind":"folder"})",
         R"(ok {"cmd":"create_audio_group","id":"@1","name":"F","kind":"folder",)"
         R"("send_visibility":null})"},
        {R"({"cmd":"update_rule"})", "missing field `rule`"},
        {R"({"cmd":"set_layout_raw","scene":"@1","canvas":"@2","layout":null})",
         R"(ok {"cmd":"set_layout_raw","scene":"@1","canvas":"@2","layout":null})"},
        {R"({"cmd":"set_layout_raw","scene":"@1","canvas":"@2"})",
         R"(ok {"cmd":"set_layout_raw","scene":"@1","canvas":"@2","layout":null})"},
        {R"({"cmd":"set_next_item_id","scene":"@1"})", "missing field `value`"},
        {R"({"cmd":"restore_item","item":5})", "invalid type: integer `5`, expected struct Item"},
        {R"({"cmd":"replace_aliases","remove":[],"add":[]})",
         R"(ok {"cmd":"replace_aliases","remove":[],"add":[]})"},
    });
}

// The smaller records that commands carry: timer operations, clip wall operations, alias entries
// and an item's place.
TEST(CommandBodies, TimerClipWallAliasAndLocationMembers) {
    const std::string alias = R"({"namespace":{"ns":"rules"},"name":"Old","target":"@2",)"
                              R"("reason":"rename","created_at":-5})";
    expect_bodies({
        {R"({"cmd":"timer","source":"@1","op":"toggle","ms":5})",
         R"(ok {"cmd":"timer","source":"@1","op":"toggle","at_ms":null})"},
        {R"({"cmd":"timer","source":"@1","op":"set"})", "missing field `ms`"},
        {R"({"cmd":"timer","source":"@1","op":"set","ms":-3})",
         R"(ok {"cmd":"timer","source":"@1","op":"set","ms":-3,"at_ms":null})"},
        {R"({"cmd":"clip_wall","source":"@1","op":"build_out"})",
         R"(ok {"cmd":"clip_wall","source":"@1","op":"build_out","tile":null,"delay_ms":0,)"
         R"("at_ms":null})"},
        {R"({"cmd":"clip_wall","source":"@1","op":"swap"})", "missing field `tile`"},
        {R"({"cmd":"clip_wall","source":"@1","op":"pause","tile":3,"x":[1]})",
         R"(ok {"cmd":"clip_wall","source":"@1","op":"pause","at_ms":null})"},
        {R"({"cmd":"replace_aliases","remove":[],"add":[)" + alias + "]}",
         R"(ok {"cmd":"replace_aliases","remove":[],"add":[)" + alias + "]}"},
        {R"({"cmd":"replace_aliases","remove":[],"add":[{"namespace":{"ns":"rules","owner":[]},)"
         R"("name":"Old","target":"@2","reason":"rename","created_at":1}]})",
         "invalid type: sequence, expected unit variant Namespace::Rules"},
        {R"({"cmd":"replace_aliases","remove":[],"add":[{"namespace":{"ns":"filters_of",)"
         R"("owner":"@3"},"name":"Old","target":"@2","reason":"rename","created_at":1,)"
         R"("obs":true}]})",
         R"(ok {"cmd":"replace_aliases","remove":[],"add":[{"namespace":{"ns":"filters_of",)"
         R"("owner":"@3"},"name":"Old","target":"@2","reason":"rename","created_at":1,)"
         R"("obs":true}]})"},
        {R"({"cmd":"replace_aliases","remove":[],"add":[{"namespace":{"ns":"rules"},)"
         R"("name":"  ","target":"@2","reason":"rename","created_at":1}]})",
         "a name can't be empty"},
        // A parsed object's members come in key order, so there the item's fault is met first.
        {R"({"cmd":"restore_item","location":{"scene":"@1","canvas":"@2"},"item":{}})",
         "missing field `index`", "missing field `id`"},
    });
    expect_same(R"({"cmd":"clip_wall","source":"@1","op":6,"tile":2})",
                R"({"cmd":"clip_wall","source":"@1","op":"swap","tile":2})");
    expect_same(R"({"cmd":"replace_aliases","remove":[],"add":[{"namespace":{"ns":"rules",)"
                R"("owner":null},"name":"Old","target":"@2","reason":"rename","created_at":1}]})",
                R"({"cmd":"replace_aliases","remove":[],"add":[{"namespace":{"ns":"rules"},)"
                R"("name":"Old","target":"@2","reason":"rename","created_at":1}]})");
}

// A number that is not finite is written as null, and that null does not read back into a number
// that must be there; the compact text leads with "cmd", the document keeps its keys in order.
TEST(CommandBodies, NonFiniteNumbersAreWrittenAsNullAndRefusedOnTheWayBack) {
    const Uuid item = *parse_uuid_opt(ids("@1"));
    commands::NudgeItem nudged;
    nudged.item = item;
    nudged.dx = std::numeric_limits<double>::infinity();
    nudged.dy = std::nan("");
    const Command nudge = nudged;
    const Result<std::string> written = json::to_compact(nudge);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, ids(R"({"cmd":"nudge_item","item":"@1","dx":null,"dy":null,)"
                            R"("duration_ms":0,"easing":)" +
                            cubic + R"(,"started_ms":null})"));
    EXPECT_EQ(without_position(text_outcome<Command>(*written)),
              "invalid type: unit value, expected f64");
    const Result<json::Value> document = json::to_document(nudge);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(json::to_compact_text(*document),
              ids(R"({"cmd":"nudge_item","duration_ms":0,"dx":null,"dy":null,"easing":)" + cubic +
                  R"(,"item":"@1","started_ms":null})"));
}

}  // namespace
}  // namespace tandra
