// A picture detector: read from a value tree, from text and from a command's buffered body, in
// object and array form, and written as compact text and as a document value.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/testing/record_test_support.h"
#include "model/automation/detector.h"

namespace tandra {
namespace {

using json::testing::document_text;
using json::testing::expect_round_trips;
using json::testing::expect_value_cases;
using json::testing::Member;
using json::testing::object_text;
using json::testing::TextCheck;
using json::testing::ValueCase;

const std::string id = R"("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b")";
const std::string picture = R"({"kind":"image","file":"win.png","source_height":1080})";

// The members a detector cannot do without.
const Member required_members[] = {
    {"id", id},      {"name", R"("Victory")"},     {"enabled", "true"},
    {"watch", "[]"}, {"region", "[0,0.5,1,0.25]"}, {"reference", picture},
};

std::string with(std::string_view key, std::string_view value) {
    return object_text(required_members, key, value);
}
std::string plus(std::string_view extra) {
    std::string text = object_text(required_members);
    text.pop_back();
    return text + ", " + std::string(extra) + "}";
}

// The minimal detector written back: the defaulted members that are always written, in order.
std::string written(std::string_view watch = "[]", std::string_view tail = {}) {
    return R"(ok {"id":)" + id + R"(,"name":"Victory","enabled":true,"watch":)" +
           std::string(watch) + R"(,"region":[0.0,0.5,1.0,0.25],"margin":0.25,"reference":)" +
           picture + R"(,"rate_hz":10,"steadiness":"balanced","enter":0.8,"exit":0.7)" +
           std::string(tail) + "}";
}

TEST(Detector, ReadsWithDefaultsAndWritesOnlyTheFlagsThatDiffer) {
    const ValueCase cases[] = {
        {object_text(required_members), written()},
        {plus(R"("showing_counts_mirrors": false)"),
         written("[]", R"(,"showing_counts_mirrors":false)")},
        {plus(R"("showing_counts_mirrors": true, "all_pictures": false, "also": [],)"
              R"( "only_while_showing": false)"),
         written()},
        {plus(R"("steadiness": "wobbly", "rate_hz": 0, "enter": 0.1, "exit": 0.9, "margin": 2)"),
         R"(ok {"id":)" + id +
             R"(,"name":"Victory","enabled":true,"watch":[],)"
             R"("region":[0.0,0.5,1.0,0.25],"margin":2.0,"reference":)" +
             picture + R"(,"rate_hz":0,"steadiness":"wobbly","enter":0.1,"exit":0.9})"},
        {with("watch", R"([{"source":)" + id + R"(,"role":"left"}, [)" + id + "]]"),
         written(R"([{"source":)" + id + R"(,"role":"left"},{"source":)" + id + "}]")},
        {plus(R"("unknown": [1, {"x": null}])"), written()},
    };
    expect_value_cases<Detector>(cases, TextCheck::without_position);
}

TEST(Detector, WritesFurtherReferencesAndEveryFlagInDeclarationOrder) {
    const ValueCase cases[] = {
        {plus(R"("only_while_showing": true, "also": [{"kind":"words","text":"GG"}],)"
              R"( "all_pictures": true, "showing_counts_mirrors": false)"),
         R"(ok {"id":)" + id +
             R"(,"name":"Victory","enabled":true,"watch":[],)"
             R"("region":[0.0,0.5,1.0,0.25],"margin":0.25,"reference":)" +
             picture +
             R"(,"also":[{"kind":"words","text":"GG","mode":"contains","color_tolerance":0.3}],)"
             R"("all_pictures":true,"rate_hz":10,"steadiness":"balanced","enter":0.8,"exit":0.7,)"
             R"("only_while_showing":true,"showing_counts_mirrors":false})"},
    };
    expect_value_cases<Detector>(cases, TextCheck::without_position);
}

TEST(Detector, RefusesWrongMembersWithTheReadersMessages) {
    const std::string too_long = "invalid length 5, expected fewer elements in array";
    const ValueCase cases[] = {
        {with("region", "[0,0,1]"), "invalid length 3, expected an array of length 4"},
        {with("region", "null"), "invalid type: null, expected an array of length 4"},
        {with("region", "[0,0,1,1,1]"), too_long,
         "invalid length 5, expected 4 elements in sequence", "trailing characters"},
        {with("region", R"([0,0,1,"1"])"), R"(invalid type: string "1", expected f64)"},
        {plus(R"("rate_hz": 2.5)"), "invalid type: floating point `2.5`, expected u32"},
        {plus(R"("rate_hz": -1)"), "invalid value: integer `-1`, expected u32"},
        {plus(R"("rate_hz": 4294967296)"), "invalid value: integer `4294967296`, expected u32"},
        {plus(R"("enter": "high")"), R"(invalid type: string "high", expected f32)"},
        {plus(R"("margin": null)"), "invalid type: null, expected f64"},
        {plus(R"("showing_counts_mirrors": 0)"), "invalid type: integer `0`, expected a boolean"},
        {plus(R"("also": {})"), "invalid type: map, expected a sequence"},
        {plus(R"("also": [{"kind":"picture"}])"),
         "unknown variant `picture`, expected `image` or `words`"},
        {plus(R"("steadiness": 1)"), "invalid type: integer `1`, expected a string"},
        {with("name", "null"), "invalid type: null, expected a string"},
        {with("watch", "null"), "invalid type: null, expected a sequence"},
        {with("watch", R"([{"role":"left"}])"), "missing field `source`"},
        {with("id", R"("camera")"), "UUID parsing failed: invalid character: found `m` at 3"},
        // A tag given as the variant's index counts only inside a buffered body.
        {with("reference", R"({"kind":0,"file":"a.png","source_height":1})"),
         "invalid type: integer `0`, expected variant identifier",
         R"(ok {"id":)" + id +
             R"(,"name":"Victory","enabled":true,"watch":[],)"
             R"("region":[0.0,0.5,1.0,0.25],"margin":0.25,"reference":{"kind":"image",)"
             R"("file":"a.png","source_height":1},"rate_hz":10,"steadiness":"balanced",)"
             R"("enter":0.8,"exit":0.7})"},
        {id, "invalid type: string " + id + ", expected struct Detector"},
    };
    expect_value_cases<Detector>(cases, TextCheck::without_position);
}

TEST(Detector, ReportsTheFirstMissingRequiredMemberInDeclarationOrder) {
    const ValueCase cases[] = {
        {"{}", "missing field `id`"},
        {R"({"reference": )" + picture + R"(, "watch": []})", "missing field `id`"},
        {with("name", ""), "missing field `name`"},
        {with("enabled", ""), "missing field `enabled`"},
        {with("watch", ""), "missing field `watch`"},
        {with("region", ""), "missing field `region`"},
        {with("reference", ""), "missing field `reference`"},
        {R"({"id": )" + id + R"(, "region": [0,0,1,1], "reference": )" + picture + "}",
         "missing field `name`"},
    };
    expect_value_cases<Detector>(cases, TextCheck::without_position);
}

TEST(Detector, ArrayFormNeedsTheReferenceAndMayLeaveOffTheRest) {
    const std::string head = "[" + id + R"(, "Victory", true, [], [0, 0.5, 1, 0.25])";
    const std::string seven = head + ", 0.25, " + picture;
    const std::string all = seven + R"(, [], false, 10, "balanced", 0.8, 0.7, false, true)";
    const ValueCase cases[] = {
        {seven + "]", written()},
        {all + "]", written()},
        {seven + R"(, [], true, 30, "steady", 0.9, 0.5, true, false])",
         R"(ok {"id":)" + id +
             R"(,"name":"Victory","enabled":true,"watch":[],)"
             R"("region":[0.0,0.5,1.0,0.25],"margin":0.25,"reference":)" +
             picture +
             R"(,"all_pictures":true,"rate_hz":30,"steadiness":"steady","enter":0.9,"exit":0.5,)"
             R"("only_while_showing":true,"showing_counts_mirrors":false})"},
        // Without the reference the margin is taken as defaulted first: the count is 6 either way.
        {head + "]", "invalid length 6, expected struct Detector with 15 elements"},
        {head + ", 0.25]", "invalid length 6, expected struct Detector with 15 elements"},
        {"[" + id + "]", "invalid length 1, expected struct Detector with 15 elements"},
        {all + ", 1]", "invalid length 16, expected fewer elements in array",
         "invalid length 16, expected 15 elements in sequence", "trailing characters"},
    };
    expect_value_cases<Detector>(cases, TextCheck::without_position);
}

Detector sample() {
    Detector d;
    d.id = *parse_uuid("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    d.name = "Victory";
    d.enabled = true;
    d.region = {0, 0.5, 1, 0.25};
    d.reference = ReferenceImage{"win.png", 1080, std::nullopt};
    return d;
}

TEST(Detector, DocumentValueSortsItsKeysAndKeepsWidenedDigits) {
    Detector d = sample();
    EXPECT_EQ(document_text(d),
              R"({"enabled":true,"enter":0.800000011920929,"exit":0.699999988079071,"id":)" + id +
                  R"(,"margin":0.25,"name":"Victory","rate_hz":10,"reference":{"file":"win.png",)"
                  R"("kind":"image","source_height":1080},"region":[0.0,0.5,1.0,0.25],)"
                  R"("steadiness":"balanced","watch":[]})");

    d.showing_counts_mirrors = false;
    d.all_pictures = true;
    const std::string doc = document_text(d);
    EXPECT_NE(doc.find(R"("all_pictures":true,"enabled")"), std::string::npos) << doc;
    EXPECT_NE(doc.find(R"("region":[0.0,0.5,1.0,0.25],"showing_counts_mirrors":false,)"
                       R"("steadiness")"),
              std::string::npos)
        << doc;
}

TEST(Detector, NumbersThatAreNotFiniteAreWrittenAsNull) {
    Detector d = sample();
    d.region[2] = std::numeric_limits<double>::infinity();
    d.margin = std::nan("");
    d.exit = -std::numeric_limits<float>::infinity();
    const std::string compact = *json::to_compact(d);
    EXPECT_NE(compact.find(R"("region":[0.0,0.5,null,0.25],"margin":null,)"), std::string::npos)
        << compact;
    EXPECT_NE(compact.find(R"("exit":null})"), std::string::npos) << compact;
    const std::string doc = document_text(d);
    EXPECT_NE(doc.find(R"("exit":null,)"), std::string::npos) << doc;
    EXPECT_NE(doc.find(R"("margin":null,)"), std::string::npos) << doc;
}

TEST(Detector, RoundTripsThroughTextAndDocument) {
    Detector d = sample();
    expect_round_trips(d);
    d.watch = {Watch{d.id, "left"}, Watch{d.id, std::nullopt}};
    d.also = {ReferenceWords{"GG", WordsMode::regex, std::array<uint8_t, 3>{255, 0, 0}, 0.5f,
                             ReferenceRegion{0.1, 0.2, 0.3, 0.4}}};
    d.all_pictures = true;
    d.rate_hz = 4294967295u;
    d.steadiness = "snappy";
    d.enter = 0.95f;
    d.exit = 0.05f;
    d.only_while_showing = true;
    d.showing_counts_mirrors = false;
    expect_round_trips(d);
}

}  // namespace
}  // namespace tandra
