// What a picture is of, and how its file is named, encoded and sized: four families tagged by
// "kind", the save settings that stand in the screenshot step's object, and the fitted size.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/records/automation/shot.h"
#include "tests/automation_outcomes.h"

namespace tandra {
namespace {

using automation_outcomes::expect_everywhere;
using automation_outcomes::expect_step_cases;
using json::testing::Case;
using json::testing::document_text;
using json::testing::expect_round_trips;
using json::testing::text_outcome;
using json::testing::value_outcome;

constexpr std::string_view scene_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

TEST(Shot, ReadsEachSubjectWithItsId) {
    static const Case cases[] = {
        {R"({"kind": "program"})", R"(ok {"kind":"program"})"},
        {R"({"kind": "program", "scene": 3, "extra": [1]})", R"(ok {"kind":"program"})"},
        {R"({"kind": "scene", "scene": "0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B"})",
         R"(ok {"kind":"scene","scene":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})"},
        {R"(["source", "{0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b}"])",
         R"(ok {"kind":"source","source":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})"},
        {R"({"source": "URN:UUID:0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "kind": 2})",
         R"(ok {"kind":"source","source":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})"},
        {R"({"kind": "captures"})", R"(ok {"kind":"captures"})"},
        {R"({"kind": "captures", "scene": null})", R"(ok {"kind":"captures"})"},
        {R"(["captures"])", R"(ok {"kind":"captures"})"},
        {R"(["captures", "0190a1b20c3d47e5f8a9b0c1d2e3f4a5b"])",
         "UUID parsing failed: invalid length: found 33 at line 1 column 49"},
        {R"(["captures", "0190a1b2c3d47e5f8a9b0c1d2e3f4a5b"])",
         R"(ok {"kind":"captures","scene":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})"},
    };
    expect_step_cases<Shot>(cases);
}

TEST(Shot, RefusesMissingIdsLengthsAndUnknownKinds) {
    static const Case cases[] = {
        {R"({"kind": "scene"})", "missing field `scene` at line 1 column 17"},
        {R"(["scene"])",
         "invalid length 0, expected struct variant Shot::Scene with 1 element at line 1 column 9"},
        {R"(["source"])",
         "invalid length 0, expected struct variant Shot::Source with 1 element at line 1 column "
         "10"},
        {R"(["program", 1])",
         "invalid length 1, expected 0 elements in sequence at line 1 column 14"},
        {R"(["captures", null, 1])",
         "invalid length 2, expected 1 element in sequence at line 1 column 21"},
        {R"({"kind": "scene", "scene": null})",
         "invalid type: unit value, expected a formatted UUID string at line 1 column 32"},
        {R"({"kind": "scene", "scene": 7})",
         "invalid type: integer `7`, expected a formatted UUID string at line 1 column 29"},
        {R"({"kind": "source", "source": "camera"})",
         "UUID parsing failed: invalid character: found `m` at 3 at line 1 column 38"},
        {R"({"kind": "progam"})",
         "unknown variant `progam`, expected one of `program`, `scene`, `source`, `captures` at "
         "line 1 column 17"},
        {R"({"kind": 4})",
         "invalid value: integer `4`, expected variant index 0 <= i < 4 at line 1 column 10"},
        {R"("program")",
         "invalid type: string \"program\", expected internally tagged enum Shot at line 1 column "
         "9"},
        {"[]", "missing field `kind` at line 1 column 2"},
    };
    expect_step_cases<Shot>(cases);
}

TEST(ShotName, ReadsDateRandomAndPatternsKeptExactly) {
    static const Case cases[] = {
        {R"({"kind": "date"})", R"(ok {"kind":"date"})"},
        {R"(["random"])", R"(ok {"kind":"random"})"},
        {R"({"kind": "pattern", "pattern": ""})", R"(ok {"kind":"pattern","pattern":""})"},
        {R"(["pattern", " {title}: {what} "])",
         R"(ok {"kind":"pattern","pattern":" {title}: {what} "})"},
        {R"({"kind": "pattern"})", "missing field `pattern` at line 1 column 19"},
        {R"(["pattern"])",
         "invalid length 0, expected struct variant ShotName::Pattern with 1 element at line 1 "
         "column 11"},
        {R"({"kind": "Date"})",
         "unknown variant `Date`, expected one of `date`, `random`, `pattern` at line 1 column 15"},
    };
    expect_step_cases<ShotName>(cases);
}

