#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "render/passes/filter_keys/chain_keys.h"
#include "render/passes/filter_keys/filter_motion.h"
#include "render/passes/filter_keys/seeds.h"
#include "render/passes/filter_keys/shader_filters_key.h"
#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {
namespace {

std::vector<uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Siphash13, MatchesReferenceValuesWithZeroKeys) {
    EXPECT_EQ(siphash13(bytes_of("\xff")), 3476900567878811119ull);
    EXPECT_EQ(siphash13(bytes_of("clips/a.mp4\xff")), 7533445328018265355ull);
    EXPECT_EQ(siphash13(bytes_of("abcdefgh\xff")), 6689927370435554326ull);
}

TEST(ShaderFiltersKey, OneEntryPerShaderFilterInListOrder) {
    const ResolvedShader a{false, "fn fs() {}"};
    const ResolvedShader b{true, "fn fs() { let x = 1; }"};
    std::vector<uint8_t> a_bytes(8, 0);
    a_bytes.insert(a_bytes.end(), a.text().begin(), a.text().end());
    a_bytes.push_back(0xff);
    std::vector<uint8_t> b_bytes{1, 0, 0, 0, 0, 0, 0, 0};
    b_bytes.insert(b_bytes.end(), b.text().begin(), b.text().end());
    b_bytes.push_back(0xff);
    const std::string a_entry = fmt::format("|{:x}", siphash13(a_bytes));
    const std::string b_entry = fmt::format("|{:x}", siphash13(b_bytes));

    struct Case {
        const char* name;
        std::vector<KeyedFilter> filters;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"no filters", {}, ""},
        {"no shader filter", {{"tandra.filter.blur", std::nullopt}}, ""},
        {"shader filter without a reference", {{"tandra.filter.shader", std::nullopt}}, ""},
        {"a source on another kind is ignored", {{"tandra.filter.blur", a}}, ""},
        {"two shader filters",
         {{"tandra.filter.shader", a},
          {"tandra.filter.blur", std::nullopt},
          {"tandra.filter.shader", b}},
         a_entry + b_entry},
        {"order kept",
         {{"tandra.filter.shader", b}, {"tandra.filter.shader", a}},
         b_entry + a_entry},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shader_filters_key(c.filters), c.expected) << c.name;
    }
}

TEST(ShaderFiltersKey, ChangesWithTheTextAndWithWhoOwnsIt) {
    const std::vector<KeyedFilter> base{{"tandra.filter.shader", ResolvedShader{true, "x"}}};
    const std::vector<KeyedFilter> edited{{"tandra.filter.shader", ResolvedShader{true, "y"}}};
    const std::vector<KeyedFilter> shared{{"tandra.filter.shader", ResolvedShader{false, "x"}}};
    EXPECT_EQ(shader_filters_key(base), shader_filters_key(base));
    EXPECT_NE(shader_filters_key(base), shader_filters_key(edited));
    EXPECT_NE(shader_filters_key(base), shader_filters_key(shared));
    // Lower-case hexadecimal without leading zeros or prefix.
    EXPECT_EQ(shader_filters_key(base), fmt::format("|{:x}", shader_source_hash({true, "x"})));
}

TEST(FilterMotion, TimePartFollowsMovingFilters) {
    constexpr int64_t now = 10'000;
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* name;
        FilterMotion filter;
        bool moves;
    };
    const std::vector<Case> cases{
        {"still", {}, false},
        {"fade still running", {{{9'000, 1'500}}, false, 0}, true},
        {"fade ends exactly now", {{{9'000, 1'000}}, false, 0}, false},
        {"last fade ended", {{{1'000, 500}, {2'000, 7'999}}, false, 0}, false},
        {"one of two fades running", {{{1'000, 500}, {9'999, 2}}, false, 0}, true},
        {"fade end past the range", {{{max, 10}}, false, 0}, true},
        {"moves by itself", {{}, true, 0}, true},
        {"activity above 0", {{}, false, 0.25}, true},
        {"activity 0", {{}, false, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filter_moves(c.filter, now), c.moves) << c.name;
        const std::vector<FilterMotion> list{FilterMotion{}, c.filter};
        EXPECT_EQ(key_time(list, now), c.moves ? now : 0) << c.name;
    }
}

TEST(SourceChainKey, EightValuesJoinedByBars) {
    SourceChainKey parts;
    parts.input_key = "live:42";
    parts.alpha_mode = 1;
    parts.filters_text = R"([{"kind":"blur"}])";
    parts.time_ms = 0;
    parts.shader_key = "|ab12";
    parts.spread = "s";
    parts.outer_effect = true;
    EXPECT_EQ(source_chain_key(parts), R"(live:42|None|1|[{"kind":"blur"}]|0||ab12|s|true)");

    parts.filters_text.reset();
    parts.time_ms = 1234;
    parts.outer_effect = false;
    EXPECT_EQ(source_chain_key(parts), "live:42|None|1||1234||ab12|s|false");

    SourceChainKey keyed = parts;
    keyed.auto_key = AutoKey{0, 1, 0, 0.25f, 1};
    EXPECT_NE(source_chain_key(keyed), source_chain_key(parts));
    SourceChainKey other = keyed;
    other.auto_key->similarity = 0.5f;
    EXPECT_NE(source_chain_key(keyed), source_chain_key(other));
}

TEST(LayerChainKey, ChangesWithEachPart) {
    const InputIdentity input{1, Uuid{{7}}};
    const std::string base = layer_chain_key(input, "[]", 0, "");
    EXPECT_EQ(base, "1:07000000000000000000000000000000|[]|0|");
    EXPECT_NE(base, layer_chain_key({2, Uuid{{7}}}, "[]", 0, ""));
    EXPECT_NE(base, layer_chain_key({1, Uuid{{8}}}, "[]", 0, ""));
    EXPECT_NE(base, layer_chain_key(input, "[{}]", 0, ""));
    EXPECT_NE(base, layer_chain_key(input, "[]", 5, ""));
    EXPECT_NE(base, layer_chain_key(input, "[]", 0, "|1"));
}

TEST(OuterEffect, GlowOrShadowOutsideOnAPlacedSource) {
    struct Case {
        bool placed;
        std::vector<PlacedFilter> filters;
        bool expected;
    };
    const std::vector<Case> cases{
        {true, {{"tandra.filter.glow", ""}}, true},
        {true, {{"tandra.filter.shadow", "outer"}}, true},
        {true, {{"tandra.filter.glow", "inner"}}, false},
        {true, {{"tandra.filter.blur", ""}}, false},
        {true, {{"tandra.filter.glow", "inner"}, {"tandra.filter.shadow", ""}}, true},
        {false, {{"tandra.filter.glow", ""}}, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(outer_effect(cases[i].placed, cases[i].filters), cases[i].expected) << i;
    }
}

TEST(Seeds, PureFunctionsOfIds) {
    const Uuid a{{1, 2, 3}};
    const Uuid b{{4, 5, 6}};
    EXPECT_EQ(id_seed(a), siphash13(a.bytes));
    EXPECT_NE(id_seed(a), id_seed(b));
    EXPECT_EQ(layer_seed(a, b, 3), layer_seed(a, b, 3));
    EXPECT_NE(layer_seed(a, b, 3), layer_seed(a, b, 4));
    EXPECT_NE(layer_seed(a, b, 3), layer_seed(b, a, 3));
}

}  // namespace
}  // namespace tandra::render
