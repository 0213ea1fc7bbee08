// A border's sound reaction: every member defaulted and always written, and the sound it follows
// written under an outer name ("program", {"source": id}, {"sources": [ids]}).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "json/value.h"
#include "json/write.h"
#include "model/records/layers/border_audio.h"

namespace tandra {
namespace {

using json::testing::text_outcome;
using json::testing::value_outcome;

constexpr std::string_view id_a = "0190f3a1-7c2e-7d4b-8a6f-1b2c3d4e5f60";
constexpr std::string_view id_b = "0190f3a1-7c2e-7d4b-8a6f-1b2c3d4e5f61";

std::string with_follow(std::string_view follow, std::string_view amount = "24.0") {
    return R"(ok {"follow":)" + std::string(follow) + R"(,"amount":)" + std::string(amount) +
           R"(,"max":64.0,"attack_ms":60,"release_ms":400,"floor":1.0,"threshold_db":-50.0})";
}

std::string follow_input(std::string_view follow) {
    return R"({"follow":)" + std::string(follow) + "}";
}

using json::testing::Case;

void expect_cases(const std::vector<Case>& cases) {
    json::testing::expect_cases<BorderAudio>(cases);
}

TEST(BorderAudio, EmptyObjectTakesEveryDefaultAndIsWrittenWithAllSevenMembers) {
    expect_cases({
        {"{}", with_follow(R"("program")"), ""},
        {"[]", with_follow(R"("program")"), ""},
        {R"(["program", 10])", with_follow(R"("program")", "10.0"), ""},
        {R"({"floor": 0, "threshold_db": -96, "unknown": {"x": [1]}})",
         R"(ok {"follow":"program","amount":24.0,"max":64.0,"attack_ms":60,"release_ms":400,)"
         R"("floor":0.0,"threshold_db":-96.0})",
         ""},
    });
}

TEST(BorderAudio, MembersAreTypedAndNoRangeIsEnforced) {
    expect_cases({
        {R"({"amount": 1000, "attack_ms": 0})",
         R"(ok {"follow":"program","amount":1000.0,"max":64.0,"attack_ms":0,"release_ms":400,)"
         R"("floor":1.0,"threshold_db":-50.0})",
         ""},
        {R"({"attack_ms": -1})", "invalid value: integer `-1`, expected u32 at line 1 column 16",
         ""},
        {R"({"release_ms": 4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 25", ""},
        {R"({"release_ms": 1.5})",
         "invalid type: floating point `1.5`, expected u32 at line 1 column 18", ""},
        {R"({"amount": "24"})", R"(invalid type: string "24", expected f64 at line 1 column 15)",
         ""},
        {R"({"max": null})", "invalid type: null, expected f64 at line 1 column 12", ""},
        // A number is no AudioFollow, so an array of three numbers fails at its first element.
        {"[1, 2, 3]", "invalid type: integer `1`, expected variant identifier at line 1 column 2",
         "invalid type: integer `1`, expected string or map"},
        {R"(["program", 1, 2, 3, 4, 5, 6, 7])", "trailing characters at line 1 column 31",
         "invalid length 8, expected fewer elements in array"},
        {R"("program")",
         R"(invalid type: string "program", expected struct BorderAudio at line 1 column 9)", ""},
    });
}

TEST(BorderAudio, FollowReadsTheBareProgramOrOneMemberNamingTheSound) {
    const std::string a = "\"" + std::string(id_a) + "\"";
    const std::string b = "\"" + std::string(id_b) + "\"";
    expect_cases({
        {follow_input(R"({"program": null})"), with_follow(R"("program")"), ""},
        {follow_input(R"( { "program" : null } )"), with_follow(R"("program")"), ""},
        {follow_input(R"({"source": )" + a + "}"), with_follow(R"({"source":)" + a + "}"), ""},
        {follow_input(R"({"sources": [)" + b + "," + a + "]}"),
         with_follow(R"({"sources":[)" + b + "," + a + "]}"), ""},
        {follow_input(R"({"sources": []})"), with_follow(R"({"sources":[]})"), ""},
    });
}

TEST(BorderAudio, FollowRefusesWrongFormsOnEverySource) {
    const std::string a = "\"" + std::string(id_a) + "\"";
    expect_cases({
        {follow_input(R"("source")"),
         "invalid type: unit variant, expected newtype variant at line 1 column 18", ""},
        {follow_input(R"("sources")"),
         "invalid type: unit variant, expected newtype variant at line 1 column 19", ""},
        {follow_input(R"("Program")"),
         "unknown variant `Program`, expected one of `program`, `source`, `sources` at line 1 "
         "column 19",
         ""},
        {follow_input(R"({"speaker": null})"),
         "unknown variant `speaker`, expected one of `program`, `source`, `sources` at line 1 "
         "column 21",
         ""},
        {follow_input(R"({"program": 1})"),
         "invalid type: integer `1`, expected unit at line 1 column 23", ""},
        {follow_input(R"({"program": {}})"), "invalid type: map, expected unit at line 1 column 22",
         ""},
        {follow_input(R"({"source": "nope"})"),
         "UUID parsing failed: invalid character: found `n` at 1 at line 1 column 27", ""},
        {follow_input(R"({"sources": )" + a + "}"),
         R"(invalid type: string )" + a + ", expected a sequence at line 1 column 60", ""},
        {follow_input(R"({"sources": [1]})"),
         "invalid type: integer `1`, expected a formatted UUID string at line 1 column 24", ""},
        {follow_input("2"),
         "invalid type: integer `2`, expected variant identifier at line 1 column 11",
         "invalid type: integer `2`, expected string or map"},
        {follow_input("[]"),
         "invalid type: sequence, expected variant identifier at line 1 column 10",
         "invalid type: sequence, expected string or map"},
        {follow_input("null"),
         "invalid type: null, expected variant identifier at line 1 column 14",
         "invalid type: null, expected string or map"},
    });
}

TEST(BorderAudio, FollowObjectNeedsExactlyOneMember) {
    const std::string a = "\"" + std::string(id_a) + "\"";
    const std::string single = "invalid value: map, expected map with a single key";
    expect_cases({
        {follow_input("{}"), "expected value at line 1 column 12", single},
        {follow_input(R"({"program": null, "source": )" + a + "}"),
         "expected value at line 1 column 27", single},
        {follow_input(R"({"source": )" + a + R"( , "program": null})"),
         "expected value at line 1 column 61", single},
        {follow_input(R"({"program": null)"), "EOF while parsing an object at line 1 column 27",
         "parse: EOF while parsing an object at line 1 column 27"},
        {follow_input(R"({"program" null})"), "expected `:` at line 1 column 22",
         "parse: expected `:` at line 1 column 22"},
        {follow_input(R"({1: null})"), "key must be a string at line 1 column 12",
         "parse: key must be a string at line 1 column 12"},
    });
}

TEST(BorderAudio, InsideACommandBodyProgramAlsoTakesAnEmptyObject) {
    using json::testing::carried_outcome;
    EXPECT_EQ(carried_outcome<BorderAudio>(follow_input(R"({"program": {}})")),
              with_follow(R"("program")"));
    EXPECT_EQ(carried_outcome<BorderAudio>(follow_input(R"({"program": {"x": 1}})")),
              "invalid type: map, expected unit");
    EXPECT_EQ(carried_outcome<BorderAudio>(follow_input(R"({"program": null, "source": null})")),
              "invalid value: map, expected map with a single key");
    EXPECT_EQ(carried_outcome<BorderAudio>(follow_input(R"("sources")")),
              "invalid type: unit variant, expected newtype variant");
}

TEST(BorderAudio, DocumentNumbersThatAreNotFiniteAreRefused) {
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
        json::Object members;
        members.emplace("amount", json::Value(bad));
        auto read = json::read_value<BorderAudio>(json::Value(std::move(members)));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().text(), std::string("invalid value: floating point `") +
                                           (std::isnan(bad) ? "NaN" : "-inf") + "`, expected f64");
    }
}

TEST(BorderAudio, DocumentOfTwoSourcesListsThemInOrder) {
    BorderAudio audio;
    FollowSources two;
    two.sources = {*parse_uuid(id_b), *parse_uuid(id_a)};
    audio.follow = two;
    auto document = json::to_document(audio);
    ASSERT_TRUE(document);
    EXPECT_EQ(json::to_compact_text(*document),
              R"({"amount":24.0,"attack_ms":60,"floor":1.0,"follow":{"sources":[")" +
                  std::string(id_b) + R"(",")" + std::string(id_a) +
                  R"("]},"max":64.0,"release_ms":400,"threshold_db":-50.0})");
}

TEST(BorderAudio, EveryFollowRoundTrips) {
    BorderAudio audio{FollowProgram{}, 0.5, 400.0, 1, 10000, 0.25, -12.0};
    json::testing::expect_round_trips(audio);
    audio.follow = FollowSource{*parse_uuid(id_a)};
    json::testing::expect_round_trips(audio);
    audio.follow = FollowSources{{*parse_uuid(id_a), *parse_uuid(id_b)}};
    json::testing::expect_round_trips(audio);
}

}  // namespace
}  // namespace tandra
