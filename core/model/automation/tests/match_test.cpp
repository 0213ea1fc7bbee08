// The rule of a library entry: each variant read with its defaults, the tag split from the body
// in object and array form, the holiday names, the writer's omissions and the tag reader of a
// document value.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "model/automation/match.h"

namespace tandra {
namespace {

using json::testing::document_text;
using json::testing::expect_round_trips;
using json::testing::expect_value_cases;
using json::testing::TextCheck;
using json::testing::ValueCase;

const std::string five_kinds = "expected one of `dates`, `times`, `category`, `holiday`, `title`";

TEST(Match, ReadsEachVariantWithItsDefaults) {
    const ValueCase cases[] = {
        {R"({"kind": "title", "phrases": ["hello"]})",
         R"(ok {"kind":"title","phrases":["hello"]})"},
        {R"({"anywhere": true, "phrases": [], "kind": "title"})",
         R"(ok {"kind":"title","phrases":[],"anywhere":true})"},
        {R"({"kind": "times", "from": 1320, "to": 120})",
         R"(ok {"kind":"times","from":1320,"to":120,"days":0})"},
        {R"({"kind": "times", "from": 0, "to": 1440, "days": 127})",
         R"(ok {"kind":"times","from":0,"to":1440,"days":127})"},
        {R"({"kind": "holiday", "holiday": "easter"})",
         R"(ok {"kind":"holiday","holiday":"easter"})"},
        {R"({"kind": "holiday", "holiday": "new_years_eve", "before": 0, "after": 2})",
         R"(ok {"kind":"holiday","holiday":"new_years_eve","after":2})"},
        {R"({"kind": "holiday", "holiday": {"boxing_day": null}, "before": 60})",
         R"(ok {"kind":"holiday","holiday":"boxing_day","before":60})"},
        {R"({"kind": "dates", "from": {"month": 12, "day": 20}, "to": {"month": 1, "day": 6}})",
         R"(ok {"kind":"dates","from":{"month":12,"day":20},"to":{"month":1,"day":6}})"},
        {R"({"kind": "dates", "from": [12, 1], "to": {"day": 26, "month": 12}, "year": null})",
         R"(ok {"kind":"dates","from":{"month":12,"day":1},"to":{"month":12,"day":26}})"},
        {R"({"kind": "dates", "from": [12, 1], "to": [12, 26], "year": 2025})",
         R"(ok {"kind":"dates","from":{"month":12,"day":1},"to":{"month":12,"day":26},)"
         R"("year":2025})"},
        {R"({"kind": "category", "slug": "", "name": "Chess"})",
         R"(ok {"kind":"category","slug":"","name":"Chess"})"},
        // Array form: the tag first, then the fields; defaulted ones may be left off the end.
        {R"(["times", 480, 1020])", R"(ok {"kind":"times","from":480,"to":1020,"days":0})"},
        {R"(["title", ["hello"], true])",
         R"(ok {"kind":"title","phrases":["hello"],"anywhere":true})"},
        {R"(["holiday", "christmas", 3])",
         R"(ok {"kind":"holiday","holiday":"christmas","before":3})"},
        {R"({"kind": "category", "slug": "x", "name": "X", "colour": [1]})",
         R"(ok {"kind":"category","slug":"x","name":"X"})"},
    };
    expect_value_cases<Match>(cases, TextCheck::without_position);
}

TEST(Match, RefusesTagsAndBodiesThatDoNotRead) {
    const ValueCase cases[] = {
        {R"({"kind": "title", "anywhere": true})", "missing field `phrases`"},
        {R"({"kind": "times", "from": 0})", "missing field `to`"},
        {R"({"kind": "times", "from": 70000, "to": 1})",
         "invalid value: integer `70000`, expected u16"},
        {R"({"kind": "times", "from": 5.0, "to": 1})",
         "invalid type: floating point `5.0`, expected u16"},
        {R"({"kind": "times", "from": 0, "to": 1, "days": 256})",
         "invalid value: integer `256`, expected u8"},
        {R"({"kind": "title", "phrases": ["x"], "anywhere": "yes"})",
         R"(invalid type: string "yes", expected a boolean)"},
        {R"({"kind": "category", "slug": "chess"})", "missing field `name`"},
        {R"({"kind": "dates", "from": {"month": 12}, "to": [1, 6]})", "missing field `day`"},
        {R"({"kind": "dates", "from": [12], "to": [1, 6]})",
         "invalid length 1, expected struct MonthDay with 2 elements"},
        {R"({"kind": "dates", "from": [12, 1], "to": [1, 6], "year": 2147483648})",
         "invalid value: integer `2147483648`, expected i32"},
        {R"(["category", "x"])",
         "invalid length 1, expected struct variant Match::Category with 2 elements"},
        {R"(["title", ["hello"], true, 5])", "invalid length 3, expected 2 elements in sequence"},
        // The members other than the tag keep their order in the body; the holiday is missing.
        {R"({"after": 1, "kind": "holiday", "before": 2})", "missing field `holiday`"},
        {R"({"kind": "holiday", "holiday": "Easter"})",
         "unknown variant `Easter`, expected one of `new_years_day`, `martin_luther_king_day`, "
         "`lunar_new_year`, `valentines_day`, `presidents_day`, `mardi_gras`, "
         "`international_womens_day`, `st_patricks_day`, `mothering_sunday`, `april_fools`, "
         "`good_friday`, `easter`, `easter_monday`, `earth_day`, `star_wars_day`, "
         "`cinco_de_mayo`, `mothers_day`, `victoria_day`, `memorial_day`, `fathers_day`, "
         "`juneteenth`, `canada_day`, `independence_day`, `labor_day`, `thanksgiving_canada`, "
         "`halloween`, `day_of_the_dead`, `remembrance_day`, `thanksgiving_us`, "
         "`black_friday`, `christmas_eve`, `christmas`, `boxing_day`, `new_years_eve`"},
        {R"({"kind": "holiday", "holiday": 2})",
         "invalid type: integer `2`, expected string or map"},
        {R"({"kind": "when"})", "unknown variant `when`, " + five_kinds},
        {R"({"kind": "Holiday"})", "unknown variant `Holiday`, " + five_kinds},
        {R"({"phrases": ["x"]})", "missing field `kind`"},
        {"{}", "missing field `kind`"},
        {"[]", "missing field `kind`"},
        // An index names a variant only inside a buffered body.
        {R"({"kind": 3})", "invalid type: integer `3`, expected variant identifier",
         "missing field `holiday`"},
        {R"({"kind": null})", "invalid type: unit value, expected variant identifier",
         "invalid type: null, expected variant identifier"},
        {R"({"kind": "title", "phrases": null})", "invalid type: unit value, expected a sequence",
         "invalid type: null, expected a sequence"},
        {"null", "invalid type: unit value, expected internally tagged enum Match",
         "invalid type: null, expected internally tagged enum Match"},
    };
    expect_value_cases<Match>(cases, TextCheck::without_position);
}

TEST(Match, DocumentValueLeavesOutWhatIsAbsentOrZero) {
    struct Case {
        Match match;
        std::string document;
    };
    const Case cases[] = {
        {MatchDates{{12, 1}, {12, 26}, std::nullopt},
         R"({"from":{"day":1,"month":12},"kind":"dates","to":{"day":26,"month":12}})"},
        {MatchDates{{12, 1}, {1, 6}, 2025},
         R"({"from":{"day":1,"month":12},"kind":"dates","to":{"day":6,"month":1},"year":2025})"},
        {MatchHoliday{CalendarHoliday::halloween, 0, 2},
         R"({"after":2,"holiday":"halloween","kind":"holiday"})"},
        {MatchHoliday{CalendarHoliday::new_years_day, 5, 0},
         R"({"before":5,"holiday":"new_years_day","kind":"holiday"})"},
        {MatchTitle{{}, false}, R"({"kind":"title","phrases":[]})"},
        {MatchTitle{{"gg", "win"}, true},
         R"({"anywhere":true,"kind":"title","phrases":["gg","win"]})"},
        {MatchTimes{0, 0, 0}, R"({"days":0,"from":0,"kind":"times","to":0})"},
        {MatchCategory{"", ""}, R"({"kind":"category","name":"","slug":""})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document_text(c.match), c.document);
        expect_round_trips(c.match);
    }
    EXPECT_EQ(*json::to_compact(Match{MatchDates{{12, 1}, {1, 6}, -1}}),
              R"({"kind":"dates","from":{"month":12,"day":1},"to":{"month":1,"day":6},"year":-1})");
}

TEST(Match, TagOfADocumentValueMustBeOneOfTheFiveWords) {
    struct Case {
        std::string kind;
        std::string outcome;
    };
    const Case cases[] = {
        {R"("dates")", "0"},
        {R"("title")", "4"},
        {R"("holiday")", "3"},
        {R"("Dates")", "unknown variant `Dates`, " + five_kinds},
        {R"("")", "unknown variant ``, " + five_kinds},
        {"1", "invalid type: integer `1`, expected variant identifier"},
        {"null", "invalid type: null, expected variant identifier"},
        {R"({"dates":null})", "invalid type: map, expected variant identifier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto value = json::parse_json_value(c.kind);
        ASSERT_TRUE(value);
        auto tag = read_match_tag(*value);
        EXPECT_EQ(tag ? std::to_string(*tag) : tag.error().text(), c.outcome);
    }
}

}  // namespace
}  // namespace tandra
