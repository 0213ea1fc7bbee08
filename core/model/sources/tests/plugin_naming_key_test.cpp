// Which setting names a plug-in setting: the longest "<prefix>_name" key among the schema's.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/sources/plugin_naming_key.h"

namespace tandra {
namespace {

TEST(PluginNamingKey, TheLongestOtherPrefixNameKeyWins) {
    struct Case {
        std::string_view key;
        std::vector<std::string_view> keys;
        std::optional<std::string> named_by;
    };
    const Case cases[] = {
        {"slot2_fire", {"slot2_name", "slot2_fire"}, "slot2_name"},
        // A naming setting does not name itself.
        {"slot2_name", {"slot2_name", "slot2_fire"}, std::nullopt},
        {"a_b_c", {"a_name", "a_b_name"}, "a_b_name"},
        {"a_b_c", {"a_b_name", "a_name"}, "a_b_name"},
        {"a_b_c", {"a_name"}, "a_name"},
        // A naming key may itself be named through a shorter prefix.
        {"a_b_name", {"a_name", "a_b_name"}, "a_name"},
        {"_b", {"_name"}, "_name"},
        {"_b", {"b_name"}, std::nullopt},
        {"plain", {"plain_name", "_name"}, std::nullopt},
        {"a_b", {"A_name", "a_name "}, std::nullopt},
        {"a__b", {"a__name", "a_name"}, "a__name"},
        {"a_b", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plugin_naming_key(c.key, c.keys), c.named_by) << c.key;
    }
}

}  // namespace
}  // namespace tandra
