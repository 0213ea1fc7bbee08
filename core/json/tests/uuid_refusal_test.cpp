// The command protocol's words for a text that spells no id: positions and groups from 0, and a
// text too long for any spelling refused for its length first.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "base/uuid.h"
#include "json/uuid_refusal.h"

namespace tandra::json {
namespace {

TEST(UuidRefusal, CountsFromZero) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "invalid length: found 0"},
        {"abc", "invalid length: found 3"},
        {"g0112233445566778899aabbccddeeff", "invalid character: found `g` at 0"},
        {"0011223-34455-6677-8899-aabbccddeeff",
         "invalid group length in group 0: expected 8, found 7"},
        {"00112233-445-56677-8899-aabbccddeeff",
         "invalid group length in group 1: expected 4, found 3"},
        {"00112233-4455-6677-8899-aabbccddeef",
         "invalid group length in group 4: expected 12, found 11"},
        {"00112233-4455-6677-8899", "invalid group count: expected 5, found 4"},
        {"00112233-4455-6677-8899-aabb-ccddeeff", "invalid group count: expected 5, found 6"},
        // Too long for any spelling: the length, before the stray characters.
        {"00112233-4455-6677-8899-aabbccddeeff-xxxxxxxxx", "invalid length: found 46"},
        // A framed 38- or 45-character text counts inside its frame; any other counts the whole.
        {"{0011223x-4455-6677-8899-aabbccddeeff}", "invalid character: found `x` at 7"},
        {"urn:uuid:0011223x-4455-6677-8899-aabbccddeeff", "invalid character: found `x` at 7"},
        {"{x}", "invalid character: found `x` at 1"},
        {"{abc}", "invalid group count: expected 5, found 1"},
        {"urn:uuid:x", "invalid character: found `x` at 9"},
        {"0011é", "invalid character: found `é` at 4"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_uuid_opt(text).has_value());
        EXPECT_EQ(uuid_refusal_from_zero(text), reason);
    }
}

}  // namespace
}  // namespace tandra::json
