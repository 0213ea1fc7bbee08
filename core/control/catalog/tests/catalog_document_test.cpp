// The catalog document as clients read it: its members and their order, the actions with their
// schemas and scopes, the event and error tables against the protocol's text (data files), the
// links into the state topics, and every schema in it checked by an independent validator
// (Debian's python3-jsonschema); the params each method's schema admits pass the executor too.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "control/catalog/catalog_document.h"
#include "control/catalog/executor.h"
#include "control/catalog/method_entry.h"
#include "control/catalog/param_schemas.h"
#include "control/catalog/tests/catalog_test_support.h"
#include "control/controller/event_table.h"
#include "control/schema/event_schemas.h"
#include "control/testing/fake_host.h"
#include "control/testing/schema_check.h"
#include "json/write.h"

namespace tandra::control {
namespace {

using catalog_tests::CheckCase;
using catalog_tests::data_rows;
using catalog_tests::independent_verdicts;
using catalog_tests::parse;

const json::Value& member(const json::Value& value, std::string_view key) {
    static const json::Value missing;
    const json::Value* found = value.find(key);
    return found != nullptr ? *found : missing;
}

std::string text_of(const json::Value& value) {
    return value.if_string() != nullptr ? *value.if_string() : json::to_compact_text(value);
}

TEST(CatalogDocument, HasItsMembersInKeyOrderWithItsVersionAndProtocolAndIsTheSameEachTime) {
    const json::Value document = catalog_document();
    std::vector<std::string> keys;
    for (const auto& [key, value] : *document.if_object()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"actions", "errors", "events", "filter_settings",
                                              "plugin_settings", "protocol", "source_settings",
                                              "topics", "version"}));
    EXPECT_EQ(json::to_compact_text(member(document, "version")), "24");
    EXPECT_EQ(member(document, "protocol"), json::Value("tandra/1"));
    EXPECT_EQ(member(document, "plugin_settings"), json::Value(json::Object{}));
    EXPECT_EQ(json::to_compact_text(document), json::to_compact_text(catalog_document()));
    const std::string text = json::to_compact_text(document);
    EXPECT_TRUE(text.starts_with("{\"actions\":[{\"controllers\":[\"key\"],\"description\":"))
        << text.substr(0, 80);
}

TEST(CatalogDocument, EachActionCarriesItsSchemasAndScopeAndAStateOnlyWhenLinked) {
    const json::Value document = catalog_document();
    const json::Array& actions = *member(document, "actions").if_array();
    const std::vector<MethodEntry> catalog = method_catalog();
    ASSERT_EQ(actions.size(), catalog.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        const json::Value& action = actions[i];
        SCOPED_TRACE(std::string(catalog[i].id));
        EXPECT_EQ(member(action, "id"), json::Value(catalog[i].id));
        EXPECT_TRUE(member(action, "scope").is_string());
        EXPECT_TRUE(member(action, "result_schema").is_object());
        EXPECT_NE(member(action, "result_schema"), json::Value(json::Object{}));
        EXPECT_EQ(member(member(action, "params_schema"), "additionalProperties"),
                  json::Value(false));
        if (catalog[i].state) {
            EXPECT_TRUE(member(member(action, "state"), "schema").is_object());
        } else {
            EXPECT_EQ(action.find("state"), nullptr);
        }
    }
    // A method without parameters and one with a linked boolean, as exact texts.
    auto action_of = [&](std::string_view id) -> const json::Value& {
        for (const json::Value& action : actions) {
            if (member(action, "id") == json::Value(id)) {
                return action;
            }
        }
        return member(json::Value(), "");
    };
    EXPECT_EQ(json::to_compact_text(member(action_of("studio.take"), "params_schema")),
              "{\"$schema\":\"https://json-schema.org/draft/2020-12/schema\","
              "\"additionalProperties\":false,\"properties\":{},\"required\":[],\"type\":"
              "\"object\"}");
    EXPECT_EQ(json::to_compact_text(member(action_of("scene.switch"), "state")),
              "{\"description\":\"On while this scene is on air.\",\"equals_param\":\"scene\","
              "\"field\":\"program\",\"schema\":{\"description\":\"On while this scene is on "
              "air.\",\"type\":\"boolean\"},\"shape\":\"bool\",\"topic\":\"scenes\"}");
    const json::Value& switch_params = member(action_of("scene.switch"), "params_schema");
    EXPECT_EQ(json::to_compact_text(member(member(switch_params, "properties"), "scene")),
              "{\"description\":\"The scene to put on air. Give its id or name.\",\"minLength\":1,"
              "\"type\":\"string\"}");
    EXPECT_EQ(json::to_compact_text(member(switch_params, "required")), "[\"scene\"]");
    const json::Value& stop_params = member(action_of("stream.stop"), "params_schema");
    EXPECT_EQ(json::to_compact_text(member(member(stop_params, "properties"), "confirm")),
              "{\"const\":true,\"description\":\"Must be true.\",\"type\":\"boolean\"}");
    const json::Value& set_params = member(action_of("filter.set"), "params_schema");
    EXPECT_EQ(member(member(member(set_params, "properties"), "value"), "type"),
              parse("[\"number\",\"boolean\",\"string\",\"array\"]"));
}

