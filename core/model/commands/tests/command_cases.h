#pragma once
// Tables of command texts with short stand-ins for ids: "@1" to "@9" become whole id texts.

#include <string>
#include <vector>

#include "json/testing/record_test_support.h"

namespace tandra::command_cases {

inline std::string ids(std::string text) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        text.replace(at, 2, "00000000-0000-4000-8000-00000000000" + std::string(1, text[at + 1]));
    }
    return text;
}

inline std::vector<json::testing::Case> with_ids(std::vector<json::testing::Case> cases) {
    for (json::testing::Case& c : cases) {
        c.input = ids(c.input);
        c.text = ids(c.text);
        c.value = ids(c.value);
    }
    return cases;
}

}  // namespace tandra::command_cases
