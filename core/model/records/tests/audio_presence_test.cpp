// Whether a source carries sound, tagged by "kind": read in object and array form from a document,
// from text and from a buffered body, and written with the tag first.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/records/sources/audio_presence.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

constexpr std::string_view four_kinds =
    "expected one of `unknown`, `present`, `marked_silent`, `detected_silent`";

TEST(AudioPresence, KindChoosesTheVariantWhereverItStands) {
    const Case cases[] = {
        {R"({"kind": "unknown"})", R"(ok {"kind":"unknown"})"},
        {R"({"kind": "present"})", R"(ok {"kind":"present"})"},
        {R"({"kind": "marked_silent"})", R"(ok {"kind":"marked_silent"})"},
        {R"({"kind": "detected_silent", "detail": "no signal"})",
         R"(ok {"kind":"detected_silent","detail":"no signal"})"},
        {R"({"detail": "no signal", "kind": "detected_silent"})",
         R"(ok {"kind":"detected_silent","detail":"no signal"})"},
        {R"({"kind": "detected_silent", "detail": ""})",
         R"(ok {"kind":"detected_silent","detail":""})"},
        // The detail is kept as it stands, not trimmed.
        {R"({"kind": "detected_silent", "detail": "  x "})",
         R"(ok {"kind":"detected_silent","detail":"  x "})"},
        // Variants without members ignore whatever stands beside the tag.
        {R"({"kind": "marked_silent", "detail": "x"})", R"(ok {"kind":"marked_silent"})"},
        {R"({"kind": "present", "detail": 7, "other": [1]})", R"(ok {"kind":"present"})"},
        {R"({"kind": "detected_silent", "detail": "x", "seen": 3})",
         R"(ok {"kind":"detected_silent","detail":"x"})"},
        {R"(["present"])", R"(ok {"kind":"present"})"},
        {R"(["detected_silent", "quiet"])", R"(ok {"kind":"detected_silent","detail":"quiet"})"},
    };
    json::testing::expect_value_cases<AudioPresence>(cases,
                                                     json::testing::TextCheck::without_position);
}

TEST(AudioPresence, RefusesAMissingOrUnknownTagAndAMissingOrWrongDetail) {
    const std::string not_tagged = "expected internally tagged enum AudioPresence";
    const Case cases[] = {
        {"{}", "missing field `kind`"},
        {"[]", "missing field `kind`"},
        {R"({"detail": "x"})", "missing field `kind`"},
        {R"({"kind": "detected_silent"})", "missing field `detail`"},
        {R"({"kind": "detected_silent", "detail": 7})",
         "invalid type: integer `7`, expected a string"},
        {R"({"kind": "detected_silent", "detail": null})", "invalid type: null, expected a string"},
        // Tags are lower case and compared whole.
        {R"({"kind": "Present"})", "unknown variant `Present`, " + std::string(four_kinds)},
        {R"({"kind": "silent"})", "unknown variant `silent`, " + std::string(four_kinds)},
        {R"(["detected"])", "unknown variant `detected`, " + std::string(four_kinds)},
        // Only in a buffered body may the tag be the variant's index.
        {R"({"kind": 1})", "invalid type: integer `1`, expected variant identifier",
         R"(ok {"kind":"present"})"},
        {R"({"kind": null})", "invalid type: null, expected variant identifier"},
        {R"("present")", R"(invalid type: string "present", )" + not_tagged},
        {"null", "invalid type: null, " + not_tagged},
        {"true", "invalid type: boolean `true`, " + not_tagged},
        {"0", "invalid type: integer `0`, " + not_tagged},
        {R"(["present", 1])", "invalid length 1, expected 0 elements in sequence"},
        {R"(["detected_silent"])",
         "invalid length 0, expected struct variant AudioPresence::DetectedSilent with 1 element"},
        {R"(["detected_silent", "x", "y"])", "invalid length 2, expected 1 element in sequence"},
        {R"(["detected_silent", 7])", "invalid type: integer `7`, expected a string"},
    };
    json::testing::expect_value_cases<AudioPresence>(cases,
                                                     json::testing::TextCheck::without_position);
}

TEST(AudioPresence, FromTextTheTagAndTheDetailComeOnce) {
    using json::testing::text_outcome;
    EXPECT_EQ(text_outcome<AudioPresence>(R"({"kind": "present", "kind": "present"})"),
              "duplicate field `kind` at line 1 column 27");
    EXPECT_EQ(
        text_outcome<AudioPresence>(R"({"kind": "detected_silent", "detail": "a", "detail": "b"})"),
        "duplicate field `detail` at line 1 column 57");
}

TEST(AudioPresence, WritesTheTagFirstInBothForms) {
    using audio_presences::DetectedSilent;
    const AudioPresence silent{DetectedSilent{"no signal for 10 s"}};
    EXPECT_EQ(json::to_compact(AudioPresence{}).value(), R"({"kind":"unknown"})");
    EXPECT_EQ(json::to_compact(silent).value(),
              R"({"kind":"detected_silent","detail":"no signal for 10 s"})");
    EXPECT_EQ(json::testing::document_text(silent),
              R"({"detail":"no signal for 10 s","kind":"detected_silent"})");
    for (const AudioPresence& p : {AudioPresence{}, AudioPresence{audio_presences::Present{}},
                                   AudioPresence{audio_presences::MarkedSilent{}}, silent}) {
        json::testing::expect_round_trips(p);
    }
}

}  // namespace
}  // namespace tandra
