// The inspector's pure descriptions: form rows, batches, filter starts and keys, feels and
// framing texts, as tables.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "inspector/easing.h"
#include "inspector/filters/filter_commands.h"
#include "inspector/filters/filter_keys.h"
#include "inspector/filters/shader_info_cache.h"
#include "inspector/framings_section.h"
#include "inspector/layer_form.h"
#include "inspector/source_form.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QJsonObject source(const QString& type, const QJsonObject& values) {
    return {{"id", "s1"}, {"type_id", type}, {"props", QJsonObject{{"values", values}}}};
}

QString rowsText(const QList<FormField>& form) {
    QStringList lines;
    for (const FormField& field : form) {
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(field.key, field.typedKind, field.label,
                          QString::fromUtf8(QJsonDocument(QJsonArray{field.shown})
                                                .toJson(QJsonDocument::Compact)));
    }
    return lines.join('\n');
}

QJsonObject colour(double r, double g, double b, double a = 1) {
    return {{"t", "color"}, {"v", QJsonObject{{"r", r}, {"g", g}, {"b", b}, {"a", a}}}};
}

TEST(SourceForm, RowsByTypeWithStoredOrDefaultValues) {
    struct Case {
        QJsonObject source;
        const char* rows;
    };
    const Case cases[] = {
        {source("tandra.color", {{"color", colour(1, 0, 0)}}),
         R"(color color Color [{"t":"color","v":{"a":1,"b":0,"g":0,"r":1}}])"},
        {source("tandra.color", {}),
         R"(color color Color [{"t":"color","v":{"a":1,"b":1,"g":1,"r":1}}])"},
        {source("tandra.text", {{"text", typedText("Hi")}, {"size", typedFloat(0.1)}}),
         R"(color color Color [{"t":"color","v":{"a":1,"b":1,"g":1,"r":1}}])"
         "\n"
         "text text Text [\"Hi\"]\n"
         "font_family text Font [\"\"]\n"
         "weight float Weight [600]\n"
         "align enum Align [\"left\"]\n"
         "size float Size [108]\n"
         R"(background color Background [{"t":"color","v":{"a":0,"b":0,"g":0,"r":0}}])"
         "\n"
         "outline_width float Outline [0]\n"
         R"(outline_color color Outline color [{"t":"color","v":{"a":1,"b":0,"g":0,"r":0}}])"},
        // A visualizer's colour (its fill row follows it), its own settings left to its section.
        {source("tandra.visualizer", {{"shape", typedEnum("radial")}}),
         R"(color color Color [{"t":"color","v":{"a":1,"b":0.21568627655506134,)"
         R"("g":0.686274528503418,"r":0.8313725590705872}}])"},
        {source("tandra.visualizer", {{"color", colour(0, 0, 1)}}),
         R"(color color Color [{"t":"color","v":{"a":1,"b":1,"g":0,"r":0}}])"},
        // A type without rows of its own lists its plain stored values.
        {source("tandra.slideshow", {{"file", QJsonObject{{"t", "path"}, {"v", "/a.png"}}},
                                     {"loop", typedBool(true)},
                                     {"fit", typedEnum("cover")}}),
         "file path File [\"/a.png\"]\nloop bool Loop [true]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowsText(sourceForm(c.source, 1080)), QString::fromUtf8(c.rows))
            << c.source.value("type_id").toString().toStdString();
    }
}

TEST(SourceForm, TheFontRowListsTheFamiliesAndKeepsAStoredOneTheyLack) {
    const QJsonArray families{"Inter", "Noto Sans"};
    const auto fontOf = [&](const QJsonObject& values) {
        for (const FormField& field : sourceForm(source("tandra.timer", values), 1080, families)) {
            if (field.key == "font_family") {
                QStringList entries;
                for (const FormChoice& choice : field.choices) {
                    entries << (choice.data == field.shown ? "*" : "") + choice.label;
                }
                return entries.join(" | ");
            }
        }
        return QString();
    };
    EXPECT_EQ(fontOf({}), "Inter | Noto Sans");
    EXPECT_EQ(fontOf({{"font_family", typedText("Noto Sans")}}), "Inter | *Noto Sans");
    EXPECT_EQ(fontOf({{"font_family", typedText("Gone Sans")}}), "Inter | Noto Sans | *Gone Sans");
    FormField font;
    for (const FormField& field : sourceForm(source("tandra.text", {}), 1080, families)) {
        if (field.key == "font_family") {
            font = field;
        }
    }
    const SourceEdit edit = sourceEdit("s1", {}, font, "Noto Sans");
    EXPECT_EQ(edit.label, "Font");
    EXPECT_EQ(edit.coalesce, "");
    EXPECT_EQ(edit.commands[0].toObject().value("value"), typedText("Noto Sans"));
}

TEST(SourceForm, ShownValuesGoBackAsTypedValues) {
    const QList<FormField> form =
        sourceForm(source("tandra.text", {{"size", typedFloat(0.1)}}), 1000);
    const auto row = [&](const char* key) {
        for (const FormField& field : form) {
            if (field.key == key) {
                return field;
            }
        }
        return FormField{};
    };
    EXPECT_EQ(typedValueFor(row("size"), 50), typedFloat(0.05));
    EXPECT_EQ(typedValueFor(row("text"), "a\nb"), typedText("a\nb"));
    EXPECT_EQ(typedValueFor(row("align"), "right"), typedEnum("right"));
    EXPECT_EQ(typedValueFor(row("weight"), 700), typedFloat(700));
    EXPECT_EQ(typedValueFor(row("color"), colour(0, 1, 0)), colour(0, 1, 0));
    EXPECT_TRUE(row("color").continuous);
    EXPECT_FALSE(row("size").continuous);
}

TEST(SourceForm, OutlineAndBackgroundEditsRemoveOrAddWhatTheyMust) {
    const QJsonObject values{{"size", typedFloat(0.1)}};
    const QList<FormField> form = sourceForm(source("tandra.text", values), 1000);
    const auto row = [&](const char* key) {
        for (const FormField& field : form) {
            if (field.key == key) {
                return field;
            }
        }
        return FormField{};
    };
    struct Case {
        const char* key;
        QJsonObject values;
        QJsonValue shown;
        const char* commands;
        const char* coalesce;
    };
    const Case cases[] = {
        {"outline_width",
         {},
         2,
         R"([{"cmd":"set_property","key":"outline_width","node":"s1","value":{"t":"float","v":0.002}},{"cmd":"set_property","key":"outline_color","node":"s1","value":{"t":"color","v":{"a":1,"b":0,"g":0,"r":0}}}])",
         "text-outline:s1"},
        {"outline_width",
         {{"outline_color", colour(1, 1, 1)}},
         2,
         R"([{"cmd":"set_property","key":"outline_width","node":"s1","value":{"t":"float","v":0.002}}])",
         "text-outline:s1"},
        {"outline_width",
         {{"outline_color", colour(1, 1, 1)}},
         0,
         R"([{"cmd":"set_property","key":"outline_width","node":"s1","value":null}])",
         "text-outline:s1"},
        {"background",
         {},
         colour(0, 0, 1, 0),
         R"([{"cmd":"set_property","key":"background","node":"s1","value":null}])",
         ""},
        {"background",
         {},
         colour(0, 0, 1, 0.5),
         R"([{"cmd":"set_property","key":"background","node":"s1","value":{"t":"color","v":{"a":0.5,"b":1,"g":0,"r":0}}}])",
         ""},
        {"color",
         {},
         colour(0, 1, 0),
         R"([{"cmd":"set_property","key":"color","node":"s1","value":{"t":"color","v":{"a":1,"b":0,"g":1,"r":0}}}])",
         "color:s1"},
        {"size",
         {},
         50,
         R"([{"cmd":"set_property","key":"size","node":"s1","value":{"t":"float","v":0.05}}])",
         ""},
    };
    for (const Case& c : cases) {
        const SourceEdit edit = sourceEdit("s1", c.values, row(c.key), c.shown);
        EXPECT_EQ(QJsonDocument(edit.commands).toJson(QJsonDocument::Compact),
                  QByteArray(c.commands))
            << c.key;
        EXPECT_EQ(edit.coalesce, QString::fromUtf8(c.coalesce)) << c.key;
    }
}

TEST(LayerForm, SharedRowsShowTheFirstLayerAndSayWhenTheyDiffer) {
    const QJsonObject a{{"id", "a"},
                        {"visible", true},
                        {"freeze_on_air", true},
                        {"opacity", 0.5},
                        {"blend", "screen"}};
    const QJsonObject b{{"id", "b"}, {"visible", false}, {"opacity", 0.5}};
    struct Row {
        const char* key;
        QJsonValue shown;
        bool mixed;
    };
    const QList<FormField> form = layerForm({a, b});
    const Row expected[] = {{"visible", true, true},
                            {"locked", false, false},
                            {"freeze_on_air", true, true},
                            {"opacity", 50, false},
                            {"blend", "screen", true}};
    ASSERT_EQ(form.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form[i].key, expected[i].key);
        EXPECT_EQ(form[i].shown, expected[i].shown) << expected[i].key;
        EXPECT_EQ(form[i].mixed, expected[i].mixed) << expected[i].key;
    }
}

