#include "base/test_hooks.h"

#include <gtest/gtest.h>

#include "base/test_hook_road.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

void put_or_clear(const char* name, const char* value) {
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

TEST(TestHookRoad, OnlyTheHooksWithAnAuthorityAndAnswersNamingThisMachineGiveTheRoad) {
    const struct {
        const char* hooks;
        const char* ca;
        const char* resolve;
        std::vector<std::string> answers;  // empty: no road
    } cases[] = {
        {"1", "/tmp/ca.pem", "api.orbisk.test:4431:127.0.0.1", {"api.orbisk.test:4431:127.0.0.1"}},
        {"1", "/tmp/ca.pem", "a.test:1:127.0.0.1,b.test:2:127.0.0.1",
         {"a.test:1:127.0.0.1", "b.test:2:127.0.0.1"}},
        {nullptr, "/tmp/ca.pem", "a.test:1:127.0.0.1", {}},
        {"0", "/tmp/ca.pem", "a.test:1:127.0.0.1", {}},
        {"1", nullptr, "a.test:1:127.0.0.1", {}},
        {"1", "", "a.test:1:127.0.0.1", {}},
        {"1", "/tmp/ca.pem", nullptr, {}},
        {"1", "/tmp/ca.pem", "", {}},
        // One answer sending a name off this machine spoils the whole road.
        {"1", "/tmp/ca.pem", "a.test:1:127.0.0.1,b.test:2:198.51.100.7", {}},
        {"1", "/tmp/ca.pem", "a.test:1:127.0.0.10", {}},
    };
    for (const auto& c : cases) {
        put_or_clear("TANDRA_TEST_HOOKS", c.hooks);
        put_or_clear("TANDRA_TEST_CA_FILE", c.ca);
        put_or_clear("TANDRA_TEST_RESOLVE", c.resolve);
        const std::optional<TestHookRoad> road = test_hook_road();
        SCOPED_TRACE(std::string(c.hooks ? c.hooks : "-") + " " + (c.ca ? c.ca : "-") + " " +
                     (c.resolve ? c.resolve : "-"));
        ASSERT_EQ(road.has_value(), !c.answers.empty());
        if (road) {
            EXPECT_EQ(road->ca_file, c.ca);
            EXPECT_EQ(road->resolve, c.answers);
        }
    }
    for (const char* name : {"TANDRA_TEST_HOOKS", "TANDRA_TEST_CA_FILE", "TANDRA_TEST_RESOLVE"}) {
        unsetenv(name);
    }
}

}  // namespace
}  // namespace tandra
