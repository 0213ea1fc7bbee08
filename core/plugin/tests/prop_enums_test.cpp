// The word-valued members of the kinds: unit, path_kind, item, kinds and device, read from a
// prop object as the schema reader meets them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/record_describe.h"
#include "json/record_io.h"
#include "json/testing/record_test_support.h"
#include "json/value.h"
#include "plugin/prop.h"
#include "plugin/prop_enums.h"
#include "plugin/schema.h"
#include "tests/schema_outcome.h"

namespace tandra::plugin {
namespace {

using json::testing::Case;
using json::testing::expect_cases;
using testing::prop_text;
using testing::prop_written;

const std::string all_units =
    "one of `unitless`, `layout_length`, `source_pixels`, `fraction`, `percent`, `degrees`, "
    "`seconds`, `milliseconds`, `db`, `hz`, `absolute_pixels`";

// An int prop whose "unit" member is `unit`.
std::string int_with_unit(std::string_view unit) {
    return prop_text(R"("type":"int","default":0,"min":0,"max":1,"step":1,"unit":)" +
                     std::string(unit));
}
std::string int_written(std::string_view unit) {
    return prop_written(R"("type":"int","default":0,"min":0,"max":1,"step":1,"unit":")" +
                        std::string(unit) + "\"");
}

// Every word reads as the value at its position and is written back as itself.
template <typename E>
void expect_words_in_order(std::string_view name) {
    const auto& words = json::description_of<E>.words;
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(std::string(name) + " " + std::string(words[i]));
        const std::string text = "\"" + std::string(words[i]) + "\"";
        auto read = json::read_value<E>(json::Value(words[i]));
        ASSERT_TRUE(read) << read.error().text();
        EXPECT_EQ(static_cast<size_t>(*read), i);
        EXPECT_EQ(json::to_compact(*read).value(), text);
    }
}

TEST(PropEnums, EachWordIsTheValueAtItsPosition) {
    EXPECT_EQ(json::description_of<Unit>.words.size(), 11u);
    expect_words_in_order<Unit>("Unit");
    expect_words_in_order<NodeKind>("NodeKind");
    expect_words_in_order<PathKind>("PathKind");
    expect_words_in_order<ListItem>("ListItem");
    expect_words_in_order<DeviceKind>("DeviceKind");
    EXPECT_EQ(static_cast<int>(Unit::percent), 4);
    EXPECT_EQ(static_cast<int>(Unit::absolute_pixels), 10);
    EXPECT_EQ(static_cast<int>(PathKind::directory), 2);
    EXPECT_EQ(static_cast<int>(ListItem::url), 2);
}

TEST(PropEnums, AUnitIsItsWordOrAOneMemberObjectHoldingNothing) {
    const Case cases[] = {
        {int_with_unit(R"("percent")"), int_written("percent")},
        {int_with_unit(R"({"percent":null})"), int_written("percent")},
        {int_with_unit(R"({"percent":{}})"), int_written("percent")},
        // Case counts and nothing is trimmed.
        {int_with_unit(R"("Percent")"),
         "unknown variant `Percent`, expected " + all_units + " at line 1 column 90"},
        {int_with_unit(R"(" percent")"),
         "unknown variant ` percent`, expected " + all_units + " at line 1 column 91"},
        {int_with_unit(R"("percent ")"),
         "unknown variant `percent `, expected " + all_units + " at line 1 column 91"},
        {int_with_unit(R"({"Percent":null})"),
         "unknown variant `Percent`, expected " + all_units + " at line 1 column 97"},
        // Values are named, never numbered.
        {int_with_unit("4"),
         "invalid type: integer `4`, expected string or map at line 1 column 82"},
        {int_with_unit("null"),
         "invalid type: unit value, expected string or map at line 1 column 85"},
        {int_with_unit(R"(["percent"])"),
         "invalid type: sequence, expected string or map at line 1 column 92"},
        {int_with_unit(R"({"percent":1})"),
         "invalid type: integer `1`, expected unit at line 1 column 94"},
        {int_with_unit(R"({"percent":{"a":1}})"),
         "invalid type: map, expected unit at line 1 column 100"},
        {int_with_unit(R"({"percent":null,"db":null})"),
         "invalid value: map, expected map with a single key at line 1 column 107"},
        {int_with_unit("{}"),
         "invalid value: map, expected map with a single key at line 1 column 83"},
    };
    expect_cases<Prop>(cases);
}

TEST(PropEnums, PathKindsListItemsAndDeviceKindsReadTheirWordsOnly) {
    const std::string path = R"("type":"path","default":"","filter":"","path_kind":)";
    const std::string list = R"("type":"list","max_items":2,"item":)";
    const Case cases[] = {
        {prop_text(path + R"("directory")"),
         prop_written(R"("type":"path","default":"","path_kind":"directory","filter":"")")},
        {prop_text(path + R"("folder")"),
         "unknown variant `folder`, expected one of `open_file`, `save_file`, `directory` at line "
         "1 column 83"},
        {prop_text(list + R"("url")"), prop_written(R"("type":"list","item":"url","max_items":2)")},
        {prop_text(list + R"("URL")"),
         "unknown variant `URL`, expected one of `text`, `path`, `url` at line 1 column 64"},
        {prop_text(R"("type":"deviceref","device":"audio_input")"),
         prop_written(R"("type":"deviceref","device":"audio_input")")},
        {prop_text(R"("type":"deviceref","device":{"audio_input":{}})"),
         prop_written(R"("type":"deviceref","device":"audio_input")")},
        // The one allowed word alone, without "one of".
        {prop_text(R"("type":"deviceref","device":"audio_output")"),
         "unknown variant `audio_output`, expected `audio_input` at line 1 column 66"},
    };
    expect_cases<Prop>(cases);
}

TEST(PropEnums, ANoderefsKindsAreReadInArrayOrder) {
    auto read = read_schema(
        R"({"props":[{"key":"a","label":"A","type":"noderef","kinds":["scene","audio_source"]}]})");
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->props.size(), 1u);
    EXPECT_EQ(read->props[0].kind, PropKind(Noderef{{NodeKind::scene, NodeKind::audio_source}}));

    const Case cases[] = {
        {prop_text(R"("type":"noderef","kinds":["source","camera"])"),
         "unknown variant `camera`, expected one of `source`, `scene`, `audio_source` at line 1 "
         "column 68"},
        {prop_text(R"("type":"noderef","kinds":["source",{"scene":null},"source"])"),
         prop_written(R"("type":"noderef","kinds":["source","scene","source"])")},
    };
    expect_cases<Prop>(cases);
}

TEST(PropEnums, TheUnitMatcherTakesExactWordsOnly) {
    EXPECT_EQ(match_unit("percent"), Unit::percent);
    EXPECT_EQ(match_unit("unitless"), Unit::unitless);
    EXPECT_EQ(match_unit("absolute_pixels"), Unit::absolute_pixels);
    for (std::string_view name : {"Percent", "percent ", "", "pct"}) {
        SCOPED_TRACE(name);
        auto unit = match_unit(name);
        ASSERT_FALSE(unit);
        EXPECT_EQ(unit.error().message,
                  "unknown variant `" + std::string(name) + "`, expected " + all_units);
    }
}

}  // namespace
}  // namespace tandra::plugin
