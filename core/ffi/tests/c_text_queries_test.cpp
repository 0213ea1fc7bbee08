// The text questions through the C interface: the font families on offer (the display fonts
// among them) and the display fonts' files, a boxed text source's layout as the renderer draws
// it, the size of a text's picture, and a text's tokens filled now; refusals answered, never a
// crash, every answer released by core_free_string.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "model/records/sources/source.h"
#include "render/lettering/text/vars/text_vars.h"
#include "render/lettering/text_engine/text_engine.h"

namespace tandra {
namespace {

using tandra::ffi_testing::take;

json::Value answer_value(char* answer) {
    const std::string text = take(answer);
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

TEST(CTextQueries, FontFamiliesStartWithInterAndNameItOnce) {
    const json::Value families = answer_value(core_text_font_families());
    ASSERT_TRUE(families.is_array());
    const json::Array& names = *families.if_array();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), json::Value("Inter"));
    for (size_t i = 1; i < names.size(); ++i) {
        ASSERT_TRUE(names[i].is_string());
        EXPECT_NE(names[i], json::Value("Inter")) << i;
    }
    // Made once: a second call answers the same list.
    EXPECT_EQ(answer_value(core_text_font_families()), families);
}

// The fonts the studio ships are offered whether or not a text has drawn them yet, each once.
TEST(CTextQueries, FontFamiliesNameEveryDisplayFontOnce) {
    const json::Value families = answer_value(core_text_font_families());
    ASSERT_TRUE(families.is_array());
    const json::Array& names = *families.if_array();
    for (const render::DisplayFont& font : render::builtin_display_fonts()) {
        EXPECT_EQ(std::ranges::count(names, json::Value(font.family)), 1)
            << font.family;
    }
}

// The front end draws the display fonts' names and texts from the very files the engine reads.
TEST(CTextQueries, EveryDisplayFontsFileIsHandedOnWhole) {
    const json::Value families = answer_value(core_text_display_fonts());
    json::Array table;
    for (const render::DisplayFont& font : render::builtin_display_fonts()) {
        table.emplace_back(font.family);
    }
    EXPECT_EQ(families, json::Value(table)) << "run scripts/setup";
    const std::string dir = render::installed_display_font_dir();
    for (const render::DisplayFont& font : render::builtin_display_fonts()) {
        SCOPED_TRACE(font.family);
        const auto read = render::read_display_font(dir, font.family);
        ASSERT_NE(read, nullptr);
        const std::string family(font.family);
        const uint64_t length = core_text_display_font(family.c_str(), nullptr, 0);
        ASSERT_EQ(length, read->size());
        // A buffer a byte short is left as it was.
        std::vector<uint8_t> bytes(length - 1, 0xAB);
        EXPECT_EQ(core_text_display_font(family.c_str(), bytes.data(), bytes.size()), length);
        EXPECT_EQ(bytes, std::vector<uint8_t>(length - 1, 0xAB));
        bytes.assign(length + 1, 0xAB);
        EXPECT_EQ(core_text_display_font(family.c_str(), bytes.data(), bytes.size()), length);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), *read);
        EXPECT_EQ(bytes.back(), 0xAB);
    }
    std::vector<uint8_t> untouched(16, 0xAB);
    for (const char* other : {static_cast<const char*>(nullptr), "", "DejaVu Sans", "Inter"}) {
        EXPECT_EQ(core_text_display_font(other, untouched.data(), untouched.size()), 0u)
            << (other ? other : "(null)");
    }
    EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0xAB));
}

// A text source, in Inter unless another family is named; sizes relative to the scale, as the
// collection stores them.
struct TextSource {
    std::string text;
    double size = 0.048;
    std::optional<std::pair<double, double>> box;
    std::optional<bool> fit;
    std::optional<int64_t> max_lines;

