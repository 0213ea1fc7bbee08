// The scope each method needs and the presets of a device's scope list.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "control/catalog/method_entry.h"
#include "control/catalog/scopes.h"

namespace tandra::control {
namespace {

using Scopes = std::vector<std::string>;

TEST(Scopes, EveryCatalogMethodNeedsOneScopeInTheirSizesAndNothingElseHasOne) {
    std::map<std::string, size_t> counts;
    for (const MethodEntry& entry : method_catalog()) {
        std::optional<std::string_view> scope = scope_of_method(entry.id);
        ASSERT_TRUE(scope) << entry.id;
        ++counts[std::string(*scope)];
    }
    EXPECT_EQ(counts, (std::map<std::string, size_t>{
                          {"broadcast", 26}, {"chat", 6}, {"control", 64}, {"manage", 35}}));
    for (std::string_view name :
         {"catalog.list", "state.get", "Scene.switch", "scene.switch ", "", "chat", "zzz.last"}) {
        EXPECT_FALSE(scope_of_method(name)) << name;
    }
}

TEST(Scopes, AListIsNamedByItsPresetOrCustom) {
    struct Case {
        Scopes scopes;
        std::string preset;
    };
    for (const Case& c : std::vector<Case>{
             {{}, "view"},
             {{"control"}, "control"},
             {{"chat"}, "moderate"},
             {{"control", "chat", "broadcast", "manage"}, "full"},
             {{"manage", "broadcast", "chat", "control"}, "full"},
             {{"control", "control"}, "custom"},
             {{"chat", "control"}, "custom"},
             {{"broadcast"}, "custom"},
             {{"control", "chat", "broadcast", "broadcast"}, "custom"},
             {{"control", "chat", "broadcast", "manage", "manage"}, "custom"},
             {{"view"}, "custom"},
         }) {
        EXPECT_EQ(preset_of_scopes(c.scopes), c.preset) << ::testing::PrintToString(c.scopes);
    }
    for (const char* preset : {"view", "control", "moderate", "full"}) {
        const std::optional<Scopes> scopes = scopes_of_preset(preset);
        ASSERT_TRUE(scopes) << preset;
        EXPECT_EQ(preset_of_scopes(*scopes), preset);
    }
    EXPECT_FALSE(scopes_of_preset("custom"));
    EXPECT_FALSE(scopes_of_preset("Full"));
}

TEST(Scopes, NormalizingKeepsTheKnownScopesOnceInCanonicalOrder) {
    struct Case {
        Scopes given;
        Scopes normalized;
    };
    for (const Case& c : std::vector<Case>{
             {{}, {}},
             {{"manage", "spy", "control", "control", "Chat"}, {"control", "manage"}},
             {{"broadcast", "chat"}, {"chat", "broadcast"}},
             {{"manage", "broadcast", "chat", "control"}, all_scopes()},
         }) {
        EXPECT_EQ(normalize_scopes(c.given), c.normalized) << ::testing::PrintToString(c.given);
    }
    EXPECT_EQ(all_scopes(), (Scopes{"control", "chat", "broadcast", "manage"}));
}

}  // namespace
}  // namespace tandra::control
