#include <gtest/gtest.h>

#include <string>

#include "model/automation/condition.h"
#include "model/automation/step.h"
#include "model/automation/trigger.h"
#include "model/records/automation/shot.h"
#include "model/records/layers/placement.h"
#include "values/tests/package_records_support.h"

namespace tandra::bundle {
namespace {

using testing::expect_package_reads;
using testing::expect_same_record;
using testing::package_outcome;
using testing::package_record;
using testing::package_text;

constexpr std::string_view id = "67e55044-10b1-426f-9247-bb680e5fe0c8";

std::string with_id(std::string text) {
    for (size_t at = text.find("ID"); at != std::string::npos; at = text.find("ID")) {
        text.replace(at, 2, id);
    }
    return text;
}

bool starts_with(const std::string& text, std::string_view start) {
    return text.rfind(start, 0) == 0;
}

TEST(PackageAutomationRecords, ChatApplicationAndScreenshotRecords) {
    expect_same_record<Trigger>(R"({"kind":"app_in_front"})",
                                R"({"kind":"app_in_front","any_app":false,"title":"","start_ms":1500,"stop_ms":5000})");
    expect_same_record<Trigger>(
        R"({"kind":"chat"})",
        R"({"kind":"chat","event":"message","role":"anyone","matches":"contains","text":"","minimum":0,)"
        R"("cooldown_ms":0,"allow_own":false})");
    expect_same_record<Trigger>(R"({"kind":"chat","minimum":5})", R"({"kind":"chat","minimum":5.0})");
    expect_package_reads<Trigger>({
        {R"({"kind":"chat","minimum":"5"})", "invalid type: string \"5\", expected f64"},
        {R"({"kind":"chat","event":"Follow"})",
         "unknown variant `Follow`, expected one of `message`, `follow`, `sub`, `resub`, `gift_sub`, "
         "`support`, `raid`, `redemption`"},
        {R"({"kind":"chat","cooldown_ms":-1})", "invalid value: integer `-1`, expected u32"},
    });
    EXPECT_TRUE(starts_with(package_outcome<Trigger>(R"({"kind":"chat","event":"follow"})"), "ok "));
    EXPECT_TRUE(starts_with(package_outcome<Trigger>(R"({"kind":"chat","cooldown_ms":4294967295})"), "ok "));

    expect_same_record<Step>(R"({"kind":"screenshot","of":{"kind":"program"}})",
                             R"({"kind":"screenshot","of":{"kind":"program"},"name":{"kind":"date"},)"
                             R"("format":{"kind":"png"},"size":{"kind":"original"}})");
    expect_package_reads<Step>({
        {R"({"kind":"screenshot","of":{"kind":"program"},"format":{"kind":"jpeg"}})", "missing field `quality`"},
    });
}

TEST(PackageAutomationRecords, EnumerationsInsideStepsAndTriggers) {
    const std::string output = R"({"kind":"output","output":"record","to":)";
    expect_same_record<Step>(output + R"({"toggle":null}})", output + R"({"toggle":{}}})");
    expect_same_record<Step>(output + R"("toggle"})", output + R"({"toggle":null}})");
    expect_package_reads<Step>({
        {output + R"({"toggle":0}})", "invalid type: integer `0`, expected unit"},
        {output + R"({"on":null,"off":null}})", "invalid value: map, expected map with a single key"},
        {output + R"({}})", "invalid value: map, expected map with a single key"},
        {output + "1}", "invalid type: integer `1`, expected string or map"},
    });
    EXPECT_TRUE(starts_with(package_outcome<Trigger>(R"({"kind":"output_state","output":"record","event":"recovered"})"),
                            "ok "));
    EXPECT_TRUE(starts_with(package_outcome<Trigger>(R"({"kind":"output_state","output":"record","event":"Recovered"})"),
                            "unknown variant `Recovered`, expected one of "));
}

TEST(PackageAutomationRecords, TaggedFamiliesByNameOrList) {
    // The model reads steps, tests and triggers from objects only: a list or a missing kind has
    // its one message.
    expect_package_reads<Trigger>({
        {"[]", "a condition, step or trigger needs a kind"},
        {R"(["manual"])", "a condition, step or trigger needs a kind"},
        {with_id(R"({"kind":"media_reached","source":"ID"})"), "missing field `point`"},
    });
    expect_package_reads<Step>({
        {R"({"ms":500})", "a condition, step or trigger needs a kind"},
    });
    EXPECT_EQ(package_outcome<Placement>(R"({"kind":"full_canvas","transform":{}})"), R"(ok {"kind":"full_canvas"})");
}

TEST(PackageAutomationRecords, WaitsLoopsAndLabels) {
    expect_same_record<Step>(R"({"kind":"wait","ms":500})", R"({"kind":"wait","ms":500,"max_ms":null})");
    expect_same_record<Step>(R"({"kind":"wait","ms":500})", R"({"kind":"wait","ms":500,"other":[1]})");
    const std::string manual_when = R"("when":{"kind":"scene_on_air","scene":"ID"})";
    expect_same_record<Step>(with_id(R"({"kind":"wait_until",)" + manual_when + "}"),
                             with_id(R"({"kind":"wait_until",)" + manual_when +
                                     R"(,"timeout_ms":30000,"on_timeout":"fail"})"));
    expect_package_reads<Step>({
        {R"({"kind":"wait"})", "missing field `ms`"},
        {R"({"kind":"wait","ms":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"kind":"wait","ms":1.5})", "invalid type: floating point `1.5`, expected u32"},
        // An unknown word inside a known step is refused, as the collection file refuses it.
        {with_id(R"({"kind":"wait_until",)" + manual_when + R"(,"on_timeout":"Continue"})"),
         "unknown variant `Continue`, expected `fail` or `continue`"},
        {with_id(R"({"kind":"wait_until",)" + manual_when + R"(,"on_timeout":"Fail"})"),
         "unknown variant `Fail`, expected `fail` or `continue`"},
        {with_id(R"({"kind":"wait_until",)" + manual_when + R"(,"timeout_ms":null})"),
         "invalid type: unit value, expected u32"},
        {R"({"kind":"wait_until","when":{"kind":"muted","source":"x","not":"yes"}})",
         "not must be true or false"},
        {R"({"kind":"wait_until","when":{"source":"x"}})", "a condition, step or trigger needs a kind"},
        {R"({"kind":"repeat","steps":[]})", "missing field `times`"},
        {R"({"kind":"label","name":"photo"})", "missing field `action`"},
    });
    EXPECT_EQ(package_outcome<Step>(R"({"kind":"repeat","times":["literal",["number",2]],)"
                                    R"("steps":[{"kind":"later_kind","x":1}]})"),
              R"(ok {"kind":"repeat","times":{"kind":"literal","value":{"type":"number","value":2.0}},)"
              R"("steps":[{"kind":"later_kind","x":1}]})");
    EXPECT_TRUE(starts_with(
        package_outcome<Step>(R"({"kind":"label","name":"a","action":{"kind":"label","name":"b","action":{"kind":"wait","ms":1}}})"),
        "ok "));
}

TEST(PackageAutomationRecords, FreezesStillsReplaysPicksAndSigns) {
    EXPECT_EQ(package_outcome<Step>(R"({"kind":"freeze"})"), R"(ok {"kind":"freeze","to":"on"})");
    expect_package_reads<Step>({
        {R"({"kind":"freeze","to":"Toggle"})", "unknown variant `Toggle`, expected one of `on`, `off`, `toggle`"},
        {R"({"kind":"freeze","to":null})", "invalid type: unit value, expected string or map"},
        {R"({"kind":"freeze_still"})", "missing field `of`"},
        {R"({"kind":"save_replay","name":{"kind":"pattern"}})", "missing field `pattern`"},
        {with_id(R"({"kind":"clip_wall_pick","source":"ID","seed":-1})"), "invalid value: integer `-1`, expected u64"},
        {R"({"kind":"clip_wall_pick"})", "missing field `source`"},
        {with_id(R"({"kind":"neon_sign","source":"ID"})"), "missing field `op`"},
        {with_id(R"({"kind":"neon_sign","source":"ID","op":"power-down"})"),
         "unknown variant `power-down`, expected `ignite` or `power_down`"},
    });
    EXPECT_TRUE(starts_with(package_outcome<Step>(R"({"kind":"freeze_still","of":{"kind":"program"}})"), "ok "));
    EXPECT_TRUE(starts_with(package_outcome<Step>(R"({"kind":"save_replay"})"), "ok "));
    expect_same_record<Step>(with_id(R"({"kind":"clip_wall_pick","source":"ID","margin":1})"),
                             with_id(R"({"kind":"clip_wall_pick","source":"ID","margin":1.0})"));
    EXPECT_TRUE(starts_with(package_outcome<Step>(with_id(R"({"kind":"neon_sign","source":"ID","op":"ignite"})")),
                            "ok "));
    expect_same_record<Shot>(R"({"kind":"captures"})", R"({"kind":"captures","scene":null})");
}

TEST(PackageAutomationRecords, SceneCategoryApplicationAndTimeTriggers) {
    expect_same_record<Trigger>(with_id(R"({"kind":"scene_on_air","scene":"ID"})"),
                                with_id(R"({"kind":"scene_on_air","scene":"ID","while_on_air":false})"));
    expect_package_reads<Trigger>({
        {R"({"kind":"scene_on_air"})", "missing field `scene`"},
        {with_id(R"({"kind":"scene_on_air","scene":"ID","while_on_air":1})"),
         "invalid type: integer `1`, expected a boolean"},
        {R"({"kind":"category_changed","to":{"name":"n"}})", "missing field `slug`"},
    });
    expect_package_reads<tandra::Test>({
        {R"({"kind":"time_window","days":[256],"start_minute":0,"end_minute":1})",
         "invalid value: integer `256`, expected u8"},
        {R"({"kind":"time_window","days":[],"start_minute":65536,"end_minute":1})",
         "invalid value: integer `65536`, expected u16"},
        {R"({"kind":"time_window","days":[],"start_minute":0})", "missing field `end_minute`"},
    });
    expect_same_record<Trigger>(R"({"kind":"category_changed"})", R"({"kind":"category_changed","to":null})");
    expect_same_record<Trigger>(R"({"kind":"app_left_front"})",
                                R"({"kind":"app_left_front","title":"","start_ms":1500,"stop_ms":5000})");
    expect_same_record<Trigger>(R"({"kind":"app_left_front","program":"   ","any_app":true})",
                                R"({"kind":"app_left_front","any_app":true})");
    EXPECT_NE(package_text(package_record<Trigger>(R"({"kind":"app_left_front","program":" game"})")).find(R"(" game")"),
              std::string::npos);
    EXPECT_TRUE(starts_with(
        package_outcome<tandra::Test>(R"({"kind":"time_window","days":[],"start_minute":0,"end_minute":1439})"),
        "ok "));
}

// What this build does not know is written back as it was stored, members in byte order.
TEST(PackageAutomationRecords, UnknownKindsRoundTripAsStored) {
    const std::string rule = with_id(
        R"({"id":"ID","name":"Later","enabled":true,"future":{"x":1},)"
        R"("trigger":{"kind":"moon_rise","phase":[1,2],"at":{"b":true,"a":null}},)"
        R"("steps":[{"kind":"teleport","to":"ID","speed":0.5}],)"
        R"("only_if":{"kind":"all","conditions":[{"kind":"is_raining","mm":3}]}})");
    const Rule read = package_record<Rule>(rule);
    const std::string text = package_text(read);
    EXPECT_NE(text.find(R"("trigger":{"at":{"a":null,"b":true},"kind":"moon_rise","phase":[1,2]})"),
              std::string::npos) << text;
    EXPECT_NE(text.find(with_id(R"("steps":[{"kind":"teleport","speed":0.5,"to":"ID"}])")), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"({"kind":"is_raining","mm":3})"), std::string::npos) << text;
    EXPECT_EQ(text.find("future"), std::string::npos) << text;
    testing::expect_package_round_trip(read);
}

}  // namespace
}  // namespace tandra::bundle