    std::string json(std::string_view family = {}) const {
        Source source;
        source.type_id = "tandra.text";
        source.name = *parse_name("Title");
        source.props.values.emplace("text", Value(PropertyText{text}));
        source.props.values.emplace("size", Value(size));
        if (!family.empty()) {
            source.props.values.emplace("font_family", Value(PropertyText{std::string(family)}));
        }
        if (box) {
            source.props.values.emplace("text_box", Value(*box));
        }
        if (fit) {
            source.props.values.emplace("fit", Value(*fit));
        }
        if (max_lines) {
            source.props.values.emplace("max_lines", Value(*max_lines));
        }
        auto written = json::to_compact(source);
        EXPECT_TRUE(written);
        return written ? *written : std::string();
    }
};

struct Fit {
    std::string answer;
    json::Value value;
};

Fit fit_of(const TextSource& source, double scale) {
    Fit fit;
    fit.answer = take(core_text_fit(source.json().c_str(), scale));
    auto value = json::parse_json_value(fit.answer);
    EXPECT_TRUE(value && value->is_object()) << fit.answer;
    if (value) {
        fit.value = std::move(*value);
    }
    return fit;
}

double number(const json::Value& object, std::string_view member) {
    const json::Value* found = object.find(member);
    if (found == nullptr) {
        return std::nan("");
    }
    if (const auto* whole = std::get_if<uint64_t>(&found->data)) {
        return static_cast<double>(*whole);
    }
    const auto* real = std::get_if<double>(&found->data);
    return real ? *real : std::nan("");
}

std::string text(const json::Value& object) {
    const json::Value* found = object.find("text");
    return found && found->is_string() ? *found->if_string() : "(no text)";
}

TEST(CTextQueries, ABoxTooSmallForTheTextDrawsItSmallerOnMoreLines) {
    // 48 px in a 200 x 60 box: too wide for one line at 48, too low for two.
    const TextSource title{"Hello wonderful world", 0.048, std::pair{0.2, 0.06}, {}, {}};
    const Fit fit = fit_of(title, 1000);
    EXPECT_EQ(fit.answer.substr(0, 26), R"({"box":[200,60],"lines":2,)") << fit.answer;
    EXPECT_LT(number(fit.value, "size"), 48);
    EXPECT_GE(number(fit.value, "size"), 0.35 * 48);  // the smallest a fit goes by default
    EXPECT_EQ(text(fit.value), "Hello wonderful world");
}

TEST(CTextQueries, ALineLimitShortensTheTextWithAnEllipsis) {
    const std::string long_text = "one two three four five six seven eight nine ten";
    // Fit off: the size stays 20 px and the box would hold five lines but for the limit.
    const TextSource limited{long_text, 0.02, std::pair{0.1, 0.125}, false, 2};
    const Fit fit = fit_of(limited, 1000);
    EXPECT_EQ(number(fit.value, "lines"), 2) << fit.answer;
    EXPECT_EQ(number(fit.value, "size"), 20) << fit.answer;
    const std::string drawn = text(fit.value);
    EXPECT_TRUE(drawn.ends_with("…")) << drawn;
    EXPECT_LT(drawn.size(), long_text.size());
    EXPECT_TRUE(long_text.starts_with(drawn.substr(0, drawn.size() - 3))) << drawn;
}

TEST(CTextQueries, WithoutABoxTheTextKeepsItsSizeAndLines) {
    const Fit fit = fit_of(TextSource{"first\nsecond", 0.05, {}, {}, {}}, 1080);
    EXPECT_EQ(fit.answer, R"({"box":null,"lines":2,"size":54.0,"text":"first\nsecond"})");
}

