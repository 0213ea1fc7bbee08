// A theme's facts and what it is based on, read from the text forms a gallery index and a
// manifest hold them in, and written back without the members they lack.

#include <gtest/gtest.h>

#include "bundle/records/documents/theme_facts.h"
#include "json/write.h"

namespace tandra::bundle {
namespace {

std::string read_back(std::string_view text) {
    auto facts = read_theme_facts(text);
    if (!facts) {
        return "error: " + facts.error().text();
    }
    return json::to_compact_text(theme_facts_value(*facts).value());
}

TEST(ThemeFacts, ReadFromEitherFormWithTheirDefaults) {
    const struct {
        const char* text;
        const char* written;  // or the reading's error
    } cases[] = {
        {R"({"id":"dark","appearance":"dark"})",
         R"({"appearance":"dark","built_in":false,"id":"dark"})"},
        {R"({"id":"dark","appearance":"dark","based_on":null,"extra":{"a":[1]}})",
         R"({"appearance":"dark","built_in":false,"id":"dark"})"},
        {R"({"appearance":"x","id":"neon","built_in":true,"based_on":{"id":"dark","name":"Dark","author":null}})",
         R"({"appearance":"x","based_on":{"id":"dark","name":"Dark"},"built_in":true,"id":"neon"})"},
        {R"({"id":"neon","appearance":"x","based_on":["dark","Dark","Tandra"]})",
         R"({"appearance":"x","based_on":{"author":"Tandra","id":"dark","name":"Dark"},"built_in":false,"id":"neon"})"},
        {R"(["dark","dark",true])", R"({"appearance":"dark","built_in":true,"id":"dark"})"},
        {R"(["dark","light"])", R"({"appearance":"light","built_in":false,"id":"dark"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_back(c.text), c.written) << c.text;
    }
}

TEST(ThemeFacts, RefusesMissingRepeatedAndMisshapenMembers) {
    const struct {
        const char* text;
        const char* within;  // a part of the error's text
    } cases[] = {
        {R"({"appearance":"dark"})", "missing field `id`"},
        {R"({"id":"dark"})", "missing field `appearance`"},
        {R"({"id":"dark","appearance":"d","based_on":{}})", "missing field `id`"},
        {R"({"id":"dark","id":"dark","appearance":"d"})", "duplicate field `id`"},
        {R"(["dark"])", "struct ThemeFacts with 4 elements"},
        {R"(["a","b",false,null,5])", ""},
        {R"("dark")", "struct ThemeFacts"},
        {R"({"id":"dark","appearance":"d","built_in":"yes"})", "invalid type"},
        {R"({"id":"dark","appearance":"d","based_on":nul})", ""},
    };
    for (const auto& c : cases) {
        auto facts = read_theme_facts(c.text);
        ASSERT_FALSE(facts) << c.text;
        EXPECT_NE(facts.error().text().find(c.within), std::string::npos)
            << c.text << ": " << facts.error().text();
    }
    auto based_on = read_based_on(R"(["dark"])");
    ASSERT_FALSE(based_on);
    EXPECT_NE(based_on.error().text().find("struct BasedOn with 3 elements"), std::string::npos)
        << based_on.error().text();
    EXPECT_EQ(
        json::to_compact_text(based_on_value(read_based_on(R"(["dark","Dark"])").value()).value()),
        R"({"id":"dark","name":"Dark"})");
}

}  // namespace
}  // namespace tandra::bundle
