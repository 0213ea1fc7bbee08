// The effect settings catalogue: each type's rows with their kinds, ranges and defaults, the
// variant an effect's look, crop mode and shader pick, the values an effect shows, and the check
// of what a client sends with each refusal text.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/schema/setting_values.h"
#include "control/schema/settings_catalogue.h"
#include "control/schema/tests/schema_validation.h"
#include "json/write.h"
#include "testing/python_stand_in.h"

namespace tandra::control {
namespace {

using schema_tests::parse;

// "key:kind[range]unit=default" per row, joined by spaces; the range and unit only where the
// kind has them.
std::string listing(const std::vector<SettingDef>& defs) {
    std::string out;
    for (const SettingDef& def : defs) {
        if (!out.empty()) {
            out += ' ';
        }
        out += def.key + ':';
        std::visit(
            [&](const auto& kind) {
                using K = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<K, setting_kinds::Number>) {
                    out += "number[" + json::to_compact_text(json::Value(kind.minimum)) + ".." +
                           json::to_compact_text(json::Value(kind.maximum)) + "]" +
                           kind.unit.value_or("");
                } else if constexpr (std::is_same_v<K, setting_kinds::Integer>) {
                    out += "integer[" + std::to_string(kind.minimum) + ".." +
                           std::to_string(kind.maximum) + "]";
                } else if constexpr (std::is_same_v<K, setting_kinds::Toggle>) {
                    out += "toggle";
                } else if constexpr (std::is_same_v<K, setting_kinds::Color>) {
                    out += "color";
                } else if constexpr (std::is_same_v<K, setting_kinds::Choice>) {
                    out += "choice" + std::to_string(kind.options.size());
                } else if constexpr (std::is_same_v<K, setting_kinds::Path>) {
                    out += "path";
                } else if constexpr (std::is_same_v<K, setting_kinds::Sources>) {
                    out += "sources";
                } else {
                    out += "other";
                }
            },
            def.kind);
        out += '=' + json::to_compact_text(def.default_value);
    }
    return out;
}

std::vector<std::string> keys(const std::vector<SettingDef>& defs) {
    std::vector<std::string> out;
    for (const SettingDef& def : defs) {
        out.push_back(def.key);
    }
    return out;
}

TEST(EffectCatalogue, ListsEachTypesRowsWithTheirKindsRangesAndDefaults) {
    const struct {
        const char* type;
        const char* variant;
        bool box;
        const char* want;
    } cases[] = {
        {"tandra.filter.chroma_key", "", false,
         "key:choice5=\"green\" key_color:color=\"#00ff00\" similarity:number[0.001..1.0]=0.4 "
         "smoothness:number[0.001..1.0]=0.08 spill:number[0.001..1.0]=0.1 "
         "opacity:number[0.0..1.0]=1.0"},
        {"tandra.filter.color_correction", "", false,
         "brightness:number[-1.0..1.0]=0.0 contrast:number[-4.0..4.0]=0.0 "
         "saturation:number[-1.0..5.0]=0.0 hue_shift:number[-180.0..180.0]°=0.0 "
         "gamma:number[-3.0..3.0]=0.0 opacity:number[0.0..1.0]=1.0 "
         "color_multiply:color=\"#ffffff\" color_add:color=\"#000000\""},
        {"tandra.filter.freeze", "", false, ""},
        {"tandra.filter.noise_suppress", "", false, ""},
        {"tandra.filter.effect", "", false,
         "effect:choice23=\"bw\" amount:number[0.0..1.0]=1.0 size:number[0.0..96.0]=0.0 "
         "color:color=\"#000000\" color2:color=\"#000000\""},
        {"tandra.filter.effect", "bw", false, "effect:choice23=\"bw\" amount:number[0.0..1.0]=1.0"},
        {"tandra.filter.effect", "no-such-look", false,
         "effect:choice23=\"bw\" amount:number[0.0..1.0]=1.0"},
        {"tandra.filter.effect", "posterize", false,
         "effect:choice23=\"bw\" amount:number[0.0..1.0]=1.0 size:number[2.0..16.0]=4.0"},
        {"tandra.filter.effect", "pixelate", false,
         "effect:choice23=\"bw\" amount:number[0.0..1.0]=1.0 size:number[2.0..96.0]px=16.0"},
        {"tandra.filter.effect", "shine", false,
         "effect:choice23=\"bw\" amount:number[0.0..1.0]=1.0 size:number[0.3..10.0]s=2.5 "
         "color:color=\"#fff2d1\""},
        {"tandra.filter.effect", "duotone", false,
         "effect:choice23=\"bw\" amount:number[0.0..1.0]=1.0 color:color=\"#210d59\" "
         "color2:color=\"#ff73bf\""},
        {"tandra.filter.shadow", "", false,
         "distance:number[0.0..400.0]px=10.0 angle:number[0.0..359.0]°=45.0 "
         "softness:number[0.0..200.0]px=12.0 opacity:number[0.0..1.0]=0.6 "
         "color:color=\"#000000\" placement:choice2=\"outer\""},
        {"tandra.filter.mask", "", false,
         "file:path=null kind:choice5=\"alpha\" opacity:number[0.0..1.0]=1.0 "
         "color:color=\"#ffffff\" stretch:toggle=false"},
        {"tandra.filter.crop", "", false,
         "absolute:toggle=false left:number[-4096.0..8192.0]px=0.0 "
         "top:number[-4096.0..8192.0]px=0.0 right:number[-4096.0..8192.0]px=0.0 "
         "bottom:number[-4096.0..8192.0]px=0.0"},
        {"tandra.filter.crop", "", true,
         "absolute:toggle=false left:number[-4096.0..8192.0]px=0.0 "
         "top:number[-4096.0..8192.0]px=0.0 width:number[1.0..8192.0]px=1920.0 "
         "height:number[1.0..8192.0]px=1080.0"},
        {"tandra.filter.gain", "", false, "db:number[-30.0..30.0]dB=0.0"},
        {"tandra.filter.shader", "", false, "shader:choice11=\"rounded_rect\" file:path=null"},
        {"tandra.filter.shader", "no_such_shader", false,
         "shader:choice11=\"rounded_rect\" file:path=null"},
        {"tandra.filter.shader", "file:/no/such/file.wgsl", false,
         "shader:choice11=\"rounded_rect\" file:path=null"},
        {"tandra.filter.ambient", "", false,
         "follow:sources=[] strength:number[0.0..1.0]=0.6 ease:number[0.1..60.0]s=3.0 "
         "ceiling:number[0.0..1.0]=0.15 saturation:number[0.0..1.0]=0.6 "
         "pick:choice2=\"vivid\" spread:choice2=\"average\" blend:number[0.0..1.0]=0.25"},
        {"tandra.filter.scroll", "", false,
         "speed_x:number[-500.0..500.0]px/s=0.0 speed_y:number[-500.0..500.0]px/s=0.0 "
         "limit_cx:toggle=false cx:integer[1..8192]=100 limit_cy:toggle=false "
         "cy:integer[1..8192]=100 loop:toggle=true"},
    };
    for (const auto& c : cases) {
        const auto defs = filter_setting_defs(c.type, c.variant, c.box);
        ASSERT_TRUE(defs) << c.type;
        EXPECT_EQ(listing(*defs), c.want) << c.type << " " << c.variant << " " << c.box;
    }
    EXPECT_FALSE(filter_setting_defs("tandra.filter.Blur", "", false));
    EXPECT_FALSE(filter_setting_defs("tandra.filter.blur2", "", false));
}

TEST(EffectCatalogue, EveryTypeHasTheRowsItsTableCounts) {
    const std::map<std::string, size_t> counts = {
        {"tandra.filter.chroma_key", 6},   {"tandra.filter.color_correction", 8},
        {"tandra.filter.freeze", 0},       {"tandra.filter.effect", 5},
        {"tandra.filter.blur", 16},        {"tandra.filter.shadow", 6},
        {"tandra.filter.glow", 4},         {"tandra.filter.outline", 5},
        {"tandra.filter.neon", 12},        {"tandra.filter.mask", 5},
        {"tandra.filter.crop", 5},         {"tandra.filter.gain", 1},
        {"tandra.filter.noise_gate", 5},   {"tandra.filter.noise_suppress", 0},
        {"tandra.filter.bg_removal", 8},   {"tandra.filter.shader", 2},
        {"tandra.filter.color_grade", 32}, {"tandra.filter.develop", 5},
        {"tandra.filter.ambient", 8},      {"tandra.filter.scroll", 7}};
    ASSERT_EQ(filter_types().size(), counts.size());
    for (const FilterType& type : filter_types()) {
        const auto defs = filter_setting_defs(type.type_id, "", false);
        ASSERT_TRUE(defs) << type.type_id;
        EXPECT_EQ(defs->size(), counts.at(std::string(type.type_id))) << type.type_id;
    }
    EXPECT_EQ(filter_setting_defs("tandra.filter.crop", "both", true)->size(), 7U);
    EXPECT_EQ(keys(*filter_setting_defs("tandra.filter.crop", "both", false)),
              (std::vector<std::string>{"absolute", "left", "top", "right", "bottom", "width",
                                        "height"}));
}

TEST(EffectCatalogue, ColorGradingRowsAreMadeByRule) {
    const std::vector<SettingDef> rows =
        *filter_setting_defs("tandra.filter.color_grade", "", false);
    ASSERT_EQ(rows.size(), 32U);
    EXPECT_EQ(keys(rows), (std::vector<std::string>{"lift",
                                                    "lift_r",
                                                    "lift_g",
                                                    "lift_b",
                                                    "gamma",
                                                    "gamma_r",
                                                    "gamma_g",
                                                    "gamma_b",
                                                    "gain",
                                                    "gain_r",
                                                    "gain_g",
                                                    "gain_b",
                                                    "offset",
                                                    "offset_r",
                                                    "offset_g",
                                                    "offset_b",
                                                    "tint_detection",
                                                    "tint_mode",
                                                    "tint_exponent",
                                                    "tint_shadow_r",
                                                    "tint_shadow_g",
                                                    "tint_shadow_b",
                                                    "tint_midtone_r",
                                                    "tint_midtone_g",
                                                    "tint_midtone_b",
                                                    "tint_highlight_r",
                                                    "tint_highlight_g",
                                                    "tint_highlight_b",
                                                    "hue",
                                                    "saturation",
                                                    "lightness",
                                                    "contrast"}));
    EXPECT_EQ(rows[1].label, "Lift (red)");
    EXPECT_EQ(rows[1].description, "Lift for red only.");
    EXPECT_EQ(std::get<setting_kinds::Number>(rows[1].kind).maximum, 1.0);
    EXPECT_EQ(std::get<setting_kinds::Number>(rows[5].kind).maximum, 10.0);
    EXPECT_EQ(rows[19].label, "Shadows tint (red)");
    EXPECT_EQ(rows[19].description, "How much red the shadows keep (1 leaves it).");
    EXPECT_EQ(std::get<setting_kinds::Number>(rows[28].kind).unit, std::optional<std::string>("°"));
    EXPECT_EQ(std::get<setting_kinds::Number>(rows[29].kind).unit, std::nullopt);
}

TEST(EffectCatalogue, ShaderParametersFollowTheirHeaderAndAreListedOnceInTheCatalogueForm) {
    const std::filesystem::path folder = tandra::testing::fresh_test_folder("shader-settings");
    const std::filesystem::path file = folder / "mine.wgsl";
    std::ofstream(file) << "//@ name: Mine\n"
                           "//@ param spin: float = 90 [0, 360] deg \"Spin\" -- Turns it.\n"
                           "//@ param share: float = 0.5 [0, 1] % \"Share\"\n"
                           "//@ param steps: int = 3 [1, 8] \"Steps\"\n"
                           "//@ param on: bool = true \"On\"\n"
                           "//@ param tint: color = #ff000080 \"Tint\"\n";
    const std::vector<SettingDef> rows =
        *filter_setting_defs("tandra.filter.shader", "file:" + file.string(), false);
    EXPECT_EQ(listing(rows),
              "shader:choice11=\"rounded_rect\" file:path=null spin:number[0.0..360.0]°=90.0 "
              "share:number[0.0..1.0]=0.5 steps:number[1.0..8.0]=3 on:toggle=true "
              "tint:color=\"#ff000080\"");
    ASSERT_GE(rows.size(), 4U);
    EXPECT_EQ(rows[2].description, "Turns it.");
    EXPECT_EQ(rows[3].description, "The shader's share setting.");

    std::ofstream(folder / "latin1.wgsl") << "//@ param a: float = 1 [0, 2] \"\xe9\"\n";
    EXPECT_TRUE(shader_parameter_defs("file:" + (folder / "latin1.wgsl").string()).empty());

    const std::vector<std::string> form = keys(filter_catalogue_form("tandra.filter.shader"));
    std::set<std::string> unique(form.begin(), form.end());
    EXPECT_EQ(unique.size(), form.size());
    EXPECT_GT(form.size(), 2U) << "the built-in shaders bring their parameters";
    EXPECT_EQ(shader_unit(std::string("deg")), std::optional<std::string>("°"));
    EXPECT_EQ(shader_unit(std::string("%")), std::nullopt);
    EXPECT_EQ(shader_unit(std::string("frames")), std::optional<std::string>("frames"));
}

SettingDef def_of(std::string_view type, std::string_view key) {
    for (const SettingDef& def : filter_catalogue_form(type)) {
        if (def.key == key) {
            return def;
        }
    }
    ADD_FAILURE() << type << " has no " << key;
    return {};
}

TEST(SettingValues, ASentValueIsStoredOrRefusedByNameWithItsRule) {
    const std::string id = "0192f3a0-7a5e-7000-8000-00000000000a";
    const struct {
        const char* type;
        const char* key;
        std::string sent;
        const char* stored;  // the stored value as the collection writes it; null: refused
        const char* refusal;
    } cases[] = {
        {"tandra.filter.chroma_key", "opacity", "0", R"({"t":"float","v":0.0})", nullptr},
        {"tandra.filter.chroma_key", "opacity", "1", R"({"t":"float","v":1.0})", nullptr},
        {"tandra.filter.chroma_key", "opacity", "1.0001", nullptr,
         "opacity is a number from 0 to 1"},
        {"tandra.filter.chroma_key", "similarity", "\"0.5\"", nullptr,
         "similarity is a number from 0.001 to 1"},
        {"tandra.filter.crop", "left", "-5000", nullptr, "left is a number from -4096 to 8192"},
        {"tandra.filter.scroll", "cx", "100.0", R"({"t":"float","v":100.0})", nullptr},
        {"tandra.filter.scroll", "cx", "1.5", nullptr, "cx is a whole number from 1 to 8192"},
        {"tandra.filter.scroll", "cx", "0", nullptr, "cx is a whole number from 1 to 8192"},
        {"tandra.filter.scroll", "loop", "1", nullptr, "loop is true or false"},
        {"tandra.filter.blur", "kind", "\" box\"", nullptr, "kind is one of gaussian, box"},
        {"tandra.filter.blur", "kind", "\"box\"", R"({"t":"enum","v":"box"})", nullptr},
        {"tandra.filter.glow", "color", "\" #FFaa00 \"",
         R"({"t":"color","v":{"a":1.0,"b":0.0,"g":0.6666666865348816,"r":1.0}})", nullptr},
        {"tandra.filter.glow", "color", "\"#ffaa0080\"",
         R"({"t":"color","v":{"a":0.501960813999176,"b":0.0,"g":0.6666666865348816,"r":1.0}})",
         nullptr},
        {"tandra.filter.glow", "color", "\"ffaa00\"", nullptr,
         "color is a color, \"#rrggbb\" or \"#rrggbbaa\""},
        {"tandra.filter.glow", "color", "\"#ffaa0\"", nullptr,
         "color is a color, \"#rrggbb\" or \"#rrggbbaa\""},
        {"tandra.filter.mask", "file", "\" /pictures/mask.png \"",
         R"({"t":"path","v":"/pictures/mask.png"})", nullptr},
        {"tandra.filter.mask", "file", "\"pictures/mask.png\"", nullptr,
         "file is a full path to a file"},
        {"tandra.filter.ambient", "follow", "[]", R"({"t":"text","v":""})", nullptr},
        {"tandra.filter.ambient", "follow",
         "[\"" + id + "\",\"{0192F3A0-7A5E-7000-8000-00000000000A}\"]",
         R"({"t":"text","v":")"
         "0192f3a0-7a5e-7000-8000-00000000000a"
         R"("})",
         nullptr},
        {"tandra.filter.ambient", "follow", "\"Camera\"", nullptr, "follow takes sources by id"},
        {"tandra.filter.ambient", "follow", "3", nullptr, "follow is a list of sources"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.key + " " + c.sent);
        const auto stored = setting_value_from_json(def_of(c.type, c.key), parse(c.sent));
        if (c.stored != nullptr) {
            ASSERT_TRUE(stored) << stored.error();
            EXPECT_EQ(json::to_compact_text(json::to_document(*stored).value()), c.stored);
        } else {
            ASSERT_FALSE(stored);
            EXPECT_EQ(stored.error(), c.refusal);
        }
    }
}

