#pragma once
// What the catalog tests share: the tables written from the protocol's text (data files beside
// the tests) and the independent schema checker (Debian's python3-jsonschema) run as a stand-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"
#include "testing/poll_until.h"
#include "testing/python_stand_in.h"

namespace tandra::control::catalog_tests {

// The data file's rows, split at tabs; lines starting with "#" are left out.
inline std::vector<std::vector<std::string>> data_rows(const std::string& name) {
    std::ifstream in(std::filesystem::path(CATALOG_TESTS_DIR) / "data" / name);
    EXPECT_TRUE(in) << name;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream split(line);
        std::string cell;
        while (std::getline(split, cell, '\t')) {
            cells.push_back(cell);
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

inline json::Value parse(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(json::Value());
}

struct CheckCase {
    json::Value schema;
    std::optional<json::Value> instance;  // none: only the schema is checked
};

// python3-jsonschema's verdict per case, in order: "" for a good schema and a value that
// validates.
inline std::vector<std::string> independent_verdicts(const std::vector<CheckCase>& cases) {
    tandra::testing::PythonStandIn validator(
        std::filesystem::path(CATALOG_TESTS_DIR) / "check_schemas.py",
        tandra::testing::fresh_test_folder("catalog-schemas"));
    json::Array listed;
    for (const CheckCase& c : cases) {
        json::Object item{{"schema", c.schema}};
        if (c.instance) {
            item.emplace("instance", *c.instance);
        }
        listed.push_back(std::move(item));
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

}  // namespace tandra::control::catalog_tests