TEST(LayerForm, OneEditIsOneCommandPerLayer) {
    struct Case {
        const char* key;
        QJsonValue shown;
        int layers;
        const char* commands;
        const char* label;
    };
    const Case cases[] = {
        {"visible", false, 2,
         R"([{"cmd":"set_item_visible","item":"a","visible":false},{"cmd":"set_item_visible","item":"b","visible":false}])",
         "Hide layer (2 layers)"},
        {"locked", true, 1, R"([{"cmd":"set_item_locked","item":"a","locked":true}])",
         "Lock layer"},
        {"freeze_on_air", true, 2,
         R"([{"cmd":"set_item_freeze_on_air","freeze_on_air":true,"item":"a"},{"cmd":"set_item_freeze_on_air","freeze_on_air":true,"item":"b"}])",
         "Freeze when the scene comes on air (2 layers)"},
        {"freeze_on_air", false, 1,
         R"([{"cmd":"set_item_freeze_on_air","freeze_on_air":false,"item":"a"}])",
         "Don't freeze when the scene comes on air"},
        {"opacity", 40, 1, R"([{"cmd":"set_item_opacity","item":"a","opacity":0.4}])",
         "Opacity 40 %"},
        {"blend", "multiply", 2,
         R"([{"blend":"multiply","cmd":"set_item_blend","item":"a"},{"blend":"multiply","cmd":"set_item_blend","item":"b"}])",
         "Blend mode (2 layers)"},
    };
    for (const Case& c : cases) {
        const QStringList ids = c.layers == 2 ? QStringList{"a", "b"} : QStringList{"a"};
        EXPECT_EQ(QJsonDocument(layerCommands(ids, c.key, c.shown)).toJson(QJsonDocument::Compact),
                  QByteArray(c.commands));
        EXPECT_EQ(layerEditLabel(c.key, c.shown, c.layers), QString::fromUtf8(c.label));
    }
    EXPECT_EQ(layerCoalesceKey("opacity", {"a", "b"}), "opacity:a");
}

