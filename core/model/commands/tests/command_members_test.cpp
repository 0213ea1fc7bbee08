// The members of commands as the protocol carries them: which are required, what a missing one
// becomes in each form, the order they are written in, and that an absent optional member is
// written as null unless the protocol leaves it out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "json/write.h"
#include "model/commands/command.h"
#include "tests/command_cases.h"

namespace tandra {
namespace {

using command_cases::ids;
using command_cases::with_ids;
using json::testing::Case;

const std::string cubic = R"({"curve":"cubic","mode":"in_out"})";

TEST(CommandMembers, SourcesCanvasesTypingAndFadesWriteEveryMember) {
    json::testing::expect_cases<Command>(with_ids({
        {R"({"cmd":"create_source","id":"@1","type_id":"t","name":"A"})",
         R"(ok {"cmd":"create_source","id":"@1","type_id":"t","name":"A","props":{"values":{}},)"
         R"("audio":null})"},
        {R"(["create_source","@1","t"])",
         "invalid length 2, expected struct variant Command::CreateSource with 5 elements at line "
         "1 column 60"},
        {R"({"cmd":"create_split_row","id":"@1","parent":"@2","name":"A","props":{"values":{}}})",
         "missing field `audio` at line 1 column 151"},
        {R"(["create_split_row","@1","@2","A",{"values":{}}])",
         "invalid length 4, expected struct variant Command::CreateSplitRow with 5 elements at "
         "line 1 column 116"},
        {R"({"cmd":"add_canvas","id":"@1","role":"vertical","resolution":[1080,1920],)"
         R"("fps":{"num":30,"den":1}})",
         R"(ok {"cmd":"add_canvas","id":"@1","role":"vertical","resolution":[1080,1920],)"
         R"("fps":{"num":30,"den":1},"name":null})"},
        {R"({"cmd":"add_canvas","id":"@1","role":{"custom":3},"resolution":[1080,1920],)"
         R"("fps":{"num":30,"den":1},"name":"V"})",
         R"(ok {"cmd":"add_canvas","id":"@1","role":{"custom":3},"resolution":[1080,1920],)"
         R"("fps":{"num":30,"den":1},"name":"V"})"},
        {R"({"cmd":"add_canvas","id":"@1","role":"vertical","resolution":[1080],)"
         R"("fps":{"num":30,"den":1}})",
         "invalid length 1, expected a tuple of size 2 at line 1 column 127"},
        {R"({"cmd":"add_canvas","id":"@1","role":"vertical","resolution":{"w":1,"h":2},)"
         R"("fps":{"num":30,"den":1}})",
         "invalid type: map, expected a tuple of size 2 at line 1 column 134"},
        {R"({"cmd":"type_text","source":"@1","text":"hi","duration_ms":500})",
         R"(ok {"cmd":"type_text","source":"@1","text":"hi","shown":0,"duration_ms":500,)"
         R"("started_ms":null})"},
        {R"({"cmd":"type_text","source":"@1","text":"hi"})",
         "missing field `duration_ms` at line 1 column 79"},
        {R"({"cmd":"type_text","source":"@1","text":"hi","duration_ms":-1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 96"},
        {R"({"cmd":"type_text","source":"@1","text":"hi","duration_ms":1.5})",
         "invalid type: floating point `1.5`, expected u32 at line 1 column 97"},
        {R"({"cmd":"neon_burst","source":"@1","parts":2,"color":null,"ms":100})",
         R"(ok {"cmd":"neon_burst","source":"@1","parts":2,"color":null,"ms":100,"at_ms":null})"},
        {R"({"cmd":"neon_burst","source":"@1","parts":2,"color":[1,0.5,0],"ms":100,"at_ms":-5})",
         R"(ok {"cmd":"neon_burst","source":"@1","parts":2,"color":[1.0,0.5,0.0],"ms":100,)"
         R"("at_ms":-5})"},
        {R"({"cmd":"fade_filter_property","filter":"@1","key":"k","to":1,"duration_ms":9})",
         R"(ok {"cmd":"fade_filter_property","filter":"@1","key":"k","to":1.0,"duration_ms":9,)"
         R"("easing":)" +
             cubic + R"(,"started_ms":null})"},
    }));
}

TEST(CommandMembers, PlacementsFramingsAndNudgesWriteEveryMember) {
    json::testing::expect_cases<Command>(with_ids({
        {R"({"cmd":"nudge_item","item":"@1","dx":10})",
         R"(ok {"cmd":"nudge_item","item":"@1","dx":10.0,"dy":0.0,"duration_ms":0,"easing":)" +
             cubic + R"(,"started_ms":null})"},
        {R"({"cmd":"nudge_item","item":"@1","dy":10})", "missing field `dx` at line 1 column 74"},
        {R"(["nudge_item","@1"])",
         "invalid length 1, expected struct variant Command::NudgeItem with 6 elements at line 1 "
         "column 53"},
        {R"({"cmd":"update_framing","item":"@1","framing":"@2"})",
         R"(ok {"cmd":"update_framing","item":"@1","framing":"@2","name":null,)"
         R"("duration_ms":null,"easing":null,"recapture":false})"},
        {R"(["update_framing","@1","@2","N",250])",
         R"(ok {"cmd":"update_framing","item":"@1","framing":"@2","name":"N",)"
         R"("duration_ms":250,"easing":null,"recapture":false})"},
        {R"(["save_framing","@1","@2","N",250])",
         R"(ok {"cmd":"save_framing","item":"@1","id":"@2","name":"N","duration_ms":250,)"
         R"("easing":null})"},
        {R"({"cmd":"save_framing","item":"@1","id":"@2"})",
         "missing field `name` at line 1 column 112"},
        {R"({"cmd":"move_to_framing","item":"@1","framing":"@2","started_ms":-9223372036854775808})",
         R"(ok {"cmd":"move_to_framing","item":"@1","framing":"@2",)"
         R"("started_ms":-9223372036854775808})"},
        {R"({"cmd":"move_to_framing","item":"@1","framing":"@2","started_ms":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 153"},
    }));
}

TEST(CommandMembers, MembersAnArrayMustCarryEvenWhenNone) {
    json::testing::expect_cases<Command>(with_ids({
        {R"(["set_item_label","@1"])",
         "invalid length 1, expected struct variant Command::SetItemLabel with 2 elements at line "
         "1 column 57"},
        {R"(["set_item_label","@1",null])",
         R"(ok {"cmd":"set_item_label","item":"@1","label":null})"},
        {R"({"cmd":"set_item_label","item":"@1"})",
         R"(ok {"cmd":"set_item_label","item":"@1","label":null})"},
        {R"(["set_preview"])",
         "invalid length 0, expected struct variant Command::SetPreview with 1 element at line 1 "
         "column 15"},
        {R"({"cmd":"set_preview"})", R"(ok {"cmd":"set_preview","scene":null})"},
        {R"({"cmd":"set_vcam_scene"})", R"(ok {"cmd":"set_vcam_scene","scene":null})"},
        {R"(["set_move_item","@1"])", R"(ok {"cmd":"set_move_item","item":"@1","settings":null})"},
        {R"(["duplicate_dynamic","@1","@2","N"])",
         R"(ok {"cmd":"duplicate_dynamic","source":"@1","id":"@2","name":"N","paths":{}})"},
    }));
}

TEST(CommandMembers, SwitchStepsHoldTheirTagAndIndexApart) {
    const std::string kinds =
        "expected one of `next`, `previous`, `random`, `first`, `last`, `index`";
    json::testing::expect_cases<Command>(with_ids({
        {R"({"cmd":"switch_source","source":"@1","step":{"to":"next"}})",
         R"(ok {"cmd":"switch_source","source":"@1","step":{"to":"next"},"at_ms":null})"},
        {R"({"cmd":"switch_source","source":"@1","step":{"index":null,"to":{"next":null}}})",
         R"(ok {"cmd":"switch_source","source":"@1","step":{"to":"next"},"at_ms":null})"},
        {R"({"cmd":"switch_source","source":"@1","step":{"index":4,"to":"index","x":1}})",
         R"(ok {"cmd":"switch_source","source":"@1","step":{"to":"index","index":4},)"
         R"("at_ms":null})"},
        {R"({"cmd":"switch_source","source":"@1","step":["index",3]})",
         R"(ok {"cmd":"switch_source","source":"@1","step":{"to":"index","index":3},)"
         R"("at_ms":null})"},
        {R"({"cmd":"switch_source","source":"@1","step":[5,2]})",
         R"(ok {"cmd":"switch_source","source":"@1","step":{"to":"index","index":2},)"
         R"("at_ms":null})"},
        {R"({"cmd":"switch_source","source":"@1","step":["next",null]})",
         R"(ok {"cmd":"switch_source","source":"@1","step":{"to":"next"},"at_ms":null})"},
        {R"({"cmd":"switch_source","source":"@1","step":[6,2]})",
         "invalid value: integer `6`, expected variant index 0 <= i < 6 at line 1 column 84"},
        {R"({"cmd":"switch_source","source":"@1","step":["next"]})",
         "invalid length 1, expected adjacently tagged enum Step at line 1 column 87"},
        {R"({"cmd":"switch_source","source":"@1","step":{"to":0}})",
         "invalid type: integer `0`, expected string or map at line 1 column 87"},
        {R"({"cmd":"switch_source","source":"@1","step":{"to":"next","index":3}})",
         "invalid type: integer `3`, expected unit variant Step::Next at line 1 column 102"},
        {R"({"cmd":"switch_source","source":"@1","step":{"to":"index"}})",
         "missing field `index` at line 1 column 93"},
        {R"({"cmd":"switch_source","source":"@1","step":{"index":1}})",
         "missing field `to` at line 1 column 90"},
        {R"({"cmd":"switch_source","source":"@1","step":{"to":"sideways"}})",
         "unknown variant `sideways`, " + kinds + " at line 1 column 96"},
        {R"({"cmd":"switch_source","source":"@1","step":3})",
         "invalid type: integer `3`, expected adjacently tagged enum Step at line 1 column 80"},
    }));
}

// Where a command holds a tag and its content in two members, the tag is a name: a number is
// taken only as the first element of the array form.
TEST(CommandMembers, AnObjectsTagIsANameNeverANumber) {
    json::testing::expect_cases<Command>(with_ids({
        {R"({"cmd":"set_audio","source":"@1","field":{"field":1,"value":0.25}})",
         "invalid type: integer `1`, expected string or map at line 1 column 100"},
        {R"({"cmd":"set_audio","source":"@1","field":[1,0.25]})",
         R"(ok {"cmd":"set_audio","source":"@1","field":{"field":"pan","value":0.25}})"},
        {R"({"cmd":"set_property","node":"@1","key":"k","value":{"t":1,"v":3}})",
         "invalid type: integer `1`, expected string or map at line 1 column 100"},
        {R"({"cmd":"set_property","node":"@1","key":"k","value":[1,3]})",
         R"(ok {"cmd":"set_property","node":"@1","key":"k","value":{"t":"int","v":3}})"},
        {R"({"cmd":"set_property","node":"@1","key":"k","value":{"t":true,"v":3}})",
         "invalid type: boolean `true`, expected string or map at line 1 column 103"},
    }));
}

TEST(CommandMembers, IdsAreRefusedCountingFromZero) {
    json::testing::expect_cases<Command>(std::vector<Case>{
        {R"({"cmd":"delete_node","id":"0011223-34455-6677-8899-aabbccddeeff"})",
         "UUID parsing failed: invalid group length in group 0: expected 8, found 7 at line 1 "
         "column 65"},
        {R"({"cmd":"delete_node","id":"g0112233445566778899aabbccddeeff"})",
         "UUID parsing failed: invalid character: found `g` at 0 at line 1 column 61"},
        {R"({"cmd":"delete_node","id":5})",
         "invalid type: integer `5`, expected a formatted UUID string at line 1 column 28"},
    });
}

TEST(CommandMembers, WrittenInTheProtocolsOrder) {
    const auto written = [](Command command) { return json::to_compact(command).value_or("?"); };
    const Uuid a = *parse_uuid_opt(ids("@1"));
    const std::string add = written(commands::AddToScenes{.item = {}, .scenes = {a}, .canvas = a});
    EXPECT_TRUE(add.starts_with(ids(R"({"cmd":"add_to_scenes","canvas":"@1","scenes":["@1"],)"
                                    R"("item":{)")))
        << add;
    EXPECT_TRUE(add.ends_with(R"(},"place":"as_given"})")) << add;
    const std::string restore = written(commands::RestoreItem{
        .item = {}, .location = {.scene = a, .canvas = a, .index = 2}, .next_item_id = {}});
    EXPECT_TRUE(restore.starts_with(
        ids(R"({"cmd":"restore_item","location":{"scene":"@1","canvas":"@1","index":2},)"
            R"("item":{)")))
        << restore;
    EXPECT_TRUE(restore.ends_with(R"(},"next_item_id":null})")) << restore;
}

}  // namespace
}  // namespace tandra