TEST(CTextQueries, AScaleBelowOneLaysOutAsOne) {
    // Sizes of whole pixels at scale 1: 30 px in a 120 x 40 box.
    const TextSource title{"Hello wonderful world", 30, std::pair{120.0, 40.0}, {}, {}};
    const std::string at_one = fit_of(title, 1).answer;
    EXPECT_EQ(at_one.substr(0, 16), R"({"box":[120,40],)") << at_one;
    for (const double scale : {0.5, 0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(fit_of(title, scale).answer, at_one) << scale;
    }
    EXPECT_EQ(fit_of(title, 2).answer.substr(0, 16), R"({"box":[240,80],)");
}

TEST(CTextQueries, WhatIsNotASourceIsRefused) {
    for (const char* refused : {static_cast<const char*>(nullptr), "\xc3\x28", "", "{",
                                R"({"type_id":3})", "[]", "null"}) {
        EXPECT_EQ(take(core_text_fit(refused, 1080)), R"({"error":"not a source"})")
            << (refused ? refused : "(null)");
        EXPECT_EQ(take(core_text_size(refused, 1080)), R"({"error":"not a source"})")
            << (refused ? refused : "(null)");
    }
}

std::string size_of(const TextSource& source, double scale, std::string_view family = {}) {
    return take(core_text_size(source.json(family).c_str(), scale));
}

// The answer's width and height; nothing when it is not {"size": [width, height]}.
std::optional<std::pair<uint64_t, uint64_t>> pixels_of(const std::string& answer) {
    const auto value = json::parse_json_value(answer);
    const json::Value* size = value ? value->find("size") : nullptr;
    const json::Array* sides = size ? size->if_array() : nullptr;
    if (!sides || sides->size() != 2 || !std::holds_alternative<uint64_t>((*sides)[0].data) ||
        !std::holds_alternative<uint64_t>((*sides)[1].data) || value->if_object()->size() != 1) {
        return std::nullopt;
    }
    return std::pair{std::get<uint64_t>((*sides)[0].data), std::get<uint64_t>((*sides)[1].data)};
}

TEST(CTextQueries, ATextsSizeIsItsPictures) {
    const std::string hi = size_of(TextSource{"Hi", 0.048, {}, {}, {}}, 1000);
    const auto one = pixels_of(hi);
    ASSERT_TRUE(one) << hi;
    EXPECT_GT(one->first, 2u);
    EXPECT_NEAR(static_cast<double>(one->second), 48 * 1.21, 2);  // one line of Inter at 48 px
    // Three lines as wide as their widest, three times as high.
    const auto three = pixels_of(size_of(TextSource{"Hi\n\nHi", 0.048, {}, {}, {}}, 1000));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->first, one->first);
    EXPECT_NEAR(static_cast<double>(three->second), 3.0 * static_cast<double>(one->second), 2);
    // A fitting box is the picture's size; below scale 1 a text lays out at 1.
    EXPECT_EQ(
        size_of(TextSource{"Hello wonderful world", 0.048, std::pair{0.2, 0.06}, {}, {}}, 1000),
        R"({"size":[200,60]})");
    const TextSource hi30{"Hi", 30, {}, {}, {}};
    EXPECT_EQ(size_of(hi30, 0.25), size_of(hi30, 1));
    // Each face its own size: the display fonts are measured in their own.
    std::set<std::pair<uint64_t, uint64_t>> sizes;
    for (const char* family : {"Press Start 2P", "Bangers", "Inter"}) {
        const std::string answer =
            size_of(TextSource{"Your text", 0.086, {}, {}, {}}, 1000, family);
        const auto pixels = pixels_of(answer);
        ASSERT_TRUE(pixels) << answer;
        sizes.insert(*pixels);
    }
    EXPECT_EQ(sizes.size(), 3u);
}

TEST(CTextQueries, ExpandFillsTokensFromTheTextValuesNow) {
    TokenContext values;
    values.scene = "Main";
    values.variables.emplace("score", "3");
    values.variables.emplace("broken", std::string("a\0b", 3));
    const render::TextFrame frame =
        render::enter_text_frame(std::make_shared<const TokenContext>(values), 0);
    struct Case {
        const char* text;
        std::string answer;
    };
    const Case cases[] = {
        {"plain words", "plain words"},
        {nullptr, ""},
        {"\xc3\x28", ""},
        {"{scene}: {var:score} {{braces}}", "Main: 3 {braces}"},
        {"{var:missing}|", "|"},
        // A value holding a NUL byte cannot become a C text.
        {"{var:broken}", R"({"error":"nul"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(take(core_text_expand(c.text)), c.answer) << (c.text ? c.text : "(null)");
    }
}

}  // namespace
}  // namespace tandra
