// What a layer shows, tagged by "kind": a source, a nested scene or a divider, read in object and
// array form wherever a layer is read, and written with the tag first.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "model/records/layers/item_content.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

const std::string id = "0190f3a2-7c1e-7abc-8def-0123456789ab";
const std::string three_kinds = "expected one of `source`, `scene`, `divider`";

TEST(ItemContent, KindChoosesTheVariantWhereverItStands) {
    const Case cases[] = {
        {R"({"kind": "source", "source": ")" + id + R"("})",
         R"(ok {"kind":"source","source":")" + id + R"("})"},
        {R"({"source": ")" + id + R"(", "kind": "source"})",
         R"(ok {"kind":"source","source":")" + id + R"("})"},
        {R"({"kind": "scene", "scene": ")" + id + R"(", "source": 7})",
         R"(ok {"kind":"scene","scene":")" + id + R"("})"},
        {R"({"kind": "divider", "source": ")" + id + R"("})", R"(ok {"kind":"divider"})"},
        {R"(["source", ")" + id + R"("])", R"(ok {"kind":"source","source":")" + id + R"("})"},
        {R"(["divider"])", R"(ok {"kind":"divider"})"},
    };
    json::testing::expect_value_cases<ItemContent>(cases,
                                                   json::testing::TextCheck::without_position);
}

TEST(ItemContent, RefusesAMissingOrUnknownKindAndAMissingOrBadId) {
    const std::string not_tagged = "expected internally tagged enum ItemContent";
    const Case cases[] = {
        {R"({"kind": "scene"})", "missing field `scene`"},
        {R"({"scene": ")" + id + R"("})", "missing field `kind`"},
        {"[]", "missing field `kind`"},
        {R"({"kind": "Scene"})", "unknown variant `Scene`, " + three_kinds},
        // Only in a buffered body may the tag be the variant's index.
        {R"({"kind": 2})", "invalid type: integer `2`, expected variant identifier",
         R"(ok {"kind":"divider"})"},
        {R"(["scene"])",
         "invalid length 0, expected struct variant ItemContent::Scene with 1 element"},
        {R"(["source"])",
         "invalid length 0, expected struct variant ItemContent::Source with 1 element"},
        {R"(["source", ")" + id + R"(", 1])", "invalid length 2, expected 1 element in sequence"},
        {R"(["divider", 1])", "invalid length 1, expected 0 elements in sequence"},
        {R"({"kind": "source", "source": 5})",
         "invalid type: integer `5`, expected a formatted UUID string"},
        {"null", "invalid type: null, " + not_tagged},
        {R"("divider")", R"(invalid type: string "divider", )" + not_tagged},
    };
    json::testing::expect_value_cases<ItemContent>(cases,
                                                   json::testing::TextCheck::without_position);

    EXPECT_TRUE(json::testing::value_outcome<ItemContent>(R"({"kind": "source", "source": "x"})")
                    .starts_with("UUID parsing failed: "));
}

TEST(ItemContent, EveryVariantSurvivesBothWrittenForms) {
    const Uuid uuid = *parse_uuid(id);
    json::testing::expect_round_trips(ItemContent{item_contents::Source{uuid}});
    json::testing::expect_round_trips(ItemContent{item_contents::Scene{uuid}});
    json::testing::expect_round_trips(ItemContent{item_contents::Divider{}});
}

}  // namespace
}  // namespace tandra