TEST(ShotSize, ReadsFitBoxesAndRefusesOutOfRangeSides) {
    static const Case cases[] = {
        {R"({"kind": "original", "width": 5})", R"(ok {"kind":"original"})"},
        {R"({"kind": "fit", "height": 1080, "width": 1920})",
         R"(ok {"kind":"fit","width":1920,"height":1080})"},
        {R"(["fit", 1920, 1080])", R"(ok {"kind":"fit","width":1920,"height":1080})"},
        {R"({"kind": 1, "width": 0, "height": 4294967295})",
         R"(ok {"kind":"fit","width":0,"height":4294967295})"},
        {R"({"kind": "fit", "width": 1280})", "missing field `height` at line 1 column 30"},
        {R"({"kind": "fit"})", "missing field `width` at line 1 column 15"},
        {R"(["fit", 1920])",
         "invalid length 1, expected struct variant ShotSize::Fit with 2 elements at line 1 "
         "column 13"},
        {R"(["fit", 1920, 1080, 1])",
         "invalid length 3, expected 2 elements in sequence at line 1 column 22"},
        {R"({"kind": "fit", "width": -1, "height": 1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 41"},
        {R"({"kind": "fit", "width": 4294967296, "height": 1})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 49"},
        {R"({"kind": "fit", "width": 1280.0, "height": 1})",
         "invalid type: floating point `1280.0`, expected u32 at line 1 column 45"},
        {R"({"kind": "fit", "width": 5e0, "height": 1})",
         "invalid type: floating point `5.0`, expected u32 at line 1 column 42"},
        {R"("fit")",
         "invalid type: string \"fit\", expected internally tagged enum ShotSize at line 1 column "
         "5"},
        {R"({"kind": 2})",
         "invalid value: integer `2`, expected variant index 0 <= i < 2 at line 1 column 10"},
        {R"({"kind": -1})",
         "invalid type: integer `-1`, expected variant identifier at line 1 column 11"},
        {R"({"kind": 1.0})",
         "invalid type: floating point `1.0`, expected variant identifier at line 1 column 12"},
        {R"({"kind": null})",
         "invalid type: unit value, expected variant identifier at line 1 column 13"},
    };
    expect_step_cases<ShotSize>(cases);
}

TEST(ShotSize, RepeatedKindIsRefusedOnlyInText) {
    constexpr std::string_view input = R"({"kind": "fit", "kind": "original"})";
    EXPECT_EQ(text_outcome<ShotSize>(input), "duplicate field `kind` at line 1 column 23");
    EXPECT_EQ(value_outcome<ShotSize>(input), R"(ok {"kind":"original"})");
}

TEST(ShotFormat, JpegQualityIsAnyByte) {
    static const Case cases[] = {
        {R"({"kind": "png"})", R"(ok {"kind":"png"})"},
        {R"({"kind": "jpeg", "quality": 0})", R"(ok {"kind":"jpeg","quality":0})"},
        {R"(["jpeg", 255])", R"(ok {"kind":"jpeg","quality":255})"},
        {R"({"kind": "jpeg", "quality": 256})",
         "invalid value: integer `256`, expected u8 at line 1 column 32"},
        {R"({"kind": "jpeg"})", "missing field `quality` at line 1 column 16"},
        {R"(["jpeg"])",
         "invalid length 0, expected struct variant ShotFormat::Jpeg with 1 element at line 1 "
         "column 8"},
        {R"({"kind": "gif"})",
         "unknown variant `gif`, expected `png` or `jpeg` at line 1 column 14"},
    };
    expect_step_cases<ShotFormat>(cases);
}

TEST(ShotSave, MembersHoldingTheirDefaultsAreLeftOut) {
    static const Case cases[] = {
        {"{}", "ok {}"},
        {R"({"name": {"kind": "date"}, "format": ["png"], "size": {"kind": 0}, "folder": "x"})",
         "ok {}"},
        {R"({"size": ["fit", 1280, 720], "format": ["jpeg", 90], "name": ["random"]})",
         R"(ok {"name":{"kind":"random"},"format":{"kind":"jpeg","quality":90},)"
         R"("size":{"kind":"fit","width":1280,"height":720}})"},
        {R"({"name": {"kind": "pattern", "pattern": ""}})",
         R"(ok {"name":{"kind":"pattern","pattern":""}})"},
        {R"({"format": {"kind": "jpeg"}})", "missing field `quality` at line 1 column 27"},
        {R"({"size": "fit"})",
         "invalid type: string \"fit\", expected internally tagged enum ShotSize at line 1 column "
         "14"},
        {R"({"size": null})",
         "invalid type: unit value, expected internally tagged enum ShotSize at line 1 column 13"},
    };
    expect_step_cases<ShotSave>(cases);
    // Its members stand in the step's object, so it is never an array.
    expect_everywhere<ShotSave>("[]", "invalid type: sequence, expected struct ShotSave");
}