TEST(SettingValues, TextsCountCharactersAndColorListsTheirColors) {
    const SettingDef text{setting_kinds::Text{3}, "caption", "Caption", "", json::Value("")};
    EXPECT_TRUE(setting_value_from_json(text, json::Value("\xc3\xa9\xc3\xa9\xc3\xa9")));
    EXPECT_EQ(setting_value_from_json(text, json::Value("abcd")).error(),
              "caption is text of at most 3 characters");
    EXPECT_EQ(setting_value_from_json(text, json::Value(3)).error(),
              "caption is text of at most 3 characters");
    const SettingDef colors{setting_kinds::Colors{1, 2}, "palette", "Palette", "", json::Array{}};
    const auto stored = setting_value_from_json(colors, parse(R"(["#FF0000","#00ff0080"])"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(json::to_compact_text(json::to_document(*stored).value()),
              R"({"t":"opaque","v":["#ff0000","#00ff00"]})");
    EXPECT_EQ(setting_value_from_json(colors, parse("[]")).error(),
              "palette is a list of 1 to 2 colors");
    EXPECT_EQ(setting_value_from_json(colors, parse(R"(["red"])")).error(),
              "each of palette is a color, \"#rrggbb\"");
}

TEST(SettingValues, AnEffectShowsEachSettingAndItsOtherStoredProperties) {
    PropertyBag effect;
    effect.values["amount"] = Value(0.5);
    effect.values["note"] = Value(PropertyText{"mine"});
    effect.values["where"] = Value(std::pair<double, double>{1, 2});
    EXPECT_EQ(json::to_compact_text(effect_setting_values("tandra.filter.effect", effect)),
              R"({"amount":0.5,"effect":"bw","note":"mine"})");
    PropertyBag ambient;
    ambient.values["follow"] = Value(PropertyText{"a, ,b"});
    ambient.values["strength"] = Value(std::nan(""));
    EXPECT_EQ(json::to_compact_text(
                  *effect_setting_values("tandra.filter.ambient", ambient).find("follow")),
              R"(["a","b"])");
    EXPECT_EQ(*effect_setting_values("tandra.filter.ambient", ambient).find("strength"),
              json::Value(0.6));
    PropertyBag shader;
    shader.values["shader"] = Value(PropertyEnum{"file"});
    shader.values["file"] = Value(PropertyPath{"/no/such.wgsl"});
    EXPECT_EQ(keys(*effect_setting_defs("tandra.filter.shader", shader)),
              (std::vector<std::string>{"shader", "file"}));
    PropertyBag crop;
    crop.values["absolute"] = Value(true);
    EXPECT_EQ(keys(*effect_setting_defs("tandra.filter.crop", crop)),
              (std::vector<std::string>{"absolute", "left", "top", "width", "height"}));
    EXPECT_EQ(json::to_compact_text(effect_setting_values("tandra.filter.unknown", effect)),
              R"({"amount":0.5,"note":"mine"})");
}

TEST(SettingSchemas, EachKindWritesItsSchemaAndTheCatalogDescribesEveryType) {
    EXPECT_EQ(
        json::to_compact_text(setting_def_schema(def_of("tandra.filter.mask", "stretch"))),
        R"({"default":false,"description":"Stretch the picture over the source instead of fitting it inside.","title":"Stretch","type":"boolean"})");
    EXPECT_EQ(
        json::to_compact_text(setting_def_schema(def_of("tandra.filter.mask", "file"))),
        R"({"description":"The mask picture: a full path to an image file.","minLength":1,"title":"Picture","type":"string","x-kind":"path"})");
    EXPECT_EQ(
        json::to_compact_text(setting_def_schema(def_of("tandra.filter.gain", "db"))),
        R"({"default":0.0,"description":"A fixed boost or cut, before the fader.","maximum":30.0,"minimum":-30.0,"title":"Gain","type":"number","x-unit":"dB"})");
    const json::Value schemas = filter_settings_schemas();
    ASSERT_EQ(schemas.if_object()->size(), 20U);
    for (const auto& [type, schema] : *schemas.if_object()) {
        EXPECT_EQ(*schema.find("additionalProperties"), json::Value(type == "tandra.filter.shader"))
            << type;
    }
    // Every effect's values, as an effect with only its path settings stored shows them, fit
    // its type's schema (a path's default is none, which the schema's text does not admit).
    std::vector<schema_tests::SchemaCase> cases;
    for (const FilterType& type : filter_types()) {
        PropertyBag props;
        if (type.type_id == "tandra.filter.mask" || type.type_id == "tandra.filter.shader") {
            props.values["file"] = Value(PropertyPath{"/pictures/mask.png"});
        }
        cases.push_back({std::string(type.type_id), *schemas.find(type.type_id),
                         effect_setting_values(type.type_id, props), true});
    }
    PropertyBag wrong;
    wrong.values["opacity"] = Value(3.0);
    cases.push_back({"opacity 3", *schemas.find("tandra.filter.chroma_key"),
                     effect_setting_values("tandra.filter.chroma_key", wrong), false});
    const std::vector<std::string> verdicts = schema_tests::validate(cases);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_FALSE(verdicts[i].starts_with("bad schema")) << verdicts[i];
        EXPECT_EQ(verdicts[i].empty(), cases[i].valid) << verdicts[i] << "\n"
                                                       << json::to_compact_text(cases[i].instance);
    }
}

// A settings schema's properties are keyed by field; of two fields with one key the later is kept.
TEST(SettingSchemas, ThePropertiesOfAFieldListKeepTheLaterFieldOfAKey) {
    EXPECT_EQ(json::to_compact_text(setting_field_properties({})), "{}");
    const std::vector<SettingDef> fields{
        {setting_kinds::Toggle{}, "mode", "Old", "", json::Value(false)},
        {setting_kinds::Text{.max_length = 8}, "mode", "New", "The mode.", json::Value("a")},
        {setting_kinds::Toggle{}, "flip", "Flip", "", json::Value(true)}};
    EXPECT_EQ(json::to_compact_text(setting_field_properties(fields)),
              R"({"flip":{"default":true,"description":"","title":"Flip","type":"boolean"},)"
              R"("mode":{"default":"a","description":"The mode.","maxLength":8,"title":"New",)"
              R"("type":"string"}})");
}

}  // namespace
}  // namespace tandra::control
