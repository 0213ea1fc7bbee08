// The screenshot, freeze_still and save_replay steps.

#include <gtest/gtest.h>

#include "json/testing/record_test_support.h"
#include "model/automation/step.h"

namespace tandra {
namespace {

using json::testing::expect_round_trips;
using json::testing::expect_value_cases;
using json::testing::TextCheck;
using json::testing::ValueCase;

#define ID "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"

TEST(StepPictures, ReadsScreenshotsWithTheirSaveSettingsInTheStep) {
    static const ValueCase cases[] = {
        {R"({"kind": "screenshot", "of": {"kind": "program"}})",
         R"(ok {"kind":"screenshot","of":{"kind":"program"}})"},
        {R"({"kind": "screenshot", "of": {"kind": "program"}, "format": {"kind": "png"},)"
         R"( "size": {"kind": "original"}, "name": {"kind": "date"}, "folder": null,)"
         R"( "quality": 80})",
         R"(ok {"kind":"screenshot","of":{"kind":"program"}})"},
        {R"({"kind": "screenshot", "of": {"kind": "source", "source": ")" ID R"("},)"
         R"( "size": {"kind": "fit", "width": 1280, "height": 720}, "folder": "",)"
         R"( "format": {"kind": "jpeg", "quality": 90}, "name": ["pattern", "{what}"]})",
         R"(ok {"kind":"screenshot","of":{"kind":"source","source":")" ID R"("},"folder":"",)"
         R"("name":{"kind":"pattern","pattern":"{what}"},"format":{"kind":"jpeg","quality":90},)"
         R"("size":{"kind":"fit","width":1280,"height":720}})"},
        {R"({"kind": "screenshot", "name": 5})", "missing field `of`"},
        {R"({"kind": "screenshot", "of": {"kind": "program"}, "name": 5})",
         "invalid type: integer `5`, expected internally tagged enum ShotName"},
        {R"({"kind": "screenshot", "of": null})",
         "invalid type: unit value, expected internally tagged enum Shot"},
        {R"({"kind": "screenshot", "of": {"kind": "program"}, "folder": 1})",
         "invalid type: integer `1`, expected a string"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepPictures, ReadsStillsAndReplays) {
    static const ValueCase cases[] = {
        {R"({"kind": "freeze_still", "of": {"kind": "program"}})",
         R"(ok {"kind":"freeze_still","of":{"kind":"program"},"into":{"kind":"new_layer"}})"},
        {R"({"kind": "freeze_still", "of": {"kind": "program"},)"
         R"( "into": {"kind": "new_layer", "hidden": true}, "save_to": "D:\\stills"})",
         R"(ok {"kind":"freeze_still","of":{"kind":"program"},)"
         R"("into":{"kind":"new_layer","hidden":true},"save_to":"D:\\stills"})"},
        {R"({"kind": "freeze_still", "of": {"kind": "program"}, "into": ["source", ")" ID R"("]})",
         R"(ok {"kind":"freeze_still","of":{"kind":"program"},)"
         R"("into":{"kind":"source","source":")" ID R"("}})"},
        {R"({"kind": "freeze_still", "of": {"kind": "program"}, "into": {"kind": "source"}})",
         "missing field `source`"},
        {R"({"kind": "freeze_still", "of": {"kind": "program"}, "into": {}})",
         "missing field `kind`"},
        {R"({"kind": "freeze_still", "of": {"kind": "program"}, "into": null})",
         "invalid type: unit value, expected internally tagged enum StillInto"},
        {R"({"kind": "freeze_still", "of": {"kind": "program"}, "into": ["source"]})",
         "invalid length 0, expected struct variant StillInto::Source with 1 element"},
        {R"({"kind": "freeze_still", "of": {"kind": "program"},)"
         R"( "into": {"kind": "new_layer", "hidden": "yes"}})",
         "invalid type: string \"yes\", expected a boolean"},
        {R"({"kind": "save_replay"})", R"(ok {"kind":"save_replay"})"},
        {R"({"kind": "save_replay", "folder": "", "name": {"kind": "random"}})",
         R"(ok {"kind":"save_replay","folder":"","name":{"kind":"random"}})"},
        {R"({"kind": "save_replay", "name": {"kind": "date"}})", R"(ok {"kind":"save_replay"})"},
        {R"({"kind": "save_replay", "name": null})",
         "invalid type: unit value, expected internally tagged enum ShotName"},
    };
    expect_value_cases<Step>(cases, TextCheck::without_position);
}

TEST(StepPictures, WrittenStepsReadBack) {
    expect_round_trips(
        Step(StepScreenshot{ShotCaptures{Uuid{}}, "f",
                            ShotSave{ShotNameRandom{}, ShotFormatJpeg{7}, ShotSizeFit{1, 2}}}));
    expect_round_trips(
        Step(StepFreezeStill{ShotScene{}, StillIntoNewLayer{Uuid{}, "n", true}, "d"}));
    expect_round_trips(Step(StepSaveReplay{"r", ShotNamePattern{""}}));
}

}  // namespace
}  // namespace tandra