TEST(ShotSave, RepeatedMemberIsRefusedOnlyInText) {
    constexpr std::string_view input = R"({"name": {"kind": "date"}, "name": {"kind": "random"}})";
    EXPECT_EQ(text_outcome<ShotSave>(input), "duplicate field `name` at line 1 column 34");
    EXPECT_EQ(value_outcome<ShotSave>(input), R"(ok {"name":{"kind":"random"}})");
}

// The screenshot step keeps the save settings among its own members.
struct ScreenshotLike {
    Shot of;
    std::string folder;
    ShotSave save;
    friend bool operator==(const ScreenshotLike&, const ScreenshotLike&) = default;
};
constexpr auto describe(json::As<ScreenshotLike>) {
    using S = ScreenshotLike;
    return json::record("Screenshot", json::required("of", &S::of),
                        json::defaulted("folder", &S::folder), json::spread(&S::save))
        .with_options(automation_read_options);
}

TEST(ShotSave, StandsAmongTheMembersOfItsStep) {
    expect_everywhere<ScreenshotLike>(
        R"({"size": {"kind": "fit", "width": 640, "height": 360}, "of": {"kind": "program"}})",
        R"(ok {"of":{"kind":"program"},"folder":"",)"
        R"("size":{"kind":"fit","width":640,"height":360}})");
    expect_everywhere<ScreenshotLike>(R"({"of": ["captures"], "folder": "shots"})",
                                      R"(ok {"of":{"kind":"captures"},"folder":"shots"})");
    expect_everywhere<ScreenshotLike>(R"({"of": ["program"], "format": {"kind": "jpeg"}})",
                                      "missing field `quality`");
}

TEST(ShotRecords, RoundTripThroughBothWriters) {
    const Uuid id = *parse_uuid(scene_id);
    for (const Shot& s : {Shot{ShotProgram{}}, Shot{ShotScene{id}}, Shot{ShotSource{id}},
                          Shot{ShotCaptures{}}, Shot{ShotCaptures{id}}}) {
        expect_round_trips(s);
    }
    expect_round_trips(ShotSave{});
    expect_round_trips(ShotSave{ShotNamePattern{"{date} {what}"}, ShotFormatJpeg{255},
                                ShotSizeFit{1, 4294967295}});
    expect_round_trips(ShotSave{ShotNameRandom{}, ShotFormatPng{}, ShotSizeOriginal{}});
    EXPECT_EQ(document_text(ShotSave{}), "{}");
    EXPECT_EQ(document_text(Shot{ShotCaptures{}}), R"({"kind":"captures"})");
    EXPECT_EQ(
        document_text(ShotSave{ShotNameDate{}, ShotFormatJpeg{80}, ShotSizeFit{2, 1}}),
        R"({"format":{"kind":"jpeg","quality":80},"size":{"height":1,"kind":"fit","width":2}})");
}

TEST(FitShotSize, ShrinksToTheBoxKeepingTheAspectAndNeverEnlarges) {
    struct FitCase {
        ShotSize size;
        uint32_t width;
        uint32_t height;
        PictureSize fitted;
    };
    const FitCase cases[] = {
        {ShotSizeFit{1280, 720}, 1920, 1080, {1280, 720}},
        {ShotSizeFit{1280, 720}, 1000, 1000, {720, 720}},
        {ShotSizeFit{1280, 720}, 640, 360, {640, 360}},
        {ShotSizeFit{1280, 720}, 1280, 720, {1280, 720}},
        {ShotSizeFit{1280, 720}, 1300, 100, {1280, 98}},  // 98.46 rounds down
        {ShotSizeFit{3, 100}, 6, 5, {3, 3}},              // 2.5 rounds away from zero
        {ShotSizeFit{1, 1}, 1920, 1, {1, 1}},             // a side that rounds to 0 stays 1
        {ShotSizeOriginal{}, 1920, 1080, {1920, 1080}},
        {ShotSizeFit{0, 720}, 1920, 1080, {1920, 1080}},
        {ShotSizeFit{1280, 720}, 0, 1080, {0, 1080}},
        {ShotSizeFit{1, 1}, 4294967295, 4294967295, {1, 1}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " into "
                                        << json::to_compact(c.size).value_or(""));
        EXPECT_EQ(fit_shot_size(c.size, c.width, c.height), c.fitted);
    }
}

}  // namespace
}  // namespace tandra
