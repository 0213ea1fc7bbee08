// The automatable settings of a plug-in schema: lenient parsing, naming, current values, the
// check of a controller's value, nudging, colour texts and plug-in type ids.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/sources/plugin_settings.h"

namespace tandra {
namespace {

using namespace setting_kinds;

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value{};
}

std::vector<PluginSetting> settings_of(std::string_view props) {
    return parse_plugin_settings_schema(parsed(R"({"props":)" + std::string(props) + "}"));
}

// The one setting a single prop gives, or a setting with no key when it is skipped.
PluginSetting setting_of(std::string_view prop) {
    std::vector<PluginSetting> settings = settings_of("[" + std::string(prop) + "]");
    EXPECT_LE(settings.size(), 1u) << prop;
    return settings.empty() ? PluginSetting{"<skipped>", "", "", {}, {}, Trigger{}} : settings[0];
}

PropertyBag bag_with(std::string key, Value value) {
    PropertyBag bag;
    bag.values.emplace(std::move(key), std::move(value));
    return bag;
}

std::string error_of(const Result<Value>& result) {
    return result ? "ok" : result.error().message;
}

TEST(PluginSettings, ParsingKeepsOnlyUsableAutomatableProps) {
    EXPECT_TRUE(parse_plugin_settings_schema(parsed(R"({"outputs":[]})")).empty());
    EXPECT_TRUE(parse_plugin_settings_schema(parsed(R"({"props":{}})")).empty());
    EXPECT_TRUE(parse_plugin_settings_schema(parsed(R"([])")).empty());

    struct Case {
        std::string_view prop;
        std::optional<SettingKind> kind;  // none: skipped
    };
    const Case cases[] = {
        {R"({"key":"on","type":"bool","automatable":"yes"})", std::nullopt},
        {R"({"key":"on","type":"bool"})", std::nullopt},
        {R"({"key":1,"type":"bool","automatable":true})", std::nullopt},
        {R"({"key":"on","type":"Bool","automatable":true})", std::nullopt},
        {R"({"key":"on","type":"bool","automatable":true,"default":1})", Toggle{false}},
        {R"({"key":"go","type":"button","automatable":true})", Trigger{}},
        {R"({"key":"f","type":"float","automatable":true,"min":0,"max":1})",
         Number{0, 0, 1, 0, ""}},
        {R"({"key":"f","type":"float","automatable":true,"min":0})", std::nullopt},
        {R"({"key":"f","type":"float","automatable":true,"min":-1,"max":1,"default":0.5,)"
         R"("step":0.1,"unit":"dB"})",
         Number{0.5, -1, 1, 0.1, "dB"}},
        {R"({"key":"f","type":"float","automatable":true,"min":0,"max":1,"unit":"unitless"})",
         Number{0, 0, 1, 0, ""}},
        {R"({"key":"i","type":"int","automatable":true,"min":0.5,"max":9})", std::nullopt},
        {R"({"key":"i","type":"int","automatable":true,"min":0,"max":9.0})", std::nullopt},
        {R"({"key":"i","type":"int","automatable":true,"min":0,"max":18446744073709551615})",
         std::nullopt},
        {R"({"key":"i","type":"int","automatable":true,"min":-5,"max":9,"step":0,)"
         R"("default":2.7,"unit":"px"})",
         Integer{-5, -5, 9, 1, "px"}},
        {R"({"key":"i","type":"int","automatable":true,"min":0,"max":9,"step":-3,"default":4})",
         Integer{4, 0, 9, 1, ""}},
        {R"({"key":"i","type":"int","automatable":true,"min":0,"max":9,"step":3})",
         Integer{0, 0, 9, 3, ""}},
        {R"({"key":"e","type":"enum","automatable":true,"options":["a","b"]})", std::nullopt},
        {R"({"key":"e","type":"enum","automatable":true})", std::nullopt},
        {R"({"key":"e","type":"enum","automatable":true,"unit":"x",)"
         R"("options":[{"value":"low","label":"Low"},"mid",{"value":"high","label":2}]})",
         Choice{{{"low", "Low"}, {"high", ""}}, "low"}},
        {R"({"key":"e","type":"enum","automatable":true,"default":"none",)"
         R"("options":[{"value":"low"}]})",
         Choice{{{"low", ""}}, "none"}},
        {R"({"key":"c","type":"color","automatable":true,"default":[1,0,0]})",
         Color{Rgba{1, 1, 1, 1}}},
        {R"({"key":"c","type":"color","automatable":true,"default":[1,"x",0,0.5,1]})",
         Color{Rgba{1, 0, 0.5f, 1}}},
        {R"({"key":"s","type":"string","automatable":true,"default":"hi"})", Text{"hi"}},
        {R"({"key":"u","type":"url","automatable":true})", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::vector<PluginSetting> settings = settings_of("[" + std::string(c.prop) + "]");
        if (!c.kind) {
            EXPECT_TRUE(settings.empty()) << c.prop;
            continue;
        }
        ASSERT_EQ(settings.size(), 1u) << c.prop;
        EXPECT_EQ(settings[0].kind, *c.kind) << c.prop;
    }
}

TEST(PluginSettings, GroupsFlattenOneLevelAndTextSettingsNameSlots) {
    const std::vector<PluginSetting> settings = settings_of(R"([
        {"type":"group","label":"Slot 2","props":[
            {"key":"slot2_name","type":"string","label":"Name"},
            {"key":"slot2_fire","type":"button","automatable":true,"label":"Fire",
             "description":"Fires it"},
            {"type":"group","label":"Deep","props":[
                {"key":"deep","type":"bool","automatable":true}]}]},
        {"type":"group","label":"","props":[{"key":"a_b_c","type":"bool","automatable":true}]},
        {"type":"group","label":"No props"},
        {"key":"a_name","type":"string"},
        {"key":"a_b_name","type":"string","automatable":true,"label":""},
        "stray"
    ])");
    ASSERT_EQ(settings.size(), 3u);
    EXPECT_EQ(settings[0],
              (PluginSetting{"slot2_fire", "Fire", "Fires it", "Slot 2", "slot2_name", Trigger{}}));
    EXPECT_EQ(settings[1],
              (PluginSetting{"a_b_c", "a_b_c", "", std::nullopt, "a_b_name", Toggle{false}}));
    // A text setting is not named by itself; an empty label stays empty.
    EXPECT_EQ(settings[2], (PluginSetting{"a_b_name", "", "", std::nullopt, "a_name", Text{""}}));
}

TEST(PluginSettings, FindingAndNamingSettings) {
    const std::vector<PluginSetting> settings = settings_of(R"([
        {"key":"slot2_name","type":"string","automatable":true},
        {"key":"slot2_fire","type":"button","automatable":true,"label":"Fire"}])");
    EXPECT_EQ(find_plugin_setting({}, "x").error().message,
              "this source has no settings a controller can change");
    EXPECT_EQ(find_plugin_setting(settings, "slot2_fire").value(), &settings[1]);
    EXPECT_EQ(find_plugin_setting(settings, "Slot2_fire").error().message,
              "this source has no setting \"Slot2_fire\" (it has: slot2_name, slot2_fire)");