TEST(CatalogDocument, EventsAndErrorsFollowTheirTables) {
    const json::Value document = catalog_document();
    const json::Array& events = *member(document, "events").if_array();
    const auto event_rows = data_rows("events.tsv");
    ASSERT_EQ(events.size(), event_rows.size());
    for (size_t i = 0; i < events.size(); ++i) {
        const auto& row = event_rows[i];
        EXPECT_EQ(text_of(member(events[i], "id")), row[0]);
        EXPECT_EQ(text_of(member(events[i], "name")), row[1]);
        EXPECT_EQ(text_of(member(events[i], "topic")), row[2]);
        const EventEntry* entry = find_event(row[0]);
        ASSERT_NE(entry, nullptr) << row[0];
        EXPECT_EQ(entry->push_name, row[3]);
        // Every event has described data.
        EXPECT_NE(member(events[i], "data_schema"), json::Value(json::Object{})) << row[0];
        EXPECT_EQ(events[i].find("push_name"), nullptr);
    }
    EXPECT_FALSE(event_data_schema("activity"));
    EXPECT_FALSE(event_data_schema("obs.customEvent"));
    EXPECT_EQ(event_data_schema("activity.follow"), event_data_schema("chat.message"));
    json::Value paused = *event_data_schema("record.paused");
    json::Value resumed = *event_data_schema("record.resumed");
    EXPECT_EQ(member(resumed, "title"), json::Value("RecordResumed"));
    paused.if_object()->erase("title");
    resumed.if_object()->erase("title");
    EXPECT_EQ(paused, resumed);

    const json::Array& errors = *member(document, "errors").if_array();
    const auto error_rows = data_rows("errors.tsv");
    ASSERT_EQ(errors.size(), error_rows.size());
    for (size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(text_of(member(errors[i], "name")), error_rows[i][0]);
        EXPECT_EQ(text_of(member(errors[i], "code")), error_rows[i][1]);
        EXPECT_EQ(text_of(member(errors[i], "description")), error_rows[i][2]);
    }
}

TEST(CatalogDocument, StateLinksAndEventsNameTopicsOfTheStateSchema) {
    const json::Value document = catalog_document();
    const json::Object& topics = *member(document, "topics").if_object();
    for (const json::Value& action : *member(document, "actions").if_array()) {
        if (const json::Value* state = action.find("state")) {
            EXPECT_TRUE(topics.contains(text_of(member(*state, "topic"))))
                << text_of(member(action, "id"));
        }
    }
    for (const json::Value& event : *member(document, "events").if_array()) {
        EXPECT_TRUE(topics.contains(text_of(member(event, "topic"))))
            << text_of(member(event, "id"));
    }
}

