#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "json/text_reader.h"
#include "json/write.h"
#include "plugin/windows/window.h"

namespace tandra::plugin {
namespace {

const std::string gain =
    R"({"key":"gain","label":"Gain","type":"float","default":0.5,"min":0,"max":1,"step":0.1,"unit":"fraction"})";
const std::string name = R"({"key":"name","label":"Name","type":"string","default":""})";
const std::string pad = R"({"key":"pad","label":"Pad","type":"preview"})";

struct Parts {
    std::string title = R"("Pads")";
    std::string width = "480";
    std::string height = "320";
    std::string props = gain + "," + name;
    std::string values = R"({"gain":{"t":"float","v":0.25}})";
    std::string extra;

    std::string text() const {
        return fmt::format(R"({{"title":{},"width":{},"height":{},"modal":true,)"
                           R"("schema":{{"props":[{}]}},"values":{}{}}})",
                           title, width, height, props, values, extra);
    }
};

std::string verdict(const std::string& key, const std::string& text) {
    auto window = parse_window_description(key, text);
    return window ? "ok" : window.error().message;
}

TEST(PluginWindow, ADescriptionIsReadAndCheckedBeforeItIsTaken) {
    const std::string sizes = "invalid window key, title, or size";
    struct Case {
        const char* name;
        std::string key;
        std::string text;
        std::string verdict;
    };
    auto with = [](auto change) {
        Parts parts;
        change(parts);
        return parts.text();
    };
    const std::string key64(64, 'k');
    const std::vector<Case> cases = {
        {"as given", "settings", Parts{}.text(), "ok"},
        {"smallest", "s", with([](Parts& p) { p.width = "160"; p.height = "160"; }), "ok"},
        {"largest", key64, with([](Parts& p) { p.width = "2048"; p.height = "2048"; }), "ok"},
        {"too narrow", "s", with([](Parts& p) { p.width = "159"; }), sizes},
        {"too tall", "s", with([](Parts& p) { p.height = "2049"; }), sizes},
        {"key too long", key64 + "k", Parts{}.text(), sizes},
        {"empty key", "", Parts{}.text(), sizes},
        {"capital in key", "Settings", Parts{}.text(), sizes},
        {"hyphen in key", "my-window", Parts{}.text(), sizes},
        {"blank title", "s", with([](Parts& p) { p.title = R"("   ")"; }), sizes},
        {"title of 256", "s", with([](Parts& p) { p.title = '"' + std::string(256, 't') + '"'; }), "ok"},
        {"title of 257", "s", with([](Parts& p) { p.title = '"' + std::string(257, 't') + '"'; }), sizes},
        {"spaced title", "s", with([](Parts& p) { p.title = R"("  Pads  ")"; }), "ok"},
        {"unknown member", "s", with([](Parts& p) { p.extra = R"(,"icon":"x")"; }), "ok"},
        {"two titles", "s", with([](Parts& p) { p.extra = R"(,"title":"Again")"; }),
         "duplicate field `title` at line 1 column 0"},
        {"no values", "s", R"({"title":"T","width":200,"height":200,"modal":false,"schema":{"props":[]}})",
         "missing field `values` at line 1 column 0"},
        {"array form", "s", fmt::format(R"(["Pads",480,320,true,{{"props":[{}]}},{{}}])", gain), "ok"},
        {"array too short", "s", R"(["Pads",480,320,true,{"props":[]}])", "invalid length"},
        {"array too long", "s", R"(["Pads",480,320,true,{"props":[]},{},1])", "trailing"},
        {"a number", "s", "5", "invalid type"},
        {"trailing text", "s", Parts{}.text() + " x", "trailing characters"},
        {"bad schema", "s", with([](Parts& p) { p.props = gain + "," + gain; }),
         "invalid or duplicate property declaration"},
        {"preview in a group and at the top", "s",
         with([&](Parts& p) {
             p.props = pad + R"(,{"key":"g","label":"G","type":"group","props":[{"key":"pad2","label":"P","type":"preview"}]})";
             p.values = "{}";
         }),
         "a window has at most one preview"},
        {"one preview", "s", with([&](Parts& p) { p.props = pad + "," + gain; }), "ok"},
        {"unknown value", "s", with([](Parts& p) { p.values = R"({"b":{"t":"bool","v":true}})"; }),
         "unknown window property"},
        {"refused before unknown", "s",
         with([](Parts& p) { p.values = R"({"b":{"t":"bool","v":true},"gain":{"t":"float","v":2}})"; }),
         "unknown window property"},
        {"refused value first in key order", "s",
         with([](Parts& p) { p.values = R"({"name":{"t":"bool","v":true},"gain":{"t":"float","v":2}})"; }),
         "invalid window value for gain"},
        {"empty values", "s", with([](Parts& p) { p.values = "{}"; }), "ok"},
    };
    // The JSON reader's wording is its own: for its failures the case names the part that
    // matters; the window's own texts are exact.
    const std::vector<std::string> own = {"ok", sizes, "invalid or duplicate property declaration",
                                          "a window has at most one preview",
                                          "unknown window property",
                                          "invalid window value for gain"};
    for (const Case& c : cases) {
        const std::string got = verdict(c.key, c.text);
        if (std::find(own.begin(), own.end(), c.verdict) != own.end()) {
            EXPECT_EQ(got, c.verdict) << c.name;
        } else {
            EXPECT_NE(got.find(c.verdict.substr(0, c.verdict.find(" at line"))), std::string::npos)
                << c.name << ": " << got;
        }
    }
}

TEST(PluginWindow, TheLimitsOfADescriptionAndOfItsValuesAreInclusive) {
    std::string text = Parts{}.text();
    text.resize(max_window_description, ' ');  // white space after the object is allowed
    EXPECT_EQ(verdict("s", text), "ok");
    text.push_back(' ');
    EXPECT_EQ(verdict("s", text), "window description is too large");

    // Values of 70 string properties, their compact text exactly 1 MiB, then one byte more.
    std::string props;
    for (int i = 0; i < 70; ++i) {
        props += fmt::format(R"({}{{"key":"s{:02}","label":"S","type":"string","default":""}})",
                             i ? "," : "", i);
    }
    Parts parts;
    parts.props = props;
    parts.values = "{}";
    auto window = parse_window_description("s", parts.text());
    ASSERT_TRUE(window.has_value()) << window.error().message;
    json::Object values;
    for (int i = 0; i < 70; ++i) {
        values[fmt::format("s{:02}", i)] =
            json::Object{{"t", "text"}, {"v", std::string(14000, 'v')}};
    }
    const size_t size = json::to_compact_text(json::Value(values)).size();
    ASSERT_LT(size, max_window_values);
    size_t missing = max_window_values - size;
    std::string* last = nullptr;
    for (int i = 0; missing > 0; ++i) {
        last = std::get_if<std::string>(&values[fmt::format("s{:02}", i)].if_object()->at("v").data);
        const size_t more = std::min<size_t>(missing, 16384 - last->size());
        last->append(more, 'v');
        missing -= more;
    }
    ASSERT_EQ(json::to_compact_text(json::Value(values)).size(), max_window_values);
    EXPECT_TRUE(check_window_values(*window, values).has_value());
    std::get_if<std::string>(&values["s69"].if_object()->at("v").data)->push_back('v');
    auto refused = check_window_values(*window, values);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "window values are too large");
}

// What the front end gets, and what it sets: values checked against the window's schema before
// they reach the host.
TEST(PluginWindow, AWindowIsWrittenForTheFrontEndAndItsValuesCheckedBeforeTheHostGetsThem) {
    Parts parts;
    parts.title = R"("  Pads  ")";
    auto window = parse_window_description("settings", parts.text());
    ASSERT_TRUE(window.has_value()) << window.error().message;
    EXPECT_EQ(window->title, "  Pads  ");
    const std::string written = json::to_compact_text(window_to_json(*window));
    EXPECT_TRUE(written.starts_with(R"({"height":320,"modal":true,"schema":{"props":[)")) << written;
    EXPECT_NE(written.find(R"(]},"title":"  Pads  ","values":{"gain":{"t":"float","v":0.25}},"width":480})"),
              std::string::npos)
        << written;
    // Written and read back, the window is the same.
    auto again = parse_window_description("settings", written);
    ASSERT_TRUE(again.has_value()) << again.error().message;
    EXPECT_EQ(*again, *window);

    struct Case {
        std::string values;
        std::string verdict;
    };
    const Case cases[] = {
        {R"({"gain":{"t":"float","v":1}})", "ok"},
        {R"({"gain":{"t":"float","v":1.5}})", "invalid window value for gain"},
        {R"({"name":{"t":"text","v":"x"}})", "ok"},
        {R"({"name":{"t":"url","v":"x"}})", "invalid window value for name"},
        {R"({"other":{"t":"text","v":"x"}})", "unknown window property"},
    };
    for (const Case& c : cases) {
        auto value = json::parse_json_value(c.values);
        ASSERT_TRUE(value.has_value());
        auto checked = check_window_values(*window, *value->if_object());
        EXPECT_EQ(checked ? "ok" : checked.error().message, c.verdict) << c.values;
    }
}

}  // namespace
}  // namespace tandra::plugin