TEST(FilterStart, NamesLabelsAndStartingValuesByType) {
    struct Case {
        const char* type;
        const char* variant;
        const char* name;
        const char* label;
        const char* values;
        bool enabled;
    };
    const Case cases[] = {
        {"tandra.filter.blur", "", "Blur", "Add blur", R"({"radius":{"t":"float","v":12}})", true},
        {"tandra.filter.freeze", "", "Freeze frame", "Add freeze frame", "{}", false},
        {"tandra.filter.develop", "light_up", "Light up", "Add light up",
         R"({"duration":{"t":"float","v":2},"glow":{"t":"float","v":0.35},"look":{"t":"enum","v":"light_up"}})",
         true},
        {"tandra.filter.develop", "", "Instant film", "Add instant film", "{}", true},
        {"tandra.filter.compressor", "", "Compressor", "Add Compressor", "{}", true},
        {"tandra.filter.shader", "", "Shader", "Add shader",
         R"({"corner_radius":{"t":"float","v":16},"shader":{"t":"enum","v":"rounded_rect"}})",
         true},
        {"tandra.filter.unknown", "light_up", "Color correction", "Add color correction", "{}",
         true},
        {"tandra.filter.chroma_key", "", "Remove background", "Add background removal",
         R"({"key":{"t":"enum","v":"auto"}})", true},
    };
    for (const Case& c : cases) {
        const FilterStart start = filterStart(c.type, c.variant);
        EXPECT_EQ(start.baseName, QString::fromUtf8(c.name)) << c.type;
        EXPECT_EQ(start.undoLabel, QString::fromUtf8(c.label)) << c.type;
        EXPECT_EQ(QJsonDocument(start.values).toJson(QJsonDocument::Compact), QByteArray(c.values))
            << c.type;
        EXPECT_EQ(start.enabled, c.enabled) << c.type;
    }
}

TEST(FilterStart, NamesAreMadeUniqueIgnoringCase) {
    const QJsonArray filters{QJsonObject{{"name", "blur"}}, QJsonObject{{"name", "Blur 2"}}};
    EXPECT_EQ(uniqueFilterName("Blur", filters), "Blur 3");
    EXPECT_EQ(uniqueFilterName("Glow", filters), "Glow");
    EXPECT_EQ(filterCoalesceKey("f1", "radius"), "filter:f1:radius");
}

