// The settings of the studio's own source types: the values one source shows, and the catalog's
// schema of each type.

#include <gtest/gtest.h>

#include <limits>

#include "control/schema/source_settings.h"
#include "json/write.h"

namespace tandra::control {
namespace {

Source studio_source(std::string type) {
    Source source;
    source.name = parse_name("Glow").value();
    source.type_id = std::move(type);
    return source;
}

TEST(SourceSettings, AnAuroraWithNothingStoredShowsEveryDefault) {
    const Source aurora = studio_source("tandra.aurora");
    EXPECT_EQ(json::to_compact_text(source_setting_values(aurora).value()),
              R"({"audio_list":"","colors":"follow","drift":0.3,"ease":2.0,"edges":"bottom",)"
              R"("follow":[],"intensity":0.85,"mix":"mixed","palette":["#d4af37","#3cf2a0",)"
              R"("#19c9c0","#2f86ff"],"points":8,"reach":0.5,"react":false,"react_amount":0.6,)"
              R"("softness":0.6})");
    EXPECT_FALSE(source_setting_values(studio_source("tandra.text")));
    EXPECT_FALSE(source_setting_catalogue("tandra.Aurora"));
}

TEST(SourceSettings, StoredValuesShowAsTheirSettingReadsThem) {
    const struct {
        const char* type;
        const char* key;
        Value stored;
        const char* shown;
    } cases[] = {
        {"tandra.aurora", "follow", Value(PropertyText{" a ,, b "}), R"(["a","b"])"},
        {"tandra.aurora", "points", Value(7.5), "8"},
        {"tandra.aurora", "points", Value(-7.5), "-8"},
        {"tandra.aurora", "points", Value(1e300), "9223372036854775807"},
        {"tandra.aurora", "points", Value(std::nan("")), "0"},
        {"tandra.aurora", "points", Value(int64_t{9}), "9"},
        {"tandra.aurora", "palette", Value(PropertyOpaque{json::Array{"#000000", "#ffffff"}}),
         R"(["#000000","#ffffff"])"},
        {"tandra.aurora", "palette", Value(PropertyText{"#000000"}),
         R"(["#d4af37","#3cf2a0","#19c9c0","#2f86ff"])"},
        {"tandra.blur_box", "tint", Value(Rgba{1, 1, 1, 1}), R"("#ffffff")"},
        {"tandra.blur_box", "tint", Value(Rgba{1, 1, 1, 0.5}), R"("#ffffff80")"},
        {"tandra.blur_box", "kind", Value(PropertyEnum{"zoom"}), R"("zoom")"},
        {"tandra.blur_box", "radius", Value(std::pair<double, double>{1, 2}), "24.0"},
        {"tandra.media", "speed", Value(10.0), "4.0"},
        {"tandra.ndi", "ndi_name", Value(PropertyText{"HOST (Cam)"}), "\"HOST (Cam)\""},
    };
    for (const auto& c : cases) {
        Source source = studio_source(c.type);
        source.props.values[c.key] = c.stored;
        const json::Value values = source_setting_values(source).value();
        ASSERT_NE(values.find(c.key), nullptr) << c.type << " " << c.key;
        EXPECT_EQ(json::to_compact_text(*values.find(c.key)), c.shown) << c.type << " " << c.key;
    }
    EXPECT_EQ(*source_setting_values(studio_source("tandra.media"))->find("speed"),
              json::Value(1.0));
}

TEST(SourceSettings, TheCatalogDescribesEachTypeAndItsRecordsListEverySetting) {
    const json::Value catalog = source_settings_catalog_json();
    ASSERT_EQ(catalog.if_object()->size(), 4U);
    EXPECT_EQ(*catalog.find("tandra.ndi")->find("title"), json::Value("NDI® source"));
    EXPECT_EQ(json::to_compact_text(*catalog.find("tandra.media")->find("properties")),
              R"({"speed":{"default":1.0,"description":"How fast it plays, 0.25 to 4 (1 is as )"
              R"(the file is). Its sound keeps its pitch; pictures, seeking and its end follow )"
              R"(the speed.","maximum":4.0,"minimum":0.25,"title":"Speed","type":"number",)"
              R"("x-unit":"×"}})");
    const json::Array records =
        studio_source_setting_records(studio_source("tandra.aurora")).value();
    ASSERT_EQ(records.size(), 14U);
    EXPECT_EQ(json::to_compact_text(records[3]),
              R"({"default":8,"description":"How many points along each glowing edge (all )"
              R"(edges: along the longer sides; the shorter ones get as many as keeps them as )"
              R"(close).","key":"points","kind":"integer","label":"Points","max":16,"min":4,)"
              R"("name":"Points","offered":true,"step":1,"value":8})");
    EXPECT_EQ(json::to_compact_text(*records[1].find("options")),
              R"([{"label":"follow","value":"follow"},{"label":"palette","value":"palette"}])");
    EXPECT_EQ(*records[12].find("max_length"), json::Value(1024));
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST(SettingDescriptions, DescribeEachKindAndTheValueOnlyWhereTheSettingsHoldIt) {
    const std::vector<SettingDef> defs = {
        SettingDef{setting_kinds::Number{0.25, 4, "×"}, "speed", "Speed", "How fast.",
                   json::Value(1.0)},
        SettingDef{setting_kinds::Number{0, INFINITY, std::nullopt}, "far", "Far", "",
                   json::Value(0.0)},
        SettingDef{setting_kinds::Integer{-10, 10}, "n", "N", "", json::Value(0)},
        SettingDef{setting_kinds::Choice{{}}, "none", "None", "", json::Value("")},
    };
    const json::Array described =
        describe_settings(defs, json::Object{{"speed", 2}, {"far", json::Value()}, {"other", 1}});
    ASSERT_EQ(described.size(), 4U);
    EXPECT_EQ(json::to_compact_text(described[0]),
              R"({"default":1.0,"description":"How fast.","key":"speed","kind":"number",)"
              R"("label":"Speed","max":4.0,"min":0.25,"name":"Speed","offered":true,"unit":"×",)"
              R"("value":2})");
    EXPECT_EQ(json::to_compact_text(described[1]),
              R"({"default":0.0,"description":"","key":"far","kind":"number","label":"Far",)"
              R"("max":null,"min":0.0,"name":"Far","offered":true,"value":null})");
    EXPECT_EQ(json::to_compact_text(described[2]),
              R"({"default":0,"description":"","key":"n","kind":"integer","label":"N","max":10,)"
              R"("min":-10,"name":"N","offered":true,"step":1})");
    EXPECT_EQ(json::to_compact_text(*described[3].find("options")), "[]");
    EXPECT_TRUE(describe_settings(defs, json::Value()).at(0).find("value") == nullptr);
    EXPECT_TRUE(describe_settings({}, json::Value()).empty());

    const auto entries = filter_settings_entries(
        {{"tandra.filter.crop", "Crop"}, {"tandra.filter.nothing", "Nothing"}});
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].defs.size(), 7U);
    EXPECT_TRUE(entries[1].defs.empty());
    EXPECT_EQ(entries[1].name, "Nothing");
    EXPECT_EQ(source_settings_entries({{"tandra.ndi", "NDI"}})[0].defs.size(), 4U);
}

}  // namespace
}  // namespace tandra::control
