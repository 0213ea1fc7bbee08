#include "base/test_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tandra {
namespace {

TEST(TestHooks, OnlyTheValueOneTurnsThemOn) {
    EXPECT_TRUE(test_hooks_value_enables("1"));
    for (const char* value :
         {static_cast<const char*>(nullptr), "", "0", "true", "yes", " 1", "11"}) {
        EXPECT_FALSE(test_hooks_value_enables(value)) << (value ? value : "(unset)");
    }
}

TEST(TestHooks, TheProcessSwitchIsReadAtEachQuestion) {
    const char* kept = std::getenv("TANDRA_TEST_HOOKS");
    const std::optional<std::string> restore =
        kept ? std::optional<std::string>(kept) : std::nullopt;
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"0", false}, {"", false}, {"yes", false}, {nullptr, false}};
    for (const auto& [value, on] : cases) {
        if (value == nullptr) {
            unsetenv("TANDRA_TEST_HOOKS");
        } else {
            setenv("TANDRA_TEST_HOOKS", value, 1);
        }
        EXPECT_EQ(test_hooks_enabled(), on) << (value ? value : "(unset)");
    }
    if (restore) {
        setenv("TANDRA_TEST_HOOKS", restore->c_str(), 1);
    } else {
        unsetenv("TANDRA_TEST_HOOKS");
    }
}

}  // namespace
}  // namespace tandra
