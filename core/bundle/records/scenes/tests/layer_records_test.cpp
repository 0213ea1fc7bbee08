#include <gtest/gtest.h>

#include <string>

#include "model/automation/match.h"
#include "model/automation/step.h"
#include "model/records/automation/shot.h"
#include "model/records/layers/layer_transition.h"
#include "model/records/layers/transform.h"
#include "model/records/layers/turn3d.h"
#include "model/records/transitions/transition.h"
#include "model/records/values/easing.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/values/property_value.h"
#include "values/tests/package_records_support.h"

namespace tandra::bundle {
namespace {

using testing::expect_package_reads;
using testing::reads;
using testing::expect_same_record;
using testing::package_outcome;
using testing::package_record;
using testing::package_text;

TEST(PackageLayers, LayerTransitions) {
    EXPECT_EQ(package_text(package_record<LayerTransition>(R"({"effect":"fade","duration_ms":300,"speed":2})")),
              R"({"duration_ms":300,"ease":"ease_in_out","edge":"left","effect":"fade"})");
    expect_package_reads<LayerTransition>({
        {R"({"effect":"fade"})", "missing field `duration_ms`"},
        {"{}", "missing field `effect`"},
        {R"(["slide"])", "invalid length 1, expected struct LayerTransition with 8 elements"},
        {R"({"effect":{"zoom":null,"fade":null},"duration_ms":1})", "invalid value: map, expected map with a single key"},
        {R"({"effect":"Zoom","duration_ms":1})",
         "unknown variant `Zoom`, expected one of `fade`, `slide`, `zoom`, `wipe`, `blur`, `flip`, `move`, "
         "`toss`, `roll`, `pack`"},
    });
    expect_same_record<LayerTransition>(R"(["slide",500])", R"({"effect":"slide","duration_ms":500})");
    expect_same_record<LayerTransition>(R"({"effect":{"zoom":null},"duration_ms":1,"params":{},"pack":null})",
                                        R"({"effect":"zoom","duration_ms":1})");
    EXPECT_EQ(package_text(package_record<LayerTransitions>(R"({"show":null})")), "{}");
    expect_package_reads<Reveal>({
        {R"({"showing":true,"transition":{"effect":"fade","duration_ms":1}})", "missing field `started_ms`"},
        {R"(["x"])", "invalid type: string \"x\", expected a boolean"},
    });
}

TEST(PackageLayers, ClipWallAndTimerOperations) {
    const std::string wall = R"({"kind":"clip_wall","source":")" + testing::sample_id + R"(",)";
    const std::string timer = R"({"kind":"timer","source":")" + testing::sample_id + R"(",)";
    expect_same_record<Step>(wall + R"("op":"highlight"})", wall + R"("op":"highlight","tile":null})");
    expect_package_reads<Step>({
        {wall + R"("op":"swap","show":")" + testing::sample_id + R"("})", "missing field `tile`"},
        {wall + R"("op":"dim_others"})", "missing field `on`"},
        {wall + R"("op":"dim_others","on":"yes"})", "invalid type: string \"yes\", expected a boolean"},
        {wall + R"("op":12})", "invalid value: integer `12`, expected variant index 0 <= i < 12"},
        {wall + R"("tile":1})", "missing field `op`"},
        {timer + R"("op":"add"})", "missing field `ms`"},
        {timer + R"("op":"start","per_amount":1})", "invalid type: integer `1`, expected a boolean"},
    });
    EXPECT_TRUE(reads(package_outcome<Step>(wall + R"("op":3})")));
    EXPECT_NE(package_outcome<Step>(timer + R"("op":"add","ms":-5000})").find("-5000"), std::string::npos);
    EXPECT_EQ(package_outcome<Step>(timer + R"("op":"start","ms":100})").find("\"ms\""), std::string::npos);
}

TEST(PackageLayers, PlacementCameraAndCrop) {
    EXPECT_EQ(package_text(package_record<Turn3d>("{}")), "{}");
    EXPECT_EQ(package_text(package_record<Turn3d>(R"({"fov":60})")), R"({"fov":60.0})");
    expect_package_reads<Transform>({
        {R"([[960,540],[0.5,0.5],[1,1],0])", "invalid length 5, expected struct Transform with 7 elements"},
    });
    EXPECT_TRUE(reads(package_outcome<Transform>(R"([[960,540],[0.5,0.5],[1,1],0,0,null])")));
    expect_package_reads<Easing>({
        {R"({"curve":"cubic"})", "missing field `mode`"},
        {R"(["cubic","in_out"])", R"(ok {"curve":"cubic","mode":"in_out"})"},
    });
}

TEST(PackageLayers, MediaPointsCalendarAndSceneTransitions) {
    expect_package_reads<Match>({
        {R"({"kind":"holiday","holiday":33})", "invalid type: integer `33`, expected string or map"},
        {R"({"kind":"holiday","holiday":"halloween"})", R"(ok {"kind":"holiday","holiday":"halloween"})"},
    });
    for (const char* day : {"easter_sunday", "thanksgiving"}) {
        EXPECT_EQ(package_outcome<Match>(std::string(R"({"kind":"holiday","holiday":")") + day + "\"}")
                      .rfind(std::string("unknown variant `") + day + "`, expected one of `new_years_day`, ", 0),
                  0U)
            << day;
    }
    for (const char* day : {"easter", "easter_monday", "thanksgiving_us", "thanksgiving_canada", "new_years_eve"}) {
        EXPECT_TRUE(reads(package_outcome<Match>(std::string(R"({"kind":"holiday","holiday":")") + day + "\"}")))
            << day;
    }
    EXPECT_EQ(package_text(package_record<Transition>(R"({"type":"cut"})")), R"({"duration_ms":0,"type":"cut"})");
    expect_package_reads<Transition>({
        {R"({"type":"stinger","duration_ms":1})", "missing field `path`"},
        {R"({"type":"stinger","path":"a.webm","duration_ms":1,"point":{"unit":"seconds","at":1}})",
         "unknown variant `seconds`, expected `ms` or `frames`"},
        {R"({"type":"stinger","path":"a","duration_ms":1,"matte":{"kind":"file"}})", "missing field `path`"},
        {R"({"type":"wipe"})",
         "unknown variant `wipe`, expected one of `cut`, `fade`, `fade_to_color`, `slide`, `swipe`, `luma_wipe`, "
         "`stinger`, `move`, `effect`, `shader`, `pack`, `layer_by_layer`"},
    });
    expect_same_record<Transition>(R"({"type":"stinger","path":"a","duration_ms":1,"point":["frames",12]})",
                                   R"({"type":"stinger","path":"a","duration_ms":1,"point":{"at":12,"unit":"frames"}})");
    EXPECT_EQ(package_text(package_record<Transition>(R"({"type":"layer_by_layer"})")),
              R"({"duration_ms":0,"type":"layer_by_layer"})");
}

TEST(PackageLayers, FurtherVocabularies) {
    expect_package_reads<ShotSize>({
        {R"(["fit",1280])", "invalid length 1, expected struct variant ShotSize::Fit with 2 elements"},
    });
    expect_package_reads<Shot>({
        {R"({"kind":"scene"})", "missing field `scene`"},
        {R"({"kind":"Program"})", "unknown variant `Program`, expected one of `program`, `scene`, `source`, `captures`"},
    });
    expect_same_record<ShotSize>(R"(["fit",1280,720])", R"({"kind":"fit","width":1280,"height":720})");
    expect_package_reads<GlideSettle>({
        {R"({"soft":{}})", "invalid type: map, expected unit"},
        {R"("hard")", "unknown variant `hard`, expected `none` or `soft`"},
    });
    expect_package_reads<Value>({
        {R"({"t":"vec2","v":[1,2,3]})", "invalid length 3, expected fewer elements in array"},
        {R"({"t":"node_ref","v":null})", R"(ok {"t":"node_ref","v":null})"},
    });
}

TEST(PackageLayers, StepTriggerAndDetectorMembers) {
    expect_package_reads<Step>({
        {R"({"kind":"freeze","to":2})", "invalid type: integer `2`, expected string or map"},
        {R"({"kind":"neon_colors","source":")" + testing::sample_id + R"("})", "missing field `mode`"},
    });
    expect_same_record<Step>(R"({"kind":"freeze","to":{"toggle":null}})", R"({"kind":"freeze","to":"toggle"})");
}

}  // namespace
}  // namespace tandra::bundle
