#include "render/page_switches/page_switches.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tandra::render {
namespace {

TEST(PageSwitches, WebPacingIsOnUnlessOff) {
    struct Case {
        std::optional<std::string> value;
        bool paced;
    };
    const Case cases[] = {
        {std::nullopt, true}, {"", true},        {"off", false},
        {"OFF", false},       {" Off\t", false}, {"\u00a0off\u3000", false},
        {"of f", true},       {"offf", true},    {"0", true},
        {"\xffoff", true},    {"no", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        EXPECT_EQ(web_pace_from(c.value ? std::optional<std::string_view>(*c.value) : std::nullopt),
                  c.paced);
    }
}

TEST(PageSwitches, EveryPageOnAirOnlyForFull) {
    struct Case {
        std::optional<std::string> value;
        bool full;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {"full", true},
        {" FULL ", true},
        {"Full\n", true},
        {"fullest", false},
        {"1", false},
        {"", false},
        {"\xfe"
         "full",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        EXPECT_EQ(off_air_pages_full_from(c.value ? std::optional<std::string_view>(*c.value)
                                                  : std::nullopt),
                  c.full);
    }
}

TEST(PageSwitches, ReadOnceFromTheEnvironment) {
    ::setenv("TANDRA_WEB_PACE", " off ", 1);
    ::setenv("TANDRA_OFF_AIR_PAGES", "FULL", 1);
    EXPECT_FALSE(web_pace_enabled());
    EXPECT_TRUE(off_air_pages_full());
    // Changed later: the first reading stands.
    ::setenv("TANDRA_WEB_PACE", "on", 1);
    ::unsetenv("TANDRA_OFF_AIR_PAGES");
    EXPECT_FALSE(web_pace_enabled());
    EXPECT_TRUE(off_air_pages_full());
}

}  // namespace
}  // namespace tandra::render
