#include <gtest/gtest.h>

#include <string>

#include "model/automation/condition.h"
#include "model/automation/step.h"
#include "model/automation/trigger.h"
#include "model/records/automation/shot.h"
#include "model/records/automation/still_into.h"
#include "values/tests/package_records_support.h"

namespace tandra::bundle {
namespace {

using testing::expect_package_reads;
using testing::reads;
using testing::expect_same_record;
using testing::package_outcome;

TEST(PackageStepRecords, ControlFlowVariablesOutputsAndPlugins) {
    expect_package_reads<Step>({
        {R"({"kind":"if","when":{"kind":"muted","source":")" + testing::sample_id + R"("},"then":null})",
         "invalid type: unit value, expected a sequence"},
        {R"({"kind":"while","when":{"kind":"muted","source":")" + testing::sample_id + R"("}})", "missing field `steps`"},
        {R"({"kind":"while"})", "missing field `when`"},
        {R"({"kind":"for","action":{"kind":"stop"}})", "missing field `ms`"},
        {R"({"kind":"for","action":{"kind":"stop"},"ms":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"kind":"for","action":{"kind":"stop"},"ms":1.5})", "invalid type: floating point `1.5`, expected u32"},
        {R"({"kind":"for","action":"stop","ms":1})", "a condition, step or trigger needs a kind"},
        {R"({"kind":"trigger_plugin_action"})", "missing field `source`"},
        {R"({"kind":"output","output":"record","to":"start"})",
         "unknown variant `start`, expected one of `on`, `off`, `toggle`"},
        {R"({"kind":"output","output":"record","to":2})", "invalid type: integer `2`, expected string or map"},
    });
    EXPECT_TRUE(reads(package_outcome<Step>(R"({"kind":"if","when":{"kind":"muted","source":")" + testing::sample_id + R"("}})")));
    EXPECT_TRUE(reads(package_outcome<Step>(R"({"kind":"for","action":{"kind":"stop"},"ms":4294967295})")));
    EXPECT_EQ(package_outcome<Step>(R"({"kind":"for","action":{"kind":"dance","steps":2},"ms":1})"),
              R"(ok {"kind":"for","action":{"kind":"dance","steps":2},"ms":1})");
    expect_same_record<Step>(R"({"kind":"stop"})", R"({"kind":"stop","message":null})");
    EXPECT_TRUE(reads(package_outcome<Step>(R"({"kind":"wait_transition"})")));
}

TEST(PackageStepRecords, ScenesLayersSourcesAndFilters) {
    const std::string text_step = R"({"kind":"set_text","source":")" + testing::sample_id + R"(","text":"hi")";
    expect_same_record<Step>(text_step + "}", text_step + R"(,"typing_ms":0})");
    expect_package_reads<Step>({
        {text_step + R"(,"typing_ms":1.5})", "invalid type: floating point `1.5`, expected u32"},
        {text_step + R"(,"typing_ms":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {text_step + R"(,"typing_ms":null})", "invalid type: unit value, expected u32"},
        {R"({"kind":"set_muted","source":")" + testing::sample_id + R"(","to":true})",
         "invalid type: boolean `true`, expected string or map"},
        {R"({"kind":"neon_colors","source":")" + testing::sample_id + R"(","mode":"rainbow"})",
         "unknown variant `rainbow`, expected one of `own`, `single`, `light_ups`, `cycle`, `holiday`"},
    });
    EXPECT_TRUE(reads(package_outcome<Step>(text_step + R"(,"typing_ms":4294967295})")));
}

TEST(PackageStepRecords, Tests) {
    expect_package_reads<tandra::Test>({
        {R"({"kind":"compare","left":["reference","a"],"right":["reference","b"]})", "missing field `operator`"},
        {R"({"kind":"compare"})", "missing field `left`"},
        {R"({"kind":"output_active","output":"recording"})",
         "unknown variant `recording`, expected one of `stream`, `record`, `replay_buffer`, `virtual_camera`"},
        {R"({"kind":"any","conditions":null})", "invalid type: unit value, expected a sequence"},
        {R"({"kind":"all","conditions":["muted"]})", "a condition, step or trigger needs a kind"},
    });
    EXPECT_EQ(package_outcome<tandra::Test>(R"({"kind":"any","conditions":[]})"), R"(ok {"conditions":[],"kind":"any"})");
    EXPECT_TRUE(reads(package_outcome<tandra::Test>(
        R"({"kind":"not","condition":{"kind":"muted","source":")" + testing::sample_id + R"(","not":true}})")));
    EXPECT_TRUE(reads(package_outcome<tandra::Test>(R"({"kind":"all","conditions":[{"kind":"Muted"}]})")));
}

// A media point's members stand beside those of the test or trigger that holds it.
TEST(PackageStepRecords, MediaPoints) {
    const std::string head = R"({"kind":"media_progress","source":")" + testing::sample_id + R"(",)";
    EXPECT_EQ(package_outcome<tandra::Test>(head + R"("point":"finished","percent":50,"other":1})"),
              "ok " + std::string(R"({"kind":"media_progress","point":"finished","source":")") +
                  testing::sample_id + R"("})");
    expect_package_reads<tandra::Test>({
        {head + R"("point":"seconds_left","percent":5})", "missing field `seconds`"},
        {head + R"("point":"percent"})", "missing field `percent`"},
        {head + R"("percent":5})", "missing field `point`"},
        {R"({"kind":"media_progress","point":"percent","percent":5})", "missing field `source`"},
    });
    EXPECT_TRUE(package_outcome<tandra::Test>(head + R"("point":"Percent","percent":5})").rfind("unknown variant `Percent`", 0) == 0);
    EXPECT_NE(package_outcome<tandra::Test>(head + R"("point":"percent","percent":150})").find("150"), std::string::npos);
}

TEST(PackageStepRecords, Triggers) {
    expect_package_reads<Trigger>({
        {R"({"kind":"recording"})", "missing field `started`"},
        {R"({"kind":"audio_level","direction":"above","threshold_db":"x","duration_ms":1})",
         "invalid type: string \"x\", expected f32"},
        {R"({"kind":"audio_level","direction":"above","threshold_db":1,"duration_ms":-1})",
         "invalid value: integer `-1`, expected u32"},
        {R"({"kind":"audio_level"})", "missing field `direction`"},
        {R"({"kind":"media_reached","point":{"kind":"finished"}})", "missing field `source`"},
    });
    expect_same_record<Trigger>(R"({"kind":"audio_level","direction":"above","threshold_db":12,"duration_ms":1})",
                                R"({"kind":"audio_level","direction":"above","threshold_db":12.0,"duration_ms":1,)"
                                R"("source":null,"hysteresis_db":3.0,"back_to_normal":false})");
    expect_same_record<Trigger>(R"({"kind":"title_changed"})", R"({"kind":"title_changed","phrases":[],"anywhere":false})");
}

TEST(PackageStepRecords, Screenshots) {
    expect_same_record<ShotFormat>(R"({"kind":"png","quality":5})", R"({"kind":"png"})");
    expect_package_reads<ShotFormat>({
        {R"({"kind":"jpeg"})", "missing field `quality`"},
        {R"({"kind":"jpeg","quality":256})", "invalid value: integer `256`, expected u8"},
        {"[]", "missing field `kind`"},
    });
    // Inside a step, where the tag is read from buffered content, an index selects the variant.
    expect_same_record<Step>(R"({"kind":"screenshot","of":{"kind":"program"},"format":{"kind":1,"quality":90}})",
                             R"({"kind":"screenshot","of":{"kind":"program"},"format":["jpeg",90]})");
    expect_same_record<ShotFormat>(R"(["png"])", R"({"kind":"png"})");
    expect_package_reads<ShotSize>({
        {R"({"kind":"fit","width":4})", "missing field `height`"},
        {R"({"kind":"fit","width":-1,"height":1})", "invalid value: integer `-1`, expected u32"},
    });
    expect_package_reads<StillInto>({
        {R"({"kind":"new_layer","hidden":null})", "invalid type: unit value, expected a boolean"},
    });
    expect_same_record<StillInto>(R"({"kind":"new_layer","scene":null})", R"({"kind":"new_layer"})");
    expect_package_reads<Shot>({
        {R"("program")", "invalid type: string \"program\", expected internally tagged enum Shot"},
    });
}

}  // namespace
}  // namespace tandra::bundle
