// The plug-in source types' settings schemas of the catalog, checked by an independent
// validator (Debian's python3-jsonschema, draft 2020-12): each is a valid schema, a source's
// settings that fit it validate, and a value out of range, of the wrong type or under a key the
// plug-in never made automatable does not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/schema/tests/schema_validation.h"
#include "control/testing/fake_host.h"
#include "control/topics/catalog_settings.h"
#include "json/write.h"

namespace tandra::control {
namespace {

using schema_tests::SchemaCase;
using schema_tests::parse;
using schema_tests::validate;

TEST(PluginTypeSchemas, SettingsThatFitValidateAndOthersDoNot) {
    testing::FakeHost host;
    host.answer("plugin_source_kinds", parse(R"([
      {"type_id":"plugin.com.example.avatars/avatar","type_name":"Avatar",
       "plugin_id":"com.example.avatars","plugin_name":"Avatars","plugin_version":"1.2",
       "settings_schema":{"props":[
         {"key":"smile","type":"bool","automatable":true,"label":"Smile"},
         {"key":"zoom","type":"float","automatable":true,"label":"Zoom","min":0.5,"max":2},
         {"key":"count","type":"int","automatable":true,"label":"Count","min":1,"max":9},
         {"key":"look","type":"enum","automatable":true,"label":"Look",
          "options":[{"value":"calm","label":"Calm"},{"value":"wild","label":"Wild"}]},
         {"key":"tint","type":"color","automatable":true,"label":"Tint"},
         {"key":"hidden","type":"bool","label":"Hidden"}]}}])"));
    const json::Value schemas = plugin_source_type_schemas(host);
    const json::Value* avatar = schemas.find("plugin.com.example.avatars/avatar");
    ASSERT_NE(avatar, nullptr) << json::to_compact_text(schemas);

    const std::vector<SchemaCase> cases = {
        {"every setting in range", *avatar,
         parse(R"({"smile":true,"zoom":1.5,"count":3,"look":"wild","tint":"#ff8800"})"), true},
        {"nothing given", *avatar, parse("{}"), true},
        {"a number above its maximum", *avatar, parse(R"({"zoom":5})"), false},
        {"a fraction for an integer", *avatar, parse(R"({"count":2.5})"), false},
        {"a toggle given a text", *avatar, parse(R"({"smile":"yes"})"), false},
        {"a choice it doesn't offer", *avatar, parse(R"({"look":"sleepy"})"), false},
        {"a colour that isn't one", *avatar, parse(R"({"tint":"orange"})"), false},
        {"a setting that isn't automatable", *avatar, parse(R"({"hidden":true})"), false},
    };
    const std::vector<std::string> verdicts = validate(cases);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_FALSE(verdicts[i].starts_with("bad schema")) << verdicts[i];
        EXPECT_EQ(verdicts[i].empty(), cases[i].valid) << verdicts[i];
    }
}

}  // namespace
}  // namespace tandra::control
