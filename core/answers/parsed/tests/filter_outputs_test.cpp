// The picture outputs a plug-in filter declares, read leniently from the plug-in catalogue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers/parsed/filter_outputs.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

json::Value parsed(const std::string& text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value{};
}

TEST(FilterOutputList, ReadsEachElementAndLosesOnlyWhatDoesNotRead) {
    struct Case {
        std::string elements;
        std::vector<DeclaredFilterOutput> outputs;
    };
    const std::vector<Case> cases = {
        {"[]", {}},
        {"[{}]", {{}}},
        {R"([{"key":"left","label":"Left half","when":"live","live_only":true,"x":1}])",
         {{"left", "Left half", "live", true}}},
        // Flags only as booleans, texts only as strings.
        {R"([{"live_only":"true"},{"live_only":1},{"key":7,"label":null,"when":["a"]}])",
         {{}, {}, {}}},
        // An element that is no object keeps its place with the defaults.
        {R"(["left",{"key":"b"},null,3])", {{}, {"b", "", "", false}, {}, {}}},
    };
    for (const Case& c : cases) {
        const json::Value value = parsed(c.elements);
        ASSERT_NE(value.if_array(), nullptr) << c.elements;
        EXPECT_EQ(filter_output_list(*value.if_array()), c.outputs) << c.elements;
    }
}

TEST(DeclaredFilterOutputs, FindsTheFilterTypeInTheCatalogue) {
    const std::string catalogue = R"({"sources":[
        {"id":"split","filter":true,"schema":{"outputs":[{"key":"a"},{"key":"b"}]}},
        {"id":"plain","filter":false,"schema":{"outputs":[{"key":"x"}]}},
        {"id":"flag-text","filter":"true","schema":{"outputs":[{"key":"x"}]}},
        {"id":"no-schema","filter":true},
        {"id":"no-array","filter":true,"schema":{"outputs":{"key":"x"}}},
        {"id":"twice","filter":true,"schema":{"outputs":[{"key":"first"}]}},
        {"id":"twice","filter":true,"schema":{"outputs":[{"key":"second"}]}},
        "split",
        {"id":5}
    ]})";
    struct Case {
        std::string type_id;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"split", {"a", "b"}}, {"plain", {}},    {"flag-text", {}},
        {"no-schema", {}},     {"no-array", {}}, {"twice", {"first"}},
        {"missing", {}},       {"", {}},         {"SPLIT", {}},
    };
    const json::Value value = parsed(catalogue);
    for (const Case& c : cases) {
        std::vector<std::string> keys;
        for (const DeclaredFilterOutput& output : declared_filter_outputs(value, c.type_id)) {
            keys.push_back(output.key);
        }
        EXPECT_EQ(keys, c.keys) << c.type_id;
    }
}

TEST(DeclaredFilterOutputs, ACatalogueOfAnotherShapeDeclaresNone) {
    for (const std::string text : {"null", "[]", R"({"sources":{"id":"split"}})", R"({})",
                                   R"([{"id":"split","filter":true,"schema":{"outputs":[{}]}}])"}) {
        EXPECT_TRUE(declared_filter_outputs(parsed(text), "split").empty()) << text;
    }
}

}  // namespace
}  // namespace tandra
