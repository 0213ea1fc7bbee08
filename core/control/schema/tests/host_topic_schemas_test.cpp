// The host topics' values, as their builders make them, checked against their schemas by an
// independent validator (Debian's python3-jsonschema, draft 2020-12).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/schema/host_topic_schemas.h"
#include "control/schema/tests/schema_validation.h"
#include "control/testing/fake_host.h"
#include "control/topics/host_topics.h"
#include "json/write.h"

namespace tandra::control {
namespace {

using schema_tests::SchemaCase;
using schema_tests::parse;
using schema_tests::validate;

TEST(HostTopicSchemas, TheBuildersValuesValidateAndWrongTypedOnesDoNot) {
    testing::FakeHost rich;
    rich.answer("list_collections",
                parse(R"([{"key":"main","name":"Main","open":true},)"
                      R"({"key":"alt","name":"Alt","open":false}])"));
    rich.answer("theme_state",
                parse(R"({"appearance":"dark","id":"studio-dark","name":"Studio Dark",)"
                      R"("revision":4,"tokens":{"color.bg":"#101010ff","font.size":13}})"));
    rich.answer("update_status",
                parse(R"({"channel":"stable","current_version":"1.0","progress":0.5,)"
                      R"("size":10,"state":"downloading","last_checked_ms":5})"));
    testing::FakeHost empty;

    std::vector<SchemaCase> cases;
    for (testing::FakeHost* host : {&rich, &empty}) {
        cases.push_back({"collections", collections_state_schema(),
                         collections_topic_state(*host), true});
        cases.push_back({"theme", theme_state_schema(),
                         theme_topic_state(host->theme_state()), true});
        cases.push_back({"update", update_state_schema(),
                         update_topic_state(host->update_status()), true});
    }
    const auto wrong = [&](std::string label, json::Value schema, json::Value value,
                           std::string_view member, json::Value replaced) {
        value.if_object()->insert_or_assign(std::string(member), std::move(replaced));
        cases.push_back({std::move(label), std::move(schema), std::move(value), false});
    };
    wrong("collections current as a number", collections_state_schema(),
          collections_topic_state(rich), "current", json::Value(3));
    wrong("collections item without a name", collections_state_schema(),
          collections_topic_state(rich), "items", parse(R"({"a":{"id":"a"}})"));
    wrong("theme appearance in capitals", theme_state_schema(),
          theme_topic_state(rich.theme_state()), "appearance", json::Value("Dark"));
    wrong("theme token as a flag", theme_state_schema(), theme_topic_state(rich.theme_state()),
          "tokens", parse(R"({"x":true})"));
    wrong("update downloaded bytes as a float", update_state_schema(),
          update_topic_state(rich.update_status()), "downloaded_bytes", json::Value(1.5));
    wrong("update unknown state", update_state_schema(),
          update_topic_state(rich.update_status()), "state", json::Value("done"));
    wrong("update extra member", update_state_schema(), update_topic_state(rich.update_status()),
          "extra", json::Value(1));

    const std::vector<std::string> verdicts = validate(cases);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_FALSE(verdicts[i].starts_with("bad schema")) << verdicts[i];
        EXPECT_EQ(verdicts[i].empty(), cases[i].valid)
            << verdicts[i] << "\n" << json::to_compact_text(cases[i].instance);
    }
}

TEST(HostTopicSchemas, EachRecordCarriesItsTitleAndRequiresEveryMember) {
    struct Case {
        json::Value schema;
        const char* title;
        size_t members;
    };
    const Case cases[] = {{collections_state_schema(), "CollectionsState", 3},
                          {theme_state_schema(), "ThemeState", 5},
                          {update_state_schema(), "UpdateState", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(*c.schema.find("title"), json::Value(c.title));
        EXPECT_EQ(c.schema.find("properties")->if_object()->size(), c.members);
        EXPECT_EQ(c.schema.find("required")->if_array()->size(), c.members);
    }
    EXPECT_EQ(json::to_compact_text(*theme_state_schema().find("properties")->find("appearance")),
              R"({"description":"dark or light.","enum":["dark","light",null],)"
              R"("title":"ThemeAppearance","type":["string","null"]})");
    EXPECT_EQ(json::to_compact_text(*update_state_schema().find("required")),
              R"(["state","available","current_version","channel","latest","version","date",)"
              R"("notes","size","progress","downloaded_bytes","install_pending","waiting_for",)"
              R"("updates_itself","error","last_checked_ms"])");
}

}  // namespace
}  // namespace tandra::control
