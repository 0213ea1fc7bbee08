#include "render/sources/page_switches/page_switches.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tandra::render {
namespace {

TEST(PageSwitches, MemoryRoadOnlyForTheExactValues) {
    struct Case {
        std::optional<std::string_view> cpu;
        std::optional<std::string_view> gpu;
        std::optional<std::string_view> reason;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt}, {"1", "0", "TANDRA_WEB_CPU=1"},
        {" 1", std::nullopt, std::nullopt},         {"0", "0", "TANDRA_WEB_GPU=0"},
        {std::nullopt, "00", std::nullopt},         {std::nullopt, "0 ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cpu.value_or("(unset)")) + " / " +
                     std::string(c.gpu.value_or("(unset)")));
        EXPECT_EQ(memory_road_reason_from(c.cpu, c.gpu), c.reason);
    }
}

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