TEST(FilterStart, AnAmbientFilterFollowsTheFirstCameraByName) {
    const QJsonObject collection{
        {"sources",
         QJsonArray{
             QJsonObject{{"id", "c2"}, {"name", "Zed"}, {"type_id", "tandra.camera"}},
             QJsonObject{{"id", "c1"}, {"name", "Alpha"}, {"type_id", "tandra.game_capture"}},
             QJsonObject{{"id", "me"}, {"name", "Aaa"}, {"type_id", "tandra.camera"}},
             QJsonObject{{"id", "t"}, {"name", "A"}, {"type_id", "tandra.text"}}}}};
    EXPECT_EQ(firstFollowCandidate(collection, "me"), "c1");
    EXPECT_EQ(filterStart("tandra.filter.ambient", "", {}, "c1").values.value("follow"),
              typedText("c1"));
}

TEST(CardKey, ChangesOnlyWithWhatShapesTheCard) {
    ShaderInfoCache shaders([](const QJsonObject&) { return QJsonObject(); });
    const auto filter = [](const char* type, const QJsonObject& values) {
        return QJsonObject{
            {"id", "f"}, {"type_id", type}, {"props", QJsonObject{{"values", values}}}};
    };
    struct Case {
        QJsonObject filter;
        const char* key;
    };
    const Case cases[] = {
        {filter("tandra.filter.blur", {{"radius", typedFloat(3)}}),
         "ftandra.filter.blurextendgaussianall;"},
        {filter("tandra.filter.blur",
                {{"edges", typedEnum("extend")}, {"region", typedBool(true)}}),
         "ftandra.filter.blurextendgaussianallr;"},
        {filter("tandra.filter.outline", {}), "ftandra.filter.outline#ffffffffouter;"},
        {filter("tandra.filter.shadow", {{"color", colour(1, 0, 0, 0.5)}}),
         "ftandra.filter.shadow#ff0000outer;"},
        {filter("tandra.filter.parametric_eq", {{"band_3_enabled", typedBool(true)}}),
         "ftandra.filter.parametric_eq00100;"},
        {filter("tandra.filter.scroll", {{"limit_cy", typedBool(true)}}),
         "ftandra.filter.scrollh;"},
        {filter("tandra.filter.chroma_key",
                {{"key", QJsonObject{{"t", "enum"}, {"v", QJsonValue()}}}}),
         "ftandra.filter.chroma_key#00ff00;"},
        {filter("tandra.filter.chroma_key", {}), "ftandra.filter.chroma_keygreen#00ff00;"},
        {filter("tandra.filter.gain", {{"db", typedFloat(3)}}), "ftandra.filter.gain;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cardKey(c.filter, shaders), QString::fromUtf8(c.key));
    }
    const QJsonObject owner{{"filters", QJsonArray{cases[0].filter, cases[8].filter}}};
    EXPECT_EQ(filtersKey(owner, shaders), QString::fromUtf8(cases[0].key) + cases[8].key);
}

TEST(Easing, NamesOfFeels) {
    struct Case {
        QJsonObject easing;
        const char* name;
    };
    const Case cases[] = {
        {{}, "Smooth"},
        {makeEasing("sine", "in_out"), "Gentle"},
        {makeEasing("linear", "out"), "Linear"},
        {makeEasing("back", "in"), "Custom · Back in"},
        {makeEasing("cubic", "out"), "Custom · Cubic out"},
        {makeEasing("quintic", "in"), "Custom · Quintic in"},
        {makeEasing("wobble", "sideways"), "Custom · wobble in-out"},
        {makeEasing("cubic", "in_out"), "Smooth"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(easingSummary(c.easing), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(withEasingMode(makeEasing("linear", "in_out"), "out"), makeEasing("cubic", "out"));
    EXPECT_EQ(withEasingCurve(makeEasing("back", "out"), "linear"), makeEasing("linear", "out"));
}

TEST(Framings, DurationsAndSignature) {
    struct Case {
        int ms;
        const char* text;
    };
    for (const Case& c : {Case{750, "0.75 s"}, Case{1000, "1 s"}, Case{1500, "1.5 s"},
                          Case{12345, "12.3 s"}, Case{0, "0 s"}}) {
        EXPECT_EQ(durationText(c.ms), QString::fromUtf8(c.text));
    }
    const QJsonObject item{
        {"framings", QJsonArray{QJsonObject{{"id", "a"}, {"name", "Wide"}},
                                QJsonObject{{"id", "b"},
                                            {"name", "Close"},
                                            {"duration_ms", 750},
                                            {"easing", makeEasing("back", "out")}}}}};
    EXPECT_EQ(framingsSignature(item), "aWide0Smooth;bClose750Overshoot;");
    EXPECT_EQ(framingsSignature({}), "");
    EXPECT_EQ(framingDuration(item.value("framings").toArray().at(0).toObject()), 600);
}

}  // namespace
}  // namespace tandra
