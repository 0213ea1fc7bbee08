#pragma once
// Prop texts for the tables of the schema tests; the tables themselves are the shared record
// tables (json/testing/record_test_support.h).

#include <string>
#include <string_view>

#include "json/testing/record_test_support.h"

namespace tandra::plugin::testing {

// A prop object with key "a" and label "A" and then `members`, and what it is written back as:
// the prop's own members as the writer puts them, then `written`.
inline std::string prop_text(std::string_view members) {
    return R"({"key":"a","label":"A",)" + std::string(members) + "}";
}
inline std::string prop_written(std::string_view written) {
    return R"(ok {"key":"a","label":"A","animatable":false,"automatable":false,)" +
           std::string(written) + "}";
}

}  // namespace tandra::plugin::testing
