// What a picture detector looks for: a picture with the height of its source, or words, each with
// an optional region.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "model/automation/detector_reference.h"
#include "model/records/tests/automation_outcomes.h"

namespace tandra {
namespace {

using automation_outcomes::expect_step_cases;
using json::testing::Case;
using json::testing::expect_round_trips;

TEST(Reference, ReadsPicturesAndWordsWithTheirDefaults) {
    static const Case cases[] = {
        {R"({"kind": "words", "text": "Victory"})",
         R"(ok {"kind":"words","text":"Victory","mode":"contains","color_tolerance":0.3})"},
        {R"({"kind": "words", "text": "Victory", "color_tolerance": 1})",
         R"(ok {"kind":"words","text":"Victory","mode":"contains","color_tolerance":1.0})"},
        {R"({"kind": "words", "text": "GG", "mode": "regex", "text_color": [255, 0, 12],)"
         R"( "region": [0, 0.5, 1, 0.25]})",
         R"(ok {"kind":"words","text":"GG","mode":"regex","text_color":[255,0,12],)"
         R"("color_tolerance":0.3,"region":[0.0,0.5,1.0,0.25]})"},
        {R"(["words", "GG"])",
         R"(ok {"kind":"words","text":"GG","mode":"contains","color_tolerance":0.3})"},
        {R"(["words", "GG", "exact", null, 0.5, [0.1, 0.2, 0.3, 0.4]])",
         R"(ok {"kind":"words","text":"GG","mode":"exact","color_tolerance":0.5,)"
         R"("region":[0.1,0.2,0.3,0.4]})"},
        {R"({"kind": "image", "file": "ref-main.png", "source_height": 1080})",
         R"(ok {"kind":"image","file":"ref-main.png","source_height":1080})"},
        {R"(["image", "ref-main.png", 1080, null])",
         R"(ok {"kind":"image","file":"ref-main.png","source_height":1080})"},
        {R"({"kind": 0, "file": "a.png", "source_height": 0, "region": [0.4, 0.4, 0.2, 0.2]})",
         R"(ok {"kind":"image","file":"a.png","source_height":0,"region":[0.4,0.4,0.2,0.2]})"},
    };
    expect_step_cases<Reference>(cases);
}

TEST(Reference, RefusesWrongNumbersArraysAndMissingMembers) {
    static const Case cases[] = {
        {R"({"kind": "image", "file": "ref-main.png", "source_height": 1080.0})",
         "invalid type: floating point `1080.0`, expected u32 at line 1 column 66"},
        {R"({"kind": "image", "file": "ref-main.png", "source_height": 1080,)"
         R"( "region": [0.4, 0.4, 0.2]})",
         "invalid length 3, expected an array of length 4 at line 1 column 91"},
        {R"({"kind": "image", "file": "a.png", "source_height": 1, "region": [0, 0, 1, 1, 1]})",
         "invalid length 5, expected 4 elements in sequence at line 1 column 81"},
        {R"({"kind": "image", "file": "a.png"})",
         "missing field `source_height` at line 1 column 34"},
        {R"({"kind": "image", "source_height": 1})", "missing field `file` at line 1 column 37"},
        {R"(["image", "a.png"])",
         "invalid length 1, expected struct variant Reference::Image with 3 elements at line 1 "
         "column 18"},
        {R"(["words", "GG", "exact", null, 0.5, null, 1])",
         "invalid length 6, expected 5 elements in sequence at line 1 column 44"},
        {R"({"kind": "words", "text": "GG", "color_tolerance": null})",
         "invalid type: unit value, expected f32 at line 1 column 56"},
        {R"({"kind": "words", "text": "GG", "text_color": [255, 0, 256]})",
         "invalid value: integer `256`, expected u8 at line 1 column 60"},
        {R"({"kind": "words", "text": "GG", "text_color": [1, 2]})",
         "invalid length 2, expected an array of length 3 at line 1 column 53"},
        {R"({"kind": "words", "text": "GG", "text_color": [1, 2, 3, 4]})",
         "invalid length 4, expected 3 elements in sequence at line 1 column 59"},
        {R"({"kind": "words", "text": "GG", "mode": "fuzzy"})",
         "unknown variant `fuzzy`, expected one of `contains`, `exact`, `regex` at line 1 column "
         "48"},
        {R"({"kind": "words", "Text": "GG"})", "missing field `text` at line 1 column 31"},
        {R"({"kind": "picture"})",
         "unknown variant `picture`, expected `image` or `words` at line 1 column 18"},
    };
    expect_step_cases<Reference>(cases);
}

TEST(Reference, RoundTripsBothKinds) {
    for (const Reference& r :
         {Reference{ReferenceImage{"ref.png", 720, std::nullopt}},
          Reference{ReferenceImage{"", 0, ReferenceRegion{0.25, 0.5, 0.125, 1}}},
          Reference{ReferenceWords{}},
          Reference{ReferenceWords{"Round 1", WordsMode::exact, std::array<uint8_t, 3>{1, 2, 3},
                                   0.75f, ReferenceRegion{0, 0, 1, 1}}}}) {
        expect_round_trips(r);
    }
}

}  // namespace
}  // namespace tandra
