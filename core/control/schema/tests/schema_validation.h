#pragma once
// Schema cases checked by an independent validator, Debian's python3-jsonschema (draft 2020-12),
// run as a stand-in program: each case's verdict is "" when its value validates, else the
// validator's first message.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"
#include "testing/poll_until.h"
#include "testing/python_stand_in.h"

namespace tandra::control::schema_tests {

struct SchemaCase {
    std::string label;
    json::Value schema;
    json::Value instance;
    bool valid;
};

inline json::Value parse(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(json::Value());
}

// The validator's verdict per case, in order: "" for a value that validates.
inline std::vector<std::string> validate(const std::vector<SchemaCase>& cases) {
    tandra::testing::PythonStandIn validator(
        std::filesystem::path(CONTROL_SCHEMA_TESTS_DIR) / "validate_against_schemas.py",
        tandra::testing::fresh_test_folder("state-schema"));
    json::Array listed;
    for (const SchemaCase& c : cases) {
        listed.push_back(json::Object{{"instance", c.instance}, {"schema", c.schema}});
    }
    validator.put("cases.json", json::to_compact_text(json::Object{{"cases", listed}}));
    EXPECT_TRUE(tandra::poll_until([&] {
        return std::filesystem::exists(validator.folder() / "verdicts.json");
    })) << validator.text("stderr.log");
    std::vector<std::string> verdicts;
    const auto read = json::parse_json_value(validator.text("verdicts.json"));
    if (read && read->if_array() != nullptr) {
        for (const json::Value& verdict : *read->if_array()) {
            verdicts.push_back(verdict.if_string() ? *verdict.if_string() : "?");
        }
    }
    EXPECT_EQ(verdicts.size(), cases.size()) << validator.text("stderr.log");
    return verdicts;
}

}  // namespace tandra::control::schema_tests
