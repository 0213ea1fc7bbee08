// The header of a theme file: which formats are newer, which ids are theme ids, what a name
// falls back to.

#include <gtest/gtest.h>

#include <string>

#include "bundle/package/package_error.h"
#include "bundle/theme/theme_header.h"

namespace tandra::bundle {
namespace {

std::string theme_text(std::string_view format, std::string_view id, std::string_view rest = R"("tokens":{})") {
    return "{\"format\":\"" + std::string(format) + "\",\"id\":\"" + std::string(id) + "\"," +
           std::string(rest) + "}";
}

TEST(ThemeHeader, ANewerFormatIsToldByItsNumber) {
    const struct {
        const char* format;
        uint32_t number;
    } cases[] = {
        {"tandra-theme/2", 2}, {"tandra-theme/01", 1}, {"tandra-theme/", 0},
        {"tandra-theme/x", 0}, {"tandra-theme/+3", 3}, {"tandra-theme/99999999999", 0},
    };
    for (const auto& c : cases) {
        auto header = read_theme_header(theme_text(c.format, "dark"));
        ASSERT_FALSE(header) << c.format;
        EXPECT_EQ(header.error().fault, PackageFault::too_new) << c.format;
        EXPECT_EQ(header.error().format, c.number) << c.format;
        EXPECT_EQ(header.error().detail, "a newer Tandra Studio");
    }
}

TEST(ThemeHeader, WhatIsNotAThemeSaysWhichFormatItShouldBe) {
    const std::string expected =
        "theme.json isn't a Tandra theme (its format should be \"tandra-theme/1\")";
    for (const std::string& text : {std::string(R"({"format":"tandra-theme","id":"dark","tokens":{}})"),
                                    std::string(R"({"format":1,"id":"dark","tokens":{}})"),
                                    std::string(R"({"id":"dark","tokens":{}})"), std::string("[1]")}) {
        auto header = read_theme_header(text);
        ASSERT_FALSE(header) << text;
        EXPECT_EQ(package_error_text(header.error()), expected) << text;
    }
    auto broken = read_theme_header("{\"format\":");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(package_error_text(broken.error()).starts_with("theme.json isn't valid JSON: "));
}

TEST(ThemeHeader, IdsAreLowerCaseLettersDigitsAndDashes) {
    const struct {
        std::string id;
        bool passes;
    } cases[] = {
        {"dark", true},  {"dark-", true},   {std::string(64, 'a'), true}, {"-dark", false},
        {"Dark", false}, {"dark_1", false}, {std::string(65, 'a'), false}, {"", false},
    };
    for (const auto& c : cases) {
        auto header = read_theme_header(theme_text("tandra-theme/1", c.id));
        EXPECT_EQ(header.has_value(), c.passes) << c.id;
        if (!c.passes) {
            EXPECT_EQ(package_error_text(header.error()),
                      "theme id \"" + c.id + "\" should be lowercase letters, digits and dashes");
        }
    }
}

TEST(ThemeHeader, TheIdIsCheckedBeforeTheTokensAndTheNameFallsBackToIt) {
    auto bad_id = read_theme_header(theme_text("tandra-theme/1", "Dark", R"("tokens":[])"));
    ASSERT_FALSE(bad_id);
    EXPECT_TRUE(package_error_text(bad_id.error()).starts_with("theme id"));
    auto no_tokens = read_theme_header(theme_text("tandra-theme/1", "dark", R"("tokens":[])"));
    ASSERT_FALSE(no_tokens);
    EXPECT_EQ(package_error_text(no_tokens.error()), "theme.json has no tokens");

    auto header = read_theme_header(theme_text(
        "tandra-theme/1", "night",
        R"("tokens":{},"name":"","author":"Ana","appearance":"Light","extends":7)"));
    ASSERT_TRUE(header) << package_error_text(header.error());
    EXPECT_EQ(*header, (ThemeHeader{.id = "night", .name = "night", .author = "Ana",
                                    .appearance = "Light", .extends = ""}));
}

}  // namespace
}  // namespace tandra::bundle
