// Triggers: the kind check, unknown kinds kept whole, and the fields of the known kinds with
// their defaults and omissions. Known triggers are written with "kind" first and their keys in
// declaration order; document values list them sorted.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <variant>

#include "json/testing/record_test_support.h"
#include "model/records/tests/automation_outcomes.h"
#include "model/automation/trigger.h"

namespace tandra {
namespace {

const std::string id = "0190f3a2-7c1e-7abc-8def-0123456789ab";
const std::string source = R"("source":")" + id + R"(")";

using automation_outcomes::Row;

void expect_rows(std::span<const Row> rows) {
    automation_outcomes::expect_rows<Trigger>(rows);
}

TEST(Trigger, KeepsUnknownKindsAndRefusesEntriesWithoutAKind) {
    const Row rows[] = {
        {R"({"kind":"Scene_on_air","scene":1,"b":[{"y":1,"x":2}]})",
         R"(ok {"b":[{"x":2,"y":1}],"kind":"Scene_on_air","scene":1})"},
        {R"({"kind":""})", R"(ok {"kind":""})"},
        {R"({"kind":5})", "a condition, step or trigger needs a kind"},
        {R"({"kind":null})", "a condition, step or trigger needs a kind"},
        {"{}", "a condition, step or trigger needs a kind"},
        {"[]", "a condition, step or trigger needs a kind"},
        {R"("manual")", "a condition, step or trigger needs a kind"},
        {R"({"kind":"manual","scene":")" + id + R"("})", R"(ok {"kind":"manual"})"},
        {R"({"kind":"scene_on_air"})", "missing field `scene`"},
        // An unknown value inside a known kind is an error, not an unknown trigger.
        {R"({"kind":"output_state","event":"Live"})",
         "unknown variant `Live`, expected one of `connecting`, `live`, `stopped`, "
         "`reconnecting`, `recovered`, `failed`"},
    };
    expect_rows(rows);
    EXPECT_EQ(read_trigger_tag(json::Value("Chat")).error().message,
              "unknown variant `Chat`, expected one of `scene_on_air`, `scene_off_air`, "
              "`manual`, `category_changed`, `title_changed`, `detect`, `chat`, `output_state`, "
              "`recording`, `output_health`, `audio_level`, `layer_shown`, `layer_hidden`, "
              "`media_reached`, `app_in_front`, `app_left_front`, `source_stopped`");
    EXPECT_EQ(read_trigger_tag(json::Value(6)).error().message,
              "invalid type: integer `6`, expected variant identifier");
    EXPECT_EQ(read_trigger_tag(json::Value("source_stopped")), json::Read<size_t>(16));
}

TEST(Trigger, ReadsScenesLayersSourcesAndMedia) {
    const std::string scene = R"("scene":")" + id + R"(")";
    const Row rows[] = {
        {R"({"kind":"scene_on_air",)" + scene + "}", R"(ok {"kind":"scene_on_air",)" + scene + "}"},
        {R"({"kind":"scene_on_air","while_on_air":true,)" + scene + "}",
         R"(ok {"kind":"scene_on_air",)" + scene + R"(,"while_on_air":true})"},
        {R"({"kind":"scene_on_air",)" + scene + R"(,"while_on_air":1})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"kind":"scene_off_air",)" + scene + "}",
         R"(ok {"kind":"scene_off_air",)" + scene + "}"},
        {R"({"kind":"layer_hidden","item":")" + id + R"(","item2":5})",
         R"(ok {"kind":"layer_hidden","item":")" + id + R"("})"},
        {R"({"kind":"layer_shown","item":7})",
         "invalid type: integer `7`, expected a formatted UUID string"},
        {R"({"kind":"source_stopped",)" + source + "}",
         R"(ok {"kind":"source_stopped",)" + source + R"(,"after_ms":3000,"frozen":true})"},
        {R"({"kind":"source_stopped",)" + source + R"(,"frozen":false,"after_ms":0})",
         R"(ok {"kind":"source_stopped",)" + source + R"(,"after_ms":0,"frozen":false})"},
        {R"({"kind":"source_stopped",)" + source + R"(,"after_ms":3000.0})",
         "invalid type: floating point `3000.0`, expected u32"},
        {R"({"kind":"source_stopped",)" + source + R"(,"after_ms":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"kind":"media_reached",)" + source + R"(,"point":"percent","percent":75})",
         R"(ok {"kind":"media_reached",)" + source + R"(,"point":"percent","percent":75.0})"},
        {R"({"kind":"media_reached",)" + source + R"(,"point":"finished","seconds":2})",
         R"(ok {"kind":"media_reached",)" + source + R"(,"point":"finished"})"},
        {R"({"kind":"media_reached","point":"finished"})", "missing field `source`"},
        {R"({"kind":"media_reached",)" + source + "}", "missing field `point`"},
    };
    expect_rows(rows);
}

TEST(Trigger, ReadsOneAppChoiceFromTheSavedKeys) {
    const Row rows[] = {
        {R"({"kind":"app_in_front"})",
         R"(ok {"kind":"app_in_front","start_ms":1500,"stop_ms":5000})"},
        {R"({"kind":"app_in_front","program":" \t ","any_app":true})",
         R"(ok {"kind":"app_in_front","any_app":true,"start_ms":1500,"stop_ms":5000})"},
        {R"({"kind":"app_left_front","program":" game.exe ","any_app":true,"title":"Lobby"})",
         R"(ok {"kind":"app_left_front","program":" game.exe ","title":"Lobby",)"
         R"("start_ms":1500,"stop_ms":5000})"},
        {R"({"kind":"app_in_front","program":null,"stop_ms":0})",
         R"(ok {"kind":"app_in_front","start_ms":1500,"stop_ms":0})"},
        {R"({"kind":"app_in_front","title":null})", "invalid type: unit value, expected a string"},
        {R"({"kind":"app_in_front","start_ms":-1})", "invalid value: integer `-1`, expected u32"},
    };
    expect_rows(rows);

    auto read = json::read_text<Trigger>(
        R"({"kind":"app_left_front","program":"obs.exe","any_app":true,"title":"x"})");
    ASSERT_TRUE(read) << read.error().text();
    const auto* left = std::get_if<TriggerAppLeftFront>(&*read);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->choice, AppChoice(AppProgram{"obs.exe"}));
    EXPECT_EQ(left->title, "x");
}

TEST(Trigger, ReadsChatAndStreamInformation) {
    const std::string chat_defaults =
        R"("event":"message","platform":null,"role":"anyone","matches":"contains","text":"",)"
        R"("minimum":0.0,"unit":null,"reward":null,"cooldown_ms":0,"user_cooldown_ms":0,)"
        R"("allow_own":false)";
    const Row rows[] = {
        {R"({"kind":"chat"})", R"(ok {"kind":"chat",)" + chat_defaults + "}"},
        {R"({"kind":"chat","platform":null,"unit":null})",
         R"(ok {"kind":"chat",)" + chat_defaults + "}"},
        {R"({"kind":"chat","event":"raid","minimum":50,"role":{"vip":null},"platform":"kick",)"
         R"("cooldown_ms":4294967295})",
         R"(ok {"kind":"chat","event":"raid","platform":"kick","role":"vip",)"
         R"("matches":"contains","text":"","minimum":50.0,"unit":null,"reward":null,)"
         R"("cooldown_ms":4294967295,"user_cooldown_ms":0,"allow_own":false})"},
        {R"({"kind":"chat","minimum":"50"})", R"(invalid type: string "50", expected f64)"},
        {R"({"kind":"chat","event":"Follow"})",
         "unknown variant `Follow`, expected one of `message`, `follow`, `sub`, `resub`, "
         "`gift_sub`, `support`, `raid`, `redemption`"},
        {R"({"kind":"chat","cooldown_ms":1500.0})",
         "invalid type: floating point `1500.0`, expected u32"},
        {R"({"kind":"chat","text":null})", "invalid type: unit value, expected a string"},
        {R"({"kind":"title_changed"})", R"(ok {"kind":"title_changed"})"},
        {R"({"kind":"title_changed","phrases":[" a ",""],"anywhere":true})",
         R"(ok {"kind":"title_changed","phrases":[" a ",""],"anywhere":true})"},
        {R"({"kind":"title_changed","phrases":"a"})",
         R"(invalid type: string "a", expected a sequence)"},
        {R"({"kind":"title_changed","phrases":[1]})",
         "invalid type: integer `1`, expected a string"},
        {R"({"kind":"category_changed","to":null})", R"(ok {"kind":"category_changed"})"},
        {R"({"kind":"category_changed","to":{"name":"Just Chatting","slug":"just-chatting"}})",
         R"(ok {"kind":"category_changed","to":{"slug":"just-chatting","name":"Just Chatting"}})"},
        {R"({"kind":"category_changed","to":["just-chatting","Just Chatting"]})",
         R"(ok {"kind":"category_changed","to":{"slug":"just-chatting","name":"Just Chatting"}})"},
        {R"({"kind":"category_changed","to":{"slug":"just-chatting"}})", "missing field `name`"},
    };
    expect_rows(rows);
}

TEST(Trigger, ReadsOutputsLevelsAndDetectors) {
    const Row rows[] = {
        {R"({"kind":"output_state","event":"live"})",
         R"(ok {"kind":"output_state","destination":null,"event":"live"})"},
        {R"({"kind":"output_state"})", "missing field `event`"},
        {R"({"kind":"recording"})", "missing field `started`"},
        {R"({"kind":"recording","started":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"kind":"recording","started":false,"label":"x"})",
         R"(ok {"kind":"recording","started":false})"},
        {R"({"kind":"output_health","metric":"bitrate_below","threshold":2500000,)"
         R"("duration_ms":10000,"destination":"orbisk"})",
         R"(ok {"kind":"output_health","destination":"orbisk","metric":"bitrate_below",)"
         R"("threshold":2500000.0,"duration_ms":10000})"},
        {R"({"kind":"output_health","metric":"dropped_frames","threshold":5,"duration_ms":10.5})",
         "invalid type: floating point `10.5`, expected u32"},
        {R"({"kind":"output_health","duration_ms":1})", "missing field `metric`"},
        {R"({"kind":"audio_level","direction":"below","threshold_db":-50,"duration_ms":30000})",
         R"(ok {"kind":"audio_level","source":null,"direction":"below","threshold_db":-50.0,)"
         R"("duration_ms":30000,"hysteresis_db":3.0,"back_to_normal":false})"},
        {R"({"kind":"audio_level","direction":"above","duration_ms":1000})",
         "missing field `threshold_db`"},
        {R"({"kind":"audio_level","duration_ms":1000})", "missing field `direction`"},
        {R"({"kind":"audio_level","source":"x","direction":"above","threshold_db":1,)"
         R"("duration_ms":1})",
         "UUID parsing failed: invalid character: found `x` at 1"},
        {R"({"kind":"detect","detector":")" + id + R"("})",
         R"(ok {"kind":"detect","detector":")" + id + R"(","start":"any","stop":"none"})"},
        {R"({"kind":"detect","detector":")" + id + R"(","stop":"some"})",
         "unknown variant `some`, expected `none` or `not_all`"},
        {R"({"kind":"detect"})", "missing field `detector`"},
    };
    expect_rows(rows);
}

TEST(Trigger, WritesDocumentsSortedAndRoundTrips) {
    auto read = json::read_text<Trigger>(
        R"({"kind":"audio_level","source":")" + id +
        R"(","direction":"above","threshold_db":-20.1,"duration_ms":5,"back_to_normal":true})");
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(json::testing::document_text(*read),
              R"({"back_to_normal":true,"direction":"above","duration_ms":5,)"
              R"("hysteresis_db":3.0,"kind":"audio_level","source":")" +
                  id + R"(","threshold_db":-20.100000381469727})");
    json::testing::expect_round_trips(*read);

    auto app = json::read_text<Trigger>(R"({"kind":"app_in_front","any_app":true,"title":"t"})");
    ASSERT_TRUE(app);
    EXPECT_EQ(json::testing::document_text(*app),
              R"({"any_app":true,"kind":"app_in_front","start_ms":1500,"stop_ms":5000,)"
              R"("title":"t"})");
    json::testing::expect_round_trips(*app);

    auto unknown = json::read_text<Trigger>(R"({"kind":"later","z":1,"a":[true]})");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(json::testing::document_text(*unknown), R"({"a":[true],"kind":"later","z":1})");
    json::testing::expect_round_trips(*unknown);
}

}  // namespace
}  // namespace tandra
