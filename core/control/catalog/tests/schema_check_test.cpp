// The tests' small schema checker gives python3-jsonschema's verdict (valid or not) on a table of
// cases over every keyword it knows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/catalog/tests/catalog_test_support.h"
#include "control/testing/schema_check.h"

namespace tandra::control {
namespace {

using catalog_tests::CheckCase;
using catalog_tests::independent_verdicts;
using catalog_tests::parse;

TEST(SchemaCheck, AgreesWithTheIndependentValidatorOnEveryKeyword) {
    struct Case {
        std::string_view schema;
        std::string_view value;
    };
    const std::vector<Case> cases = {
        {"{\"type\":\"string\"}", "\"a\""},
        {"{\"type\":\"string\"}", "1"},
        {"{\"type\":\"integer\"}", "5"},
        {"{\"type\":\"integer\"}", "5.0"},
        {"{\"type\":\"integer\"}", "5.5"},
        {"{\"type\":\"integer\"}", "-3"},
        {"{\"type\":\"number\"}", "true"},
        {"{\"type\":\"boolean\"}", "0"},
        {"{\"type\":\"null\"}", "null"},
        {"{\"type\":[\"string\",\"null\"]}", "null"},
        {"{\"type\":[\"string\",\"null\"]}", "3"},
        {"{\"type\":[\"number\",\"boolean\",\"string\",\"array\"]}", "{}"},
        {"{\"type\":\"array\",\"items\":{\"type\":\"integer\"}}", "[1,2]"},
        {"{\"type\":\"array\",\"items\":{\"type\":\"integer\"}}", "[1,\"2\"]"},
        {"{\"enum\":[\"a\",\"b\"]}", "\"b\""},
        {"{\"enum\":[\"a\",\"b\"]}", "\"B\""},
        {"{\"enum\":[1,null]}", "1.0"},
        {"{\"const\":true}", "true"},
        {"{\"const\":true}", "false"},
        {"{\"const\":true}", "1"},
        {"{\"type\":\"object\",\"properties\":{\"a\":{\"type\":\"string\"}},\"required\":[\"a\"]}",
         "{\"a\":\"x\",\"b\":1}"},
        {"{\"type\":\"object\",\"properties\":{\"a\":{\"type\":\"string\"}},\"required\":[\"a\"]}",
         "{\"b\":1}"},
        {"{\"type\":\"object\",\"properties\":{\"a\":{\"type\":\"string\"}},"
         "\"additionalProperties\":false}",
         "{\"a\":\"x\",\"b\":1}"},
        {"{\"type\":\"object\",\"properties\":{\"a\":{\"type\":\"string\"}},"
         "\"additionalProperties\":false}",
         "{\"a\":2}"},
        {"{\"type\":\"object\",\"additionalProperties\":{\"type\":\"integer\"}}",
         "{\"x\":1,\"y\":2}"},
        {"{\"type\":\"object\",\"additionalProperties\":{\"type\":\"integer\"}}", "{\"x\":\"1\"}"},
        {"{\"type\":\"object\",\"additionalProperties\":true}", "{\"x\":[]}"},
        {"{\"oneOf\":[{\"type\":\"string\",\"minLength\":1},{\"type\":\"integer\",\"minimum\":1}]}",
         "3"},
        {"{\"oneOf\":[{\"type\":\"string\",\"minLength\":1},{\"type\":\"integer\",\"minimum\":1}]}",
         "0"},
        {"{\"oneOf\":[{\"type\":\"string\",\"minLength\":1},{\"type\":\"integer\",\"minimum\":1}]}",
         "\"\""},
        {"{\"oneOf\":[{\"type\":\"number\"},{\"type\":\"integer\"}]}", "2"},
        {"{\"oneOf\":[{\"type\":\"number\"},{\"type\":\"integer\"}]}", "2.5"},
        {"{\"type\":\"string\",\"format\":\"uuid\"}", "\"0a1b2c3d-0000-4000-8000-00000000abcd\""},
        {"{\"type\":\"string\",\"format\":\"uuid\"}", "\"0a1b2c3d00004000800000000000abcd\""},
        {"{\"type\":\"string\",\"format\":\"uuid\"}", "\"0a1b2c3d-0000-4000-8000-00000000abcg\""},
        {"{\"format\":\"uuid\"}", "7"},
        {"{\"type\":\"number\",\"minimum\":0.5,\"maximum\":4}", "0.5"},
        {"{\"type\":\"number\",\"minimum\":0.5,\"maximum\":4}", "0.25"},
        {"{\"type\":\"number\",\"minimum\":0.5,\"maximum\":4}", "4.01"},
        {"{\"type\":\"string\",\"maxLength\":2}", "\"\xe6\x97\xa5\xe6\x97\xa5\""},
        {"{\"type\":\"string\",\"maxLength\":2}", "\"abc\""},
        {"{\"type\":\"string\",\"minLength\":1}", "\"\""},
        {"{\"type\":\"array\",\"maxItems\":1}", "[1,2]"},
        {"{\"type\":\"array\",\"minItems\":1}", "[]"},
        {"{\"type\":\"array\",\"uniqueItems\":true}", "[\"a\",\"b\"]"},
        {"{\"type\":\"array\",\"uniqueItems\":true}", "[1,1.0]"},
        {"{\"type\":\"array\",\"items\":{\"type\":\"object\",\"required\":[\"cmd\"],"
         "\"properties\":{\"cmd\":{\"type\":\"string\"}}}}",
         "[{\"cmd\":\"x\",\"more\":1},{\"cmd\":2}]"},
        {"{\"description\":\"anything\",\"title\":\"T\",\"default\":3}", "[null]"},
        {"{}", "null"},
    };
    std::vector<CheckCase> checks;
    for (const Case& c : cases) {
        checks.push_back({parse(c.schema), parse(c.value)});
    }
    const std::vector<std::string> verdicts = independent_verdicts(checks);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_FALSE(verdicts[i].starts_with("bad schema")) << cases[i].schema;
        const std::optional<std::string> ours =
            testing::schema_violation(checks[i].schema, *checks[i].instance);
        EXPECT_EQ(!ours.has_value(), verdicts[i].empty())
            << cases[i].schema << " with " << cases[i].value << ": ours " << ours.value_or("valid")
            << ", theirs " << (verdicts[i].empty() ? "valid" : verdicts[i]);
    }
}

}  // namespace
}  // namespace tandra::control
