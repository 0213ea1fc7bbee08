// The methods' result schemas: one for every catalog method and no other name, the records'
// rules throughout (required members listed, closed but for the two open records), the shared
// pieces as exact texts, and sample answers judged alike by the tests' checker and by
// python3-jsonschema.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "control/catalog/method_entry.h"
#include "control/catalog/result_schemas.h"
#include "control/catalog/tests/catalog_test_support.h"
#include "control/schema/record_schemas.h"
#include "control/testing/schema_check.h"
#include "json/write.h"

namespace tandra::control {
namespace {

using catalog_tests::CheckCase;
using catalog_tests::independent_verdicts;
using catalog_tests::parse;

std::string compact(const json::Value& value) {
    return json::to_compact_text(value);
}

json::Value result_of(std::string_view method) {
    std::optional<json::Value> schema = result_schema_of(method);
    EXPECT_TRUE(schema) << method;
    return schema.value_or(json::Value());
}

// Every record inside the schema: its "required" names only its properties, and it is closed
// unless it is one of the two open records.
void expect_records_keep_their_rules(const json::Value& schema, const std::string& where) {
    if (const json::Array* items = schema.if_array()) {
        for (const json::Value& item : *items) {
            expect_records_keep_their_rules(item, where);
        }
        return;
    }
    const json::Object* object = schema.if_object();
    if (object == nullptr) {
        return;
    }
    const json::Value* properties = schema.find("properties");
    if (properties != nullptr && properties->is_object()) {
        const json::Value* title = schema.find("title");
        const bool open = title != nullptr && (*title == json::Value("OutputReport") ||
                                               *title == json::Value("PlatformResult"));
        EXPECT_EQ(compact(*schema.find("additionalProperties")), open ? "true" : "false") << where;
        if (const json::Value* required = schema.find("required")) {
            for (const json::Value& name : *required->if_array()) {
                EXPECT_NE(properties->find(*name.if_string()), nullptr)
                    << where << " requires " << compact(name);
            }
        } else {
            EXPECT_TRUE(open) << where << " has no required list";
        }
    }
    for (const auto& [key, member] : *object) {
        expect_records_keep_their_rules(member, where + "/" + key);
    }
}

TEST(ResultSchemas, EveryCatalogMethodHasARecordThatKeepsTheRulesAndNoOtherNameHasOne) {
    std::set<std::string> distinct;
    for (const MethodEntry& entry : method_catalog()) {
        const json::Value schema = result_of(entry.id);
        ASSERT_TRUE(schema.is_object()) << entry.id;
        EXPECT_FALSE(schema.if_object()->empty()) << entry.id;
        expect_records_keep_their_rules(schema, std::string(entry.id));
        distinct.insert(compact(schema));
    }
    EXPECT_EQ(distinct.size(), 102u);
    for (std::string_view name :
         {"SCENE.SWITCH", "scene.switc", "scene.switch ", "", "catalog.list", "CaptureTarget"}) {
        EXPECT_FALSE(result_schema_of(name)) << name;
    }
}

TEST(ResultSchemas, SharedPiecesAreWrittenExactly) {
    EXPECT_EQ(compact(result_of("layer.clip")),
              "{\"additionalProperties\":false,\"properties\":{\"clipped\":{\"type\":\"boolean\"},"
              "\"layer\":{\"description\":\"The layer's id.\",\"format\":\"uuid\",\"type\":"
              "\"string\"}},\"required\":[\"layer\",\"clipped\"],\"type\":\"object\"}");
    EXPECT_EQ(compact(result_of("layer.clip")),
              compact(id_flag_result_schema("layer", "The layer's id.", "clipped")));
    EXPECT_EQ(compact(result_of("record.toggle")),
              compact(toggle_result_schema("recording", "On while recording.")));
    const json::Value media = result_of("media.control");
    EXPECT_EQ(compact(*media.find("properties")->find("action")->find("enum")),
              "[\"play\",\"pause\",\"toggle\",\"restart\",\"stop\",\"next\",\"previous\",null]");
    const json::Value& status = *media.find("properties")->find("status");
    EXPECT_EQ(compact(*status.find("type")), "[\"object\",\"null\"]");
    EXPECT_EQ(compact(*status.find("title")), "\"MediaStatus\"");
    EXPECT_NE(status.find("required"), nullptr);
    // The key's description replaces the embedded report's own.
    EXPECT_EQ(
        compact(*result_of("vcam.start").find("properties")->find("result")->find("description")),
        "\"What the output reported, when it changed.\"");
    EXPECT_EQ(
        compact(
            *result_of("destination.stop").find("properties")->find("result")->find("description")),
        "\"Its final status.\"");
    EXPECT_EQ(compact(result_of("stream.viewers")),
              "{\"additionalProperties\":{\"type\":\"integer\"},\"description\":\"Viewers by "
              "platform, while live; empty while offline.\",\"type\":\"object\"}");
    EXPECT_EQ(compact(*result_of("stats.show").find("title")), "\"StatsState\"");
    EXPECT_EQ(compact(*result_of("update.install").find("title")), "\"UpdateState\"");
    EXPECT_EQ(compact(*result_of("raid.cancel").find("title")), "\"RaidStatus\"");
    EXPECT_EQ(compact(*result_of("stream.golive").find("required")), "[\"live\",\"changed\"]");
    const json::Value picker = emote_picker_schema();
    const json::Value& hit = *picker.find("properties")->find("hits")->find("items");
    EXPECT_EQ(compact(hit),
              "{\"additionalProperties\":false,\"properties\":{\"emote\":{\"description\":\"Index "
              "into that section's emotes.\",\"type\":\"integer\"},\"platform\":{\"type\":"
              "\"string\"},\"section\":{\"description\":\"Index into that tab's sections.\","
              "\"type\":\"integer\"}},\"required\":[\"platform\",\"section\",\"emote\"],\"title\":"
              "\"EmoteHit\",\"type\":\"object\"}");
    EXPECT_EQ(compact(*raid_leg_status_schema().find("required")),
              "[\"platform\",\"platform_name\",\"target\",\"phase\",\"send_now\",\"via_chat\"]");
}

TEST(ResultSchemas, SampleAnswersAreJudgedAlikeByBothCheckers) {
    const std::string id = "\"0a1b2c3d-0000-4000-8000-00000000abcd\"";
    auto app_volume = [](int percent) {
        return "{\"input\":null,\"executable\":\"x\",\"volume_percent\":" +
               std::to_string(percent) +
               ",\"muted\":false,\"sessions\":1,\"processes\":1,\"outputs\":[],"
               "\"stream_keeps_level\":null}";
    };
    struct Case {
        json::Value schema;
        std::string value;
        bool valid;
    };
    const std::vector<Case> cases = {
        {result_of("scene.switch"), "{\"scene\":" + id + ",\"name\":null}", true},
        {result_of("scene.switch"), "{\"scene\":" + id + "}", false},
        {result_of("scene.switch"), "{\"scene\":\"Intro\",\"name\":\"Intro\"}", false},
        {result_of("scene.switch"),
         "{\"scene\":" + id +
             ",\"name\":\"Intro\",\"transition\":{\"type\":\"fade\",\"name\":\"Fade\","
             "\"duration_ms\":300,\"reverse\":false}}",
         true},
        {result_of("scene.transition_override"),
         "{\"scene\":" + id + ",\"from\":null,\"transition\":null}", true},
        {result_of("record.start"),
         "{\"recording\":true,\"changed\":true,\"result\":{\"ok\":true,\"path\":\"/r.mkv\","
         "\"kind\":\"mkv\"}}",
         true},
        {result_of("record.start"), "{\"recording\":true,\"changed\":true,\"extra\":1}", false},
        {result_of("raid.start"), "{\"active\":false,\"generation\":0,\"raids\":[]}", true},
        {result_of("raid.start"), "{\"active\":false,\"raids\":[]}", false},
        {result_of("media.control"),
         "{\"source\":" + id + ",\"action\":null,\"seek_ms\":null,\"item\":3,\"status\":null}",
         true},
        {result_of("stream.viewers"), "{\"twitch\":12,\"orbisk\":3}", true},
        {result_of("stream.viewers"), "{\"twitch\":1.5}", false},
        {result_of("audio.app_volume"), app_volume(100), true},
        {result_of("audio.app_volume"), app_volume(101), false},
        {result_of("chat.emotes"), "{\"platforms\":[],\"tabs\":[]}", true},
        {result_of("chat.emotes"), "{\"platforms\":[]}", false},
    };
    std::vector<CheckCase> checks;
    for (const Case& c : cases) {
        checks.push_back({c.schema, parse(c.value)});
    }
    const std::vector<std::string> verdicts = independent_verdicts(checks);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].value);
        EXPECT_FALSE(verdicts[i].starts_with("bad schema")) << verdicts[i];
        EXPECT_EQ(verdicts[i].empty(), cases[i].valid) << verdicts[i];
        EXPECT_EQ(!testing::schema_violation(checks[i].schema, *checks[i].instance),
                  cases[i].valid);
    }
}

}  // namespace
}  // namespace tandra::control