// A value of each parameter kind that its schema and the executor both accept.
json::Value sample_value(const ParamSpec& spec) {
    namespace k = param_kinds;
    if (std::holds_alternative<k::Layer>(spec.kind)) {
        return 2;
    }
    if (names_studio_object(spec.kind)) {
        return "Main";
    }
    if (const auto* choice = std::get_if<k::Choice>(&spec.kind)) {
        return choice->options.back();
    }
    if (const auto* list = std::get_if<k::ChoiceList>(&spec.kind)) {
        return json::Array{list->options.front()};
    }
    if (std::holds_alternative<k::Text>(spec.kind)) {
        return "x";
    }
    if (std::holds_alternative<k::TextList>(spec.kind)) {
        return json::Array{"a"};
    }
    if (const auto* number = std::get_if<k::Number>(&spec.kind)) {
        return number->max;
    }
    if (const auto* integer = std::get_if<k::Integer>(&spec.kind)) {
        return integer->min;
    }
    if (std::holds_alternative<k::Bool>(spec.kind)) {
        return true;
    }
    if (spec.name == "commands") {
        return json::Array{json::Object{{"cmd", "noop"}}};
    }
    return spec.name == "value" ? json::Value(0.5) : json::Value(json::Object{});
}

TEST(CatalogDocument, EverySchemaIsValidAndEveryMethodsSampleParamsPassBothCheckers) {
    const json::Value document = catalog_document();
    std::vector<CheckCase> cases;
    std::vector<std::string> labels;
    auto add = [&](std::string label, const json::Value& schema,
                   std::optional<json::Value> instance = std::nullopt) {
        labels.push_back(std::move(label));
        cases.push_back({schema, std::move(instance)});
    };
    const std::vector<MethodEntry> catalog = method_catalog();
    const json::Array& actions = *member(document, "actions").if_array();
    std::vector<json::Value> samples;
    for (size_t i = 0; i < catalog.size(); ++i) {
        const std::string id(catalog[i].id);
        json::Object params;
        for (const ParamSpec& spec : catalog[i].params) {
            params.emplace(std::string(spec.name), sample_value(spec));
        }
        samples.emplace_back(params);
        add(id + " params", member(actions[i], "params_schema"), samples.back());
        // Every parameter left out but the required ones.
        json::Object least;
        for (const ParamSpec& spec : catalog[i].params) {
            if (spec.required) {
                least.emplace(std::string(spec.name), sample_value(spec));
            }
        }
        add(id + " required params", member(actions[i], "params_schema"), json::Value(least));
        add(id + " result", member(actions[i], "result_schema"));
        if (const json::Value* state = actions[i].find("state")) {
            add(id + " state", member(*state, "schema"));
        }
    }
    for (const json::Value& event : *member(document, "events").if_array()) {
        add(text_of(member(event, "id")) + " data", member(event, "data_schema"));
    }
    for (const auto& [topic, schema] : *member(document, "topics").if_object()) {
        add("topic " + topic, schema);
    }
    for (const char* settings : {"filter_settings", "source_settings"}) {
        for (const auto& [type, schema] : *member(document, settings).if_object()) {
            add(std::string(settings) + " " + type, schema);
        }
    }
    const std::vector<std::string> verdicts = independent_verdicts(cases);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(verdicts[i], "") << labels[i];
        if (cases[i].instance) {
            EXPECT_EQ(testing::schema_violation(cases[i].schema, *cases[i].instance), std::nullopt)
                << labels[i];
        }
    }
    // The executor accepts what the schemas accept: each method's sample reaches its action.
    ActionContext context{.host = std::make_shared<testing::FakeHost>(), .controller = nullptr};
    for (size_t i = 0; i < catalog.size(); ++i) {
        CallerRecord caller{.label = "api:test"};
        const ActionResult result = execute_action(context, caller, catalog[i].id, samples[i]);
        if (ActionBody body = action_of_method(catalog[i].id)) {
            // A built action answers as it does when called itself.
            const std::optional<std::string> mode = param_text(samples[i], "mode");
            const ActionResult direct = body(ActionCall{.context = context,
                                                        .caller = caller,
                                                        .method = catalog[i].id,
                                                        .params = samples[i],
                                                        .mode = mode ? *mode : "toggle"});
            ASSERT_EQ(result.has_value(), direct.has_value()) << catalog[i].id;
            if (!result) {
                EXPECT_EQ(result.error(), direct.error()) << json::to_compact_text(samples[i]);
            }
            continue;
        }
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "no action \"" + std::string(catalog[i].id) + "\"")
            << json::to_compact_text(samples[i]);
    }
}

