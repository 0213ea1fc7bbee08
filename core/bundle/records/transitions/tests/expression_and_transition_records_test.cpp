#include <gtest/gtest.h>

#include <string>

#include "model/automation/detector_reference.h"
#include "model/automation/expression.h"
#include "model/automation/step.h"
#include "model/records/layers/item_content.h"
#include "model/records/layers/placement.h"
#include "model/records/scenes/frame_size.h"
#include "model/records/sources/audio_presence.h"
#include "model/records/transitions/transition.h"
#include "model/records/values/rgba.h"
#include "values/tests/package_records_support.h"

namespace tandra::bundle {
namespace {

using testing::expect_package_reads;
using testing::reads;
using testing::expect_same_record;
using testing::package_outcome;

TEST(PackageExpressions, ExpressionsAndReferences) {
    expect_same_record<Expression>(R"({"kind":"literal","value":{"type":"number","value":3}})",
                                   R"({"value":{"type":"number","value":3},"kind":"literal"})");
    expect_same_record<Expression>(R"(["reference","trigger.amount"])",
                                   R"({"kind":"reference","name":"trigger.amount","scope":"x"})");
    expect_package_reads<Expression>({
        {R"({"kind":"power"})", "unknown variant `power`, expected one of `literal`, `reference`, `arithmetic`, `template`"},
        {"[]", "missing field `kind`"},
        {"3", "invalid type: integer `3`, expected internally tagged enum Expression"},
        {R"({"kind":"arithmetic","operator":"add","left":["reference","a"]})", "missing field `right`"},
        {R"({"kind":"arithmetic"})", "missing field `operator`"},
        {R"({"kind":"literal","value":{"type":"duration","value":-5}})", "invalid value: integer `-5`, expected u64"},
        {R"({"kind":"literal","value":{"type":"boolean","value":1}})", "invalid type: integer `1`, expected a boolean"},
    });
    expect_same_record<Reference>(R"({"kind":"words","text":"GO"})", R"(["words","GO"])");
    expect_package_reads<Reference>({
        {R"({"kind":"words","text":"GO","text_color":[255,0,256]})", "invalid value: integer `256`, expected u8"},
        {R"({"kind":"image","file":"a.png"})", "missing field `source_height`"},
        {R"(["image","a.png"])", "invalid length 1, expected struct variant Reference::Image with 3 elements"},
    });
    EXPECT_TRUE(reads(package_outcome<Reference>(R"({"kind":"words","text":""})")));
}

TEST(PackageExpressions, TransitionRecords) {
    expect_package_reads<Transition>({
        {R"({"duration_ms":"x"})", "invalid type: string \"x\", expected u32"},
        {R"({"type":"fade","duration_ms":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"type":"fade","duration_ms":500.5})", "invalid type: floating point `500.5`, expected u32"},
        {R"({"type":"fade_to_color"})", "missing field `color`"},
        {R"({"type":"fade_to_color","color":[1,0,0]})", "invalid length 3, expected struct Rgba with 4 elements"},
        {R"({"type":"fade_to_color","color":{"r":1,"g":0,"b":0}})", "missing field `a`"},
        {R"({"type":"fade_to_color","color":{"red":1,"g":0,"b":0,"a":1}})", "missing field `r`"},
        {R"({"type":"slide","direction":"Left"})", "unknown variant `Left`, expected one of `left`, `right`, `up`, `down`"},
        {R"({"type":"effect"})", "missing field `effect`"},
        {R"({"type":"effect","effect":"iris","count":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"type":"luma_wipe","pattern":{"kind":"image"}})", "missing field `path`"},
        {R"({"type":"luma_wipe","pattern":{"path":"a"}})", "missing field `kind`"},
        {R"({"type":"luma_wipe","pattern":null})", "invalid type: unit value, expected internally tagged enum WipePattern"},
    });
    expect_same_record<Transition>(R"({"type":"slide"})", R"({"type":"slide","direction":"left"})");
    expect_same_record<Transition>(R"({"type":"luma_wipe","pattern":["builtin","clock"]})",
                                   R"({"type":"luma_wipe","pattern":{"kind":"builtin","shape":"clock"}})");
    EXPECT_TRUE(reads(package_outcome<Transition>(R"({"type":"fade_to_color","color":[255,0,0,1]})")));
}

TEST(PackageExpressions, ContentAndPlacementRecords) {
    expect_same_record<FrameSize>(R"({"kind":"canvas","w":1,"h":2})", R"({"kind":"canvas"})");
    expect_package_reads<FrameSize>({
        {R"({"kind":"custom","w":1280.5,"h":720})", R"(ok {"kind":"custom","w":1280.5,"h":720.0})"},
        {R"({"kind":"custom","w":"x","h":720})", "invalid type: string \"x\", expected f64"},
        {R"({"kind":"custom","w":1})", "missing field `h`"},
        {R"({"kind":"custom","w":-1,"h":0})", R"(ok {"kind":"custom","w":-1.0,"h":0.0})"},
    });
    expect_package_reads<Placement>({{R"({"kind":"free"})", "missing field `transform`"}});
    expect_package_reads<ItemContent>({
        {R"({"kind":"divider","x":1})", R"(ok {"kind":"divider"})"},
        {R"({"kind":"source","scene":"67e55044-10b1-426f-9247-bb680e5fe0c8"})", "missing field `source`"},
    });
    expect_package_reads<AudioPresence>({
        {R"({"kind":"detected_silent"})", "missing field `detail`"},
        {R"({"kind":"detected_silent","detail":""})", R"(ok {"kind":"detected_silent","detail":""})"},
        {R"({"kind":"marked_silent","detail":"x"})", R"(ok {"kind":"marked_silent"})"},
    });
}

TEST(PackageExpressions, SharedValueReaders) {
    const std::string fit = R"({"kind":"screenshot","of":{"kind":"program"},"size":)";
    expect_package_reads<Step>({
        {fit + R"({"kind":"fit","height":360}})", "missing field `width`"},
        {fit + R"({"kind":"fit","width":640.0,"height":1}})", "invalid type: floating point `640.0`, expected u32"},
        {fit + R"({"kind":"fit","width":"640","height":1}})", "invalid type: string \"640\", expected u32"},
    });
    expect_same_record<Step>(fit + R"({"kind":"fit","width":640,"height":360,"depth":3}})",
                             fit + R"(["fit",640,360]})");
    expect_package_reads<Step>({
        {R"({"kind":"set_text","source":"67e55044","text":"a"})", "UUID parsing failed: invalid length: found 8"},
        {R"({"kind":"set_muted","source":"67e55044-10b1-426f-9247-bb680e5fe0c8","to":{"on":true}})",
         "invalid type: boolean `true`, expected unit"},
    });
    expect_same_record<Step>(R"({"kind":"set_text","source":"67E55044-10B1-426F-9247-BB680E5FE0C8","text":"a"})",
                             R"({"kind":"set_text","source":"URN:UUID:67e55044-10b1-426f-9247-bb680e5fe0c8","text":"a"})");
    expect_same_record<Step>(R"({"kind":"set_text","source":"67e5504410b1426f9247bb680e5fe0c8","text":"a"})",
                             R"({"kind":"set_text","source":"{67e55044-10b1-426f-9247-bb680e5fe0c8}","text":"a"})");
}

}  // namespace
}  // namespace tandra::bundle