    const PluginSetting& fire = settings[1];
    EXPECT_EQ(setting_display_name(fire, {}), (SettingDisplayName{"Fire", false}));
    EXPECT_EQ(setting_display_name(fire, bag_with("slot2_name", PropertyText{" Confetti "})),
              (SettingDisplayName{"Confetti: Fire", true}));
    EXPECT_EQ(setting_display_name(fire, bag_with("slot2_name", PropertyText{"  "})),
              (SettingDisplayName{"Fire", false}));
    EXPECT_EQ(setting_display_name(fire, bag_with("slot2_name", PropertyEnum{"Confetti"})),
              (SettingDisplayName{"Fire", false}));
    EXPECT_EQ(setting_display_name(settings[0], {}), (SettingDisplayName{"slot2_name", true}));
}

TEST(PluginSettings, CurrentValuesComeFromFittingBagValuesElseDefaults) {
    const PluginSetting toggle =
        setting_of(R"({"key":"k","type":"bool","automatable":true,"default":true})");
    const PluginSetting number = setting_of(
        R"({"key":"k","type":"float","automatable":true,"min":0,"max":9,"default":2.5})");
    const PluginSetting integer =
        setting_of(R"({"key":"k","type":"int","automatable":true,"min":0,"max":9,"default":4})");
    const PluginSetting choice =
        setting_of(R"({"key":"k","type":"enum","automatable":true,"options":[{"value":"a"}]})");
    const PluginSetting color =
        setting_of(R"({"key":"k","type":"color","automatable":true,"default":[1,0.5,0,1]})");
    const PluginSetting text =
        setting_of(R"({"key":"k","type":"string","automatable":true,"default":"d"})");
    const PluginSetting trigger = setting_of(R"({"key":"k","type":"button","automatable":true})");

    struct Case {
        const PluginSetting* setting;
        std::optional<Value> stored;
        std::string current;  // compact JSON, or "none"
    };
    const Case cases[] = {
        {&toggle, std::nullopt, "true"},
        {&toggle, Value{false}, "false"},
        {&toggle, Value{int64_t{0}}, "true"},
        {&number, std::nullopt, "2.5"},
        {&number, Value{int64_t{3}}, "3.0"},
        {&number, Value{std::numeric_limits<double>::infinity()}, "null"},
        {&number, Value{PropertyText{"3"}}, "2.5"},
        {&integer, std::nullopt, "4"},
        {&integer, Value{7.0}, "7"},
        {&integer, Value{7.5}, "4"},
        {&integer, Value{1e300}, "9223372036854775807"},
        {&choice, Value{PropertyText{"zz"}}, R"("zz")"},
        {&choice, Value{PropertyEnum{"a"}}, R"("a")"},
        {&choice, Value{PropertyPath{"p"}}, R"("a")"},
        {&color, std::nullopt, R"("#ff8000")"},
        {&color, Value{Rgba{0, 0, 1, 0.5f}}, R"("#0000ff80")"},
        {&text, Value{PropertyEnum{"e"}}, R"("d")"},
        {&text, Value{PropertyText{"t"}}, R"("t")"},
        {&trigger, Value{true}, "none"},
    };
    for (const Case& c : cases) {
        const PropertyBag bag = c.stored ? bag_with("k", *c.stored) : PropertyBag{};
        const std::optional<json::Value> current = setting_current_value(*c.setting, bag);
        EXPECT_EQ(current ? json::to_compact_text(*current) : "none", c.current) << c.current;
    }
    EXPECT_EQ(setting_current_toggle(toggle, bag_with("k", Value{false})), false);
    EXPECT_EQ(setting_current_toggle(toggle, {}), true);
    EXPECT_EQ(setting_current_toggle(number, {}), std::nullopt);
}

TEST(PluginSettings, ControllerValuesAreCheckedWithMessagesThatBeginWithTheKey) {
    const PluginSetting toggle = setting_of(R"({"key":"on","type":"bool","automatable":true})");
    const PluginSetting trigger = setting_of(R"({"key":"go","type":"button","automatable":true})");
    const PluginSetting number =
        setting_of(R"({"key":"gain","type":"float","automatable":true,"min":0,"max":0.5})");
    const PluginSetting integer =
        setting_of(R"({"key":"n","type":"int","automatable":true,"min":-10,"max":100})");
    const PluginSetting wide = setting_of(
        R"({"key":"w","type":"int","automatable":true,"min":0,"max":9223372036854775807})");
    const PluginSetting choice = setting_of(
        R"({"key":"c","type":"enum","automatable":true,"options":[{"value":"r","label":"red"},{"value":"b"},{"value":"R","label":"RED"}]})");
    const PluginSetting color = setting_of(R"({"key":"tint","type":"color","automatable":true})");
    const PluginSetting text = setting_of(R"({"key":"t","type":"string","automatable":true})");

    struct Case {
        const PluginSetting* setting;
        std::string_view sent;
        std::string outcome;  // "ok " and the stored value's JSON, or the message
    };
    const Case cases[] = {
        {&toggle, "true", R"(ok {"t":"bool","v":true})"},
        {&toggle, R"("toggle")", R"(on is on or off: true, false or "toggle")"},
        {&trigger, "null", "go is a trigger: fire it with source.trigger, it holds no value"},
        {&number, "0.25", R"(ok {"t":"float","v":0.25})"},
        {&number, "0", R"(ok {"t":"float","v":0.0})"},
        {&number, "0.75", "gain goes from 0 to 0.5"},
        {&number, R"("0.1")", "gain is a number"},
        {&integer, "3.0", R"(ok {"t":"int","v":3})"},
        {&integer, "-10", R"(ok {"t":"int","v":-10})"},
        {&integer, "3.5", "n is a whole number"},
        {&integer, "true", "n is a whole number"},
        {&integer, "101", "n goes from -10 to 100"},
        {&integer, "18446744073709551615", "n goes from -10 to 100"},
        {&wide, "18446744073709551615", R"(ok {"t":"int","v":9223372036854775807})"},
        {&wide, "1e300", R"(ok {"t":"int","v":9223372036854775807})"},
        {&choice, R"("R")", R"(ok {"t":"enum","v":"R"})"},
        {&choice, R"(" RED ")", R"(ok {"t":"enum","v":"r"})"},
        {&choice, R"("ROUGE")", "c is one of: r, b, R"},
        {&choice, R"("")", "c is one of: r, b, R"},
        {&choice, "1", "c is one of: r, b, R"},
        {&color, R"(" #ABCDEF ")",
         R"(ok {"t":"color","v":{"r":0.67058825,"g":0.8039216,"b":0.9372549,"a":1.0}})"},
        {&color, R"("ABCDEF")", R"(tint is a color: "#rrggbb" or "#rrggbbaa")"},
        {&text, "5", "t is words"},
    };
    for (const Case& c : cases) {
        const Result<Value> stored = setting_value_from_json(*c.setting, parsed(c.sent));
        EXPECT_EQ(stored ? "ok " + json::to_compact(*stored).value() : stored.error().message,
                  c.outcome)
            << c.sent;
    }

    // Characters, not bytes: 10000 two-byte letters are accepted.
    std::string letters;
    for (int i = 0; i < 10000; ++i) {
        letters += "\u00E9";
    }
    EXPECT_EQ(error_of(setting_value_from_json(text, json::Value(letters))), "ok");
    EXPECT_EQ(error_of(setting_value_from_json(text, json::Value(letters + "a"))),
              "t takes at most 10000 characters");
}

TEST(PluginSettings, NudgingMovesNumbersWithinTheirRange) {
    const PluginSetting integer =
        setting_of(R"({"key":"n","type":"int","automatable":true,"min":0,"max":6})");
    const PluginSetting number =
        setting_of(R"({"key":"f","type":"float","automatable":true,"min":0,"max":1})");
    const PluginSetting toggle = setting_of(R"({"key":"t","type":"bool","automatable":true})");
    const PropertyBag at_four = bag_with("n", Value{int64_t{4}});
    EXPECT_EQ(nudge_setting(integer, at_four, 0.5), Value{int64_t{5}});
    EXPECT_EQ(nudge_setting(integer, at_four, -0.5), Value{int64_t{4}});
    EXPECT_EQ(nudge_setting(integer, at_four, 10), Value{int64_t{6}});
    EXPECT_EQ(nudge_setting(integer, at_four, -1e300), Value{int64_t{0}});
    EXPECT_EQ(nudge_setting(integer, at_four, std::nan("")), Value{int64_t{0}});
    EXPECT_EQ(nudge_setting(number, bag_with("f", Value{0.5}), 0.25), Value{0.75});
    EXPECT_EQ(nudge_setting(number, bag_with("f", Value{0.5}), 2), Value{1.0});
    // A NaN would be stored as a float that no longer reads back.
    EXPECT_EQ(nudge_setting(number, {}, std::nan("")), std::nullopt);
    EXPECT_EQ(nudge_setting(toggle, {}, 1), std::nullopt);
}

TEST(PluginSettings, TypedValuesAsPlainJson) {
    struct Case {
        Value value;
        std::string json;  // or "none"
    };
    const Case cases[] = {
        {Value{true}, "true"},
        {Value{int64_t{-3}}, "-3"},
        {Value{0.5}, "0.5"},
        {Value{std::nan("")}, "null"},
        {Value{Rgba{1, 0.5f, 0, 1}}, R"("#ff8000")"},
        {Value{PropertyEnum{"e"}}, R"("e")"},
        {Value{PropertyText{"t"}}, R"("t")"},
        {Value{PropertyPath{"p"}}, "none"},
        {Value{PropertyUrl{"u"}}, "none"},
        {Value{std::pair<double, double>{1, 2}}, "none"},
        {Value{PropertyNodeRef{}}, "none"},
        {Value{PropertyOpaque{json::Value(1)}}, "none"},
    };
    for (const Case& c : cases) {
        const std::optional<json::Value> plain = property_value_to_plain_json(c.value);
        EXPECT_EQ(plain ? json::to_compact_text(*plain) : "none", c.json) << c.json;
    }
}

TEST(PluginSettings, ColourTexts) {
    EXPECT_EQ(parse_rgba_hex("#ABCDEF"), (Rgba{171 / 255.0f, 205 / 255.0f, 239 / 255.0f, 1}));
    EXPECT_EQ(parse_rgba_hex(" #ff000080 "), (Rgba{1, 0, 0, 128 / 255.0f}));
    for (std::string_view bad : {"ABCDEF", "#abcd", "#12345g", "#abcdef0", "##abcdef", ""}) {
        EXPECT_EQ(parse_rgba_hex(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(rgba_to_hex(Rgba{1, 0.5f, 0, 1}), "#ff8000");
    EXPECT_EQ(rgba_to_hex(Rgba{1, 0.5f, 0, 0.5f}), "#ff800080");
    EXPECT_EQ(rgba_to_hex(Rgba{2, -1, std::nanf(""), 1.5f}), "#ff0000");
}

TEST(PluginSettings, PluginTypeIds) {
    EXPECT_EQ(plugin_type_id("acme", "sparkle"), "plugin.acme/sparkle");
    using Split = std::optional<std::pair<std::string_view, std::string_view>>;
    EXPECT_EQ(split_plugin_type_id("plugin.acme/a/b"), (Split{{"acme", "a/b"}}));
    for (std::string_view bad : {"plugin./x", "plugin.acme/", "plugin.acme", "plugins.a/b", ""}) {
        EXPECT_EQ(split_plugin_type_id(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace tandra
