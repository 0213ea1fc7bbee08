// Only TANDRA_TEST_HOOKS of exactly "1" turns the front end's test hooks on.

#include <gtest/gtest.h>

#include <QByteArray>

#include "diagnostics/test_hooks.h"

namespace tandra {
namespace {

TEST(TestHooks, OnlyOneTurnsThemOn) {
    const QByteArray saved = qgetenv("TANDRA_TEST_HOOKS");
    const bool wasSet = qEnvironmentVariableIsSet("TANDRA_TEST_HOOKS");
    struct Case {
        const char* value;  // null: unset
        bool on;
    };
    const Case cases[] = {
        {"1", true}, {nullptr, false}, {"", false},   {"0", false},  {"yes", false},
        {"true", false}, {" 1", false}, {"1 ", false}, {"11", false}, {"01", false},
    };
    for (const Case& c : cases) {
        if (c.value == nullptr) {
            qunsetenv("TANDRA_TEST_HOOKS");
        } else {
            qputenv("TANDRA_TEST_HOOKS", c.value);
        }
        EXPECT_EQ(testHooksOn(), c.on) << (c.value ? c.value : "(unset)");
    }
    if (wasSet) {
        qputenv("TANDRA_TEST_HOOKS", saved);
    } else {
        qunsetenv("TANDRA_TEST_HOOKS");
    }
}

}  // namespace
}  // namespace tandra