TEST(CatalogDocument, ASchemaRefusesWhatTheExecutorRefuses) {
    const json::Value document = catalog_document();
    auto params_schema = [&](std::string_view id) {
        for (const json::Value& action : *member(document, "actions").if_array()) {
            if (member(action, "id") == json::Value(id)) {
                return member(action, "params_schema");
            }
        }
        return json::Value();
    };
    struct Case {
        std::string_view method;
        std::string_view params;
    };
    const std::vector<Case> cases = {
        {"scene.switch", "{}"},
        {"scene.switch", "{\"scene\":\"\"}"},
        {"scene.switch", "{\"scene\":\"A\",\"duration_ms\":20001}"},
        {"scene.next", "{\"x\":1}"},
        {"layer.visibility", "{\"layer\":0}"},
        {"layer.visibility", "{\"layer\":3,\"mode\":\"Show\"}"},
        {"layer.copy_style", "{\"from\":1,\"to\":2,\"parts\":[\"crop\",\"size\"]}"},
        {"stream.stop", "{\"confirm\":1}"},
        {"source.merge", "{\"keep\":\"A\",\"merge\":[\"B\",3],\"confirm\":true}"},
    };
    std::vector<CheckCase> checks;
    for (const Case& c : cases) {
        checks.push_back({params_schema(c.method), parse(c.params)});
    }
    const std::vector<std::string> verdicts = independent_verdicts(checks);
    ASSERT_EQ(verdicts.size(), cases.size());
    ActionContext context{.host = std::make_shared<testing::FakeHost>(), .controller = nullptr};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].method) + " " + std::string(cases[i].params));
        EXPECT_FALSE(verdicts[i].empty());
        EXPECT_TRUE(testing::schema_violation(checks[i].schema, *checks[i].instance));
        CallerRecord caller{.label = "api:test"};
        const ActionResult result =
            execute_action(context, caller, cases[i].method, *checks[i].instance);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, -32602);
    }
}

// A method's parameter properties are keyed by name; of two parameters with one name the later
// is kept.
TEST(CatalogDocument, TheParameterPropertiesKeepTheLaterParameterOfAName) {
    EXPECT_EQ(json::to_compact_text(request_param_properties({})), "{}");
    const std::vector<ParamSpec> params{
        {.name = "scene", .kind = param_kinds::Bool{}, .description = "Old."},
        {.name = "confirm", .kind = param_kinds::Bool{}, .description = "Sure."},
        {.name = "scene", .kind = param_kinds::Text{}, .description = "New."}};
    const json::Value properties = request_param_properties(params);
    EXPECT_EQ(json::to_compact_text(*properties.find("scene")),
              json::to_compact_text(param_schema(params[2])));
    EXPECT_EQ(json::to_compact_text(*properties.find("confirm")),
              json::to_compact_text(param_schema(params[1])));
    std::vector<std::string> names;
    for (const auto& [name, schema] : *properties.if_object()) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"confirm", "scene"}));
}

}  // namespace
}  // namespace tandra::control
