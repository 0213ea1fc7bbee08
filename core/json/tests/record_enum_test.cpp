// Unit enumerations from text, from a parsed value and from buffered content, and the reading
// options on which the record families differ.

#include <gtest/gtest.h>

#include "record_samples.h"

namespace record_samples {
namespace {

TEST(RecordEnum, WordOrOneMemberObjectNamesTheVariant) {
    static const Case cases[] = {
        {R"({"style":"tube"})", R"(ok {"style":"tube","monitor":"off","protocol":null})"},
        {R"({"style":{"tube":null}})", R"(ok {"style":"tube","monitor":"off","protocol":null})"},
        {R"({"style": { "tube" : null }})",
         R"(ok {"style":"tube","monitor":"off","protocol":null})"},
        {R"({"style":"\u0074ube"})", R"(ok {"style":"tube","monitor":"off","protocol":null})"},
        {R"({"style":"Tube"})",
         "unknown variant `Tube`, expected `flat` or `tube` at line 1 column 15"},
        {R"({"monitor":"on"})",
         "unknown variant `on`, expected one of `off`, `monitor_only`, `monitor_and_output` at "
         "line 1 column 15"},
        {R"({"protocol":"osc"})", "unknown variant `osc`, expected `vmc` at line 1 column 17"},
        {R"({"protocol":null})", R"(ok {"style":"flat","monitor":"off","protocol":null})"},
    };
    expect_cases<Border>(cases);
}

TEST(RecordEnum, ObjectFormIsStrictOnTextAndSingleKeyedOnValues) {
    static const Case cases[] = {
        {R"({"style":{"tube":1}})", "invalid type: integer `1`, expected unit at line 1 column 18"},
        {R"({"style":{"tube":null,"flat":null}})", "expected value at line 1 column 22",
         "invalid value: map, expected map with a single key"},
        {R"({"style":{}})", "expected value at line 1 column 11",
         "invalid value: map, expected map with a single key"},
        {R"({"style":{"tube" null}})", "expected `:` at line 1 column 18",
         "parse: expected `:` at line 1 column 18"},
        {R"({"style":{1:null}})", "key must be a string at line 1 column 11",
         "parse: key must be a string at line 1 column 11"},
        {R"({"style":{"tube":nul}})", "expected ident at line 1 column 21",
         "parse: expected ident at line 1 column 21"},
        // From a document the empty object is not the unit.
        {R"({"style":{"tube":{}}})", "invalid type: map, expected unit at line 1 column 17",
         "invalid type: map, expected unit"},
        {R"({"style":3})",
         "invalid type: integer `3`, expected variant identifier at line 1 "
         "column 10",
         "invalid type: integer `3`, expected string or map"},
        {R"({"style":["tube"]})",
         "invalid type: sequence, expected variant identifier at line 1 column 9",
         "invalid type: sequence, expected string or map"},
        {R"({"style":null})", "invalid type: null, expected variant identifier at line 1 column 13",
         "invalid type: null, expected string or map"},
    };
    expect_cases<Border>(cases);
}

TEST(RecordEnum, BufferedContentAlsoTakesAnEmptyObjectAsTheUnit) {
    static const Case cases[] = {
        {R"({"kind":"holiday","holiday":{"easter":{}}})",
         R"(ok {"kind":"holiday","holiday":"easter","before":0,"after":0})"},
        {R"({"kind":"holiday","holiday":{"easter":null}})",
         R"(ok {"kind":"holiday","holiday":"easter","before":0,"after":0})"},
        {R"({"kind":"holiday","holiday":{"easter":{"x":1}}})",
         "invalid type: map, expected unit at line 1 column 47"},
        {R"({"kind":"holiday","holiday":{"easter":null,"halloween":null}})",
         "invalid value: map, expected map with a single key at line 1 column 61"},
        {R"({"kind":"holiday","holiday":2})",
         "invalid type: integer `2`, expected string or map at line 1 column 30"},
        {R"({"kind":"holiday","holiday":"Easter"})",
         "unknown variant `Easter`, expected one of `christmas`, `halloween`, `easter` at line 1 "
         "column 37"},
    };
    expect_cases<Match>(cases);
}

TEST(RecordEnum, OptionsWordNullAsUnitValueAndRefuseNonStringsWithExpectedValue) {
    const json::ReadOptions persisted{json::NullWord::unit_value, json::UnitOnText::expected_value,
                                      json::TagIndex::in_buffered};
    static const Case cases[] = {
        {R"({"style":3})", "expected value at line 1 column 10",
         "invalid type: integer `3`, expected string or map"},
        {R"({"style":null})", "expected value at line 1 column 10",
         "invalid type: unit value, expected string or map"},
        {R"({"style":{"tube":null,"flat":null}})", "expected value at line 1 column 22",
         "invalid value: map, expected map with a single key"},
        {R"({"style":)", "EOF while parsing a value at line 1 column 9",
         "parse: EOF while parsing a value at line 1 column 9"},
        {R"({"style":{"tube":null}})", R"(ok {"style":"tube","monitor":"off","protocol":null})"},
    };
    expect_cases<Border>(cases, persisted);
}

TEST(RecordEnum, DescriptionCarriesTheRulesOfItsFamily) {
    static const Case cases[] = {
        {R"({"width":null})", "invalid type: unit value, expected u8 at line 1 column 13"},
        {R"({"style":1})", "expected value at line 1 column 10",
         "invalid type: integer `1`, expected string or map"},
    };
    expect_cases<PersistedBorder>(cases);
}

TEST(RecordEnum, TagIndexesFollowTheOption) {
    const std::string text = R"({"kind":1,"client":"c"})";
    EXPECT_EQ(text_outcome<Origin>(text),
              "invalid type: integer `1`, expected variant identifier at line 1 column 9");
    EXPECT_EQ(value_outcome<Origin>(text),
              "invalid type: integer `1`, expected variant identifier");
    const json::ReadOptions always{.tag_index = json::TagIndex::always};
    EXPECT_EQ(text_outcome<Origin>(text, always), R"(ok {"kind":"api","client":"c"})");
    EXPECT_EQ(value_outcome<Origin>(text, always), R"(ok {"kind":"api","client":"c"})");
    EXPECT_EQ(text_outcome<Origin>(R"({"kind":3})", always),
              "invalid value: integer `3`, expected variant index 0 <= i < 3 at line 1 column 9");

    // Nested in a buffered body an index is taken unless the option forbids it.
    const std::string nested =
        R"({"cmd":"add_library_item","item":{"source":"s","when":{"kind":4,"phrases":["x"]}}})";
    EXPECT_EQ(text_outcome<Command>(nested),
              R"(ok {"cmd":"add_library_item","item":{"source":"s","when":{"kind":"title",)"
              R"("phrases":["x"],"anywhere":false}}})");
    const json::ReadOptions never{.tag_index = json::TagIndex::never};
    EXPECT_EQ(text_outcome<Command>(nested, never),
              "invalid type: integer `4`, expected variant identifier at line 1 column 82");
}

}  // namespace
}  // namespace record_samples
