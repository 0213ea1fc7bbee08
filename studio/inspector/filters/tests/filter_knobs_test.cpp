// The knob lists of the built-in filter types and the texts beside their sliders, as tables.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include "inspector/filters/filter_form.h"
#include "inspector/filters/filter_knobs.h"
#include "inspector/filters/filter_values.h"
#include "inspector/filters/parity_knobs.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QJsonObject filterOf(const QString& type, const QJsonObject& values = {}) {
    return {{"id", "f1"}, {"type_id", type}, {"props", QJsonObject{{"values", values}}}};
}

QJsonObject word(const QString& text) {
    return {{"t", "enum"}, {"v", text}};
}

QJsonObject flag(bool on) {
    return {{"t", "bool"}, {"v", on}};
}

QStringList keys(const QList<Knob>& knobs) {
    QStringList out;
    for (const Knob& knob : knobs) {
        out << knob.key;
    }
    return out;
}

QStringList labels(const QList<Knob>& knobs) {
    QStringList out;
    for (const Knob& knob : knobs) {
        out << knob.label;
    }
    return out;
}

TEST(KnobTexts, ShowThePosition) {
    const struct {
        KnobText text;
        int position;
        const char* shown;
    } rows[] = {
        {numberText, 16, "16"},          {hundredthsText, 71, "0.71"},
        {percentText, 60, "60%"},        {pixelsText, 4, "4 px"},
        {tenthPixelsText, 30, "3.0 px"}, {degreesText, 45, "45°"},
        {millisecondsText, 60, "60 ms"}, {decibelsText, -180, "-18.0 dB"},
        {secondsText, 25, "2.5 s"},      {framesText, 1, "1 frame"},
        {framesText, 2, "2 frames"},     {ratioText, 40, "4.0:1"},
        {hertzText, 1000, "1000 Hz"},    {unitText(0.5, "dB", 1), 3, "1.5 dB"},
        {unitText(1, "", 0), 7, "7"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.text(row.position), QString::fromUtf8(row.shown)) << row.shown;
    }
}

TEST(KnobsFor, ListsByTypeAndVariant) {
    const struct {
        const char* type;
        const char* variant;
        QStringList keys;
    } rows[] = {
        {"tandra.filter.effect", "bw", {"amount"}},
        {"tandra.filter.effect", "pixelate", {"amount", "size"}},
        {"tandra.filter.shadow", "", {"distance", "angle", "softness", "opacity"}},
        {"tandra.filter.glow", "", {"size", "strength"}},
        {"tandra.filter.outline", "", {"width", "opacity", "softness"}},
        {"tandra.filter.mask", "", {"opacity"}},
        {"tandra.filter.ambient", "", {"strength", "ease", "ceiling", "saturation"}},
        {"tandra.filter.develop", "light_up", {"duration", "glow", "delay"}},
        {"tandra.filter.develop", "instant", {"duration", "warmth", "haze", "delay"}},
        {"tandra.filter.develop", "", {"duration", "warmth", "haze", "delay"}},
        {"tandra.filter.crop", "absolute", {"left", "top", "width", "height"}},
        {"tandra.filter.crop", "", {"left", "top", "right", "bottom"}},
        {"tandra.filter.compressor",
         "",
         {"ratio", "threshold_db", "attack_ms", "release_ms", "makeup_db", "knee_db"}},
        {"tandra.filter.expander",
         "",
         {"ratio", "threshold_db", "attack_ms", "release_ms", "makeup_db"}},
        {"tandra.filter.limiter", "", {"threshold_db", "release_ms"}},
        {"tandra.filter.eq", "", {"low_db", "mid_db", "high_db"}},
        {"tandra.filter.gain", "", {"db"}},
        {"tandra.filter.noise_gate",
         "",
         {"open_db", "close_db", "attack_ms", "hold_ms", "release_ms"}},
        {"tandra.filter.chroma_key", "", {"similarity", "smoothness", "spill", "opacity"}},
        {"tandra.filter.color_correction",
         "",
         {"brightness", "contrast", "saturation", "hue_shift", "gamma", "opacity"}},
        {"tandra.filter.freeze", "", {}},
        {"tandra.filter.scroll", "", {}},
        {"tandra.filter.noise_suppress", "", {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(keys(knobsFor(row.type, row.variant)), row.keys)
            << row.type << " " << row.variant;
    }
}

TEST(KnobsFor, RangesDefaultsAndTexts) {
    const struct {
        const char* type;
        const char* variant;
        int index;
        const char* label;
        int min;
        int max;
        double scale;
        double defaultValue;
        int probe;
        const char* probeText;
    } rows[] = {
        {"tandra.filter.effect", "pixelate", 1, "Block size", 2, 96, 1.0, 16.0, 16, "16"},
        {"tandra.filter.effect", "shine", 1, "Every", 3, 100, 0.1, 2.5, 25, "2.5 s"},
        {"tandra.filter.effect", "rainbow", 1, "Cycle", 5, 600, 0.1, 6.0, 60, "6.0 s"},
        {"tandra.filter.shadow", "", 1, "Direction", 0, 359, 1.0, 45.0, 45, "45°"},
        {"tandra.filter.outline", "", 0, "Width", 0, 96, 1.0, 4.0, 4, "4 px"},
        {"tandra.filter.ambient", "", 2, "Brightness ceiling", 0, 100, 0.01, 0.15, 15, "15%"},
        {"tandra.filter.develop", "light_up", 0, "Lights up in", 2, 600, 0.1, 3.0, 30, "3.0 s"},
        {"tandra.filter.develop", "instant", 0, "Develops in", 2, 600, 0.1, 3.0, 30, "3.0 s"},
        {"tandra.filter.crop", "absolute", 2, "Width", 1, 8192, 1.0, 1920.0, 1920, "1920 px"},
        {"tandra.filter.crop", "absolute", 3, "Height", 1, 8192, 1.0, 1080.0, 1080, "1080 px"},
        {"tandra.filter.crop", "", 0, "Left", -4096, 8192, 1.0, 0.0, -4, "-4 px"},
        {"tandra.filter.compressor", "", 0, "Ratio", 10, 1000, 0.1, 4.0, 40, "4.0:1"},
        {"tandra.filter.compressor", "", 5, "Knee", 0, 300, 0.1, 6.0, 60, "6.0 dB"},
        {"tandra.filter.expander", "", 0, "Ratio", 10, 1000, 0.1, 2.0, 20, "2.0:1"},
        {"tandra.filter.expander", "", 1, "Threshold", -960, 0, 0.1, -40.0, -400, "-40.0 dB"},
        {"tandra.filter.expander", "", 2, "Attack", 1, 1000, 1.0, 10.0, 10, "10 ms"},
        {"tandra.filter.expander", "", 3, "Release", 1, 10000, 1.0, 50.0, 50, "50 ms"},
        {"tandra.filter.limiter", "", 0, "Ceiling", -600, 0, 0.1, -1.0, -10, "-1.0 dB"},
        {"tandra.filter.gain", "", 0, "Gain", -300, 300, 0.1, 0.0, 0, "0.0 dB"},
        {"tandra.filter.noise_gate", "", 3, "Hold", 0, 10000, 1.0, 200.0, 200, "200 ms"},
        {"tandra.filter.chroma_key", "", 0, "Tolerance", 1, 1000, 0.001, 0.4, 400, "400"},
        {"tandra.filter.color_correction", "", 1, "Contrast", -400, 400, 0.01, 0.0, 71, "0.71"},
    };
    for (const auto& row : rows) {
        const QList<Knob> knobs = knobsFor(row.type, row.variant);
        ASSERT_GT(knobs.size(), row.index) << row.type;
        const Knob& knob = knobs.at(row.index);
        EXPECT_EQ(knob.label, QString::fromUtf8(row.label)) << row.type;
        EXPECT_EQ(knob.min, row.min) << row.type << " " << row.label;
        EXPECT_EQ(knob.max, row.max) << row.type << " " << row.label;
        EXPECT_DOUBLE_EQ(knob.scale, row.scale) << row.type << " " << row.label;
        EXPECT_DOUBLE_EQ(knob.defaultValue, row.defaultValue) << row.type << " " << row.label;
        ASSERT_TRUE(knob.format) << row.type;
        EXPECT_EQ(knob.format(row.probe), QString::fromUtf8(row.probeText)) << row.type;
    }
    const QList<Knob> crop = knobsFor("tandra.filter.crop", "");
    for (const Knob& edge : crop) {
        EXPECT_EQ(edge.help, "Pixels cut from this side; below zero adds empty space.");
    }
    EXPECT_EQ(knobsFor("tandra.filter.color_correction", "").at(2).help,
              QString::fromUtf8("\u22121.00 is black and white."));
}

TEST(KnobsFor, AParametricEqualiserHasThreeKnobsPerBand) {
    const QList<Knob> knobs = knobsFor("tandra.filter.parametric_eq", "");
    ASSERT_EQ(knobs.size(), 15);
    EXPECT_EQ(knobs.at(0).key, "band_1_frequency_hz");
    EXPECT_EQ(knobs.at(0).label, "Band 1 frequency");
    EXPECT_EQ(knobs.at(0).max, 23520);
    EXPECT_DOUBLE_EQ(knobs.at(0).defaultValue, 1000);
    EXPECT_EQ(knobs.at(7).key, "band_3_gain_db");
    EXPECT_EQ(knobs.at(14).key, "band_5_q");
    EXPECT_EQ(knobs.at(14).label, "Band 5 Q");
    EXPECT_EQ(knobs.at(14).format(71), "0.71");
}

TEST(KnobPosition, RoundsHalfAwayAndClamps) {
    const Knob ratio = knobsFor("tandra.filter.compressor", "").at(0);
    EXPECT_EQ(knobPosition(ratio, 4.0), 40);
    const Knob tolerance = knobsFor("tandra.filter.chroma_key", "").at(0);
    EXPECT_EQ(knobPosition(tolerance, 0.4), 400);
    const Knob width = knobsFor("tandra.filter.outline", "").at(0);
    EXPECT_EQ(knobPosition(width, 5000), 96);
    EXPECT_EQ(knobPosition(width, 2.5), 3);
    const Knob gain = knobsFor("tandra.filter.gain", "").at(0);
    EXPECT_EQ(knobPosition(gain, -0.25), -3);
}

TEST(FilterValues, ReadersFallBackOnMissingOrMistypedValues) {
    const QJsonObject filter =
        filterOf("tandra.filter.blur", {{"radius", QJsonObject{{"t", "text"}, {"v", "wide"}}},
                                        {"empty", QJsonObject{}},
                                        {"size", QJsonObject{{"t", "float"}, {"v", 3}}},
                                        {"look", word("light_up")}});
    const QJsonObject props = filter.value("props").toObject();
    EXPECT_EQ(propNumber(props, "radius", 7), 7);
    EXPECT_EQ(propNumber(props, "empty", 7), 7);
    EXPECT_EQ(propNumber(props, "missing", 7), 7);
    EXPECT_EQ(propNumber(props, "size", 7), 3);
    EXPECT_EQ(propString(filter, "size", "x"), "x");
    EXPECT_EQ(propString(filter, "look", "x"), "light_up");
    EXPECT_EQ(propString(filter, "empty", "x"), "x");
    EXPECT_TRUE(propValues(QJsonObject{}).isEmpty());
}

TEST(ParityKnobs, BlurByDirectionAndRegion) {
    const struct {
        QJsonObject values;
        QStringList keys;
        const char* firstLabel;
    } rows[] = {
        {{}, {"radius"}, "Radius"},
        {{{"direction", word("line")}}, {"radius", "angle"}, "Length"},
        {{{"direction", word("spin")}}, {"spin", "center_x", "center_y"}, "Turn"},
        {{{"direction", word("zoom")}}, {"radius", "center_x", "center_y"}, "Length"},
        {{{"direction", word("other")}}, {"radius"}, "Length"},
        {{{"direction", word("line")}, {"region", flag(true)}},
         {"radius", "angle", "region_left", "region_top", "region_right", "region_bottom",
          "feather", "feather_shift"},
         "Length"},
    };
    for (const auto& row : rows) {
        const QList<Knob> knobs = parityKnobs(filterOf("tandra.filter.blur", row.values), {});
        EXPECT_EQ(keys(knobs), row.keys);
        ASSERT_FALSE(knobs.isEmpty());
        EXPECT_EQ(knobs.first().label, row.firstLabel);
    }
    EXPECT_DOUBLE_EQ(parityKnobs(filterOf("tandra.filter.blur", {{"direction", word("spin")}}), {})
                         .first()
                         .defaultValue,
                     5.0);
}

TEST(ParityKnobs, BackgroundRemovalGradeAndNeon) {
    EXPECT_EQ(keys(parityKnobs(filterOf("tandra.filter.bg_removal"), {})),
              (QStringList{"threshold", "softness", "interval"}));
    const QList<Knob> blurred =
        parityKnobs(filterOf("tandra.filter.bg_removal", {{"background", word("blur")}}), {});
    ASSERT_EQ(blurred.size(), 4);
    EXPECT_EQ(blurred.last().key, "blur_radius");
    EXPECT_DOUBLE_EQ(blurred.last().defaultValue, 24);
    EXPECT_EQ(blurred.at(2).format(3), "3 frames");

    EXPECT_EQ(keys(parityKnobs(filterOf("tandra.filter.color_grade"), "_g")),
              (QStringList{"lift_g", "gamma_g", "gain_g", "offset_g", "hue", "saturation",
                           "lightness", "contrast"}));
    EXPECT_EQ(
        keys(parityKnobs(filterOf("tandra.filter.color_grade", {{"tint_mode", word("exp2")}}), "")),
        (QStringList{"lift", "gamma", "gain", "offset", "tint_exponent", "hue", "saturation",
                     "lightness", "contrast"}));
    EXPECT_EQ(parityKnobs(filterOf("tandra.filter.color_grade"), "").first().max, 100);

    EXPECT_EQ(keys(parityKnobs(filterOf("tandra.filter.neon"), {})),
              (QStringList{"width", "core", "glow", "strength"}));
    const QList<Knob> outline =
        parityKnobs(filterOf("tandra.filter.neon",
                             {{"tube", word("outline")}, {"color_from", word("gradient")}}),
                    {});
    EXPECT_EQ(keys(outline),
              (QStringList{"width", "thickness", "core", "glow", "strength", "angle"}));
    EXPECT_EQ(outline.at(1).format(knobPosition(outline.at(1), outline.at(1).defaultValue)),
              "3.0 px");
    EXPECT_TRUE(parityKnobs(filterOf("tandra.filter.glow"), {}).isEmpty());
}

TEST(ParityKnobs, AShadersDeclaredNumbers) {
    const QJsonObject shader{
        {"params",
         QJsonArray{
             QJsonObject{{"name", "amount"},
                         {"kind", "float"},
                         {"label", "Amount"},
                         {"min", 0},
                         {"max", 2},
                         {"unit", "x"},
                         {"default", 1}},
             QJsonObject{
                 {"name", "steps"}, {"kind", "int"}, {"label", "Steps"}, {"min", -5}, {"max", 5}},
             QJsonObject{{"name", "wide"}, {"kind", "float"}, {"min", 0}, {"max", 100}},
             QJsonObject{{"name", "on"}, {"kind", "bool"}},
             QJsonObject{{"name", "tint"}, {"kind", "color"}}}}};
    const QList<Knob> knobs = parityKnobs(filterOf("tandra.filter.shader"), {}, shader);
    ASSERT_EQ(keys(knobs), (QStringList{"amount", "steps", "wide"}));
    EXPECT_EQ(knobs.at(0).min, 0);
    EXPECT_EQ(knobs.at(0).max, 1000);
    EXPECT_DOUBLE_EQ(knobs.at(0).scale, 0.002);
    EXPECT_EQ(knobs.at(0).format(500), "1.000 x");
    EXPECT_EQ(knobs.at(0).label, "Amount");
    EXPECT_EQ(knobs.at(1).min, -5);
    EXPECT_EQ(knobs.at(1).max, 5);
    EXPECT_EQ(knobs.at(1).format(3), "3");
    EXPECT_DOUBLE_EQ(knobs.at(2).scale, 0.1);
    EXPECT_EQ(knobs.at(2).max, 1000);
    EXPECT_EQ(knobs.at(2).format(5), "0.5");
}

TEST(FilterKnobs, TheCardPicksItsListByVariantAndSpread) {
    EXPECT_EQ(keys(filterKnobs(filterOf("tandra.filter.effect"))), (QStringList{"amount"}));
    EXPECT_EQ(keys(filterKnobs(filterOf("tandra.filter.effect", {{"effect", word("wave")}}))),
              (QStringList{"amount", "size"}));
    EXPECT_EQ(labels(filterKnobs(filterOf("tandra.filter.develop", {{"look", word("light_up")}})))
                  .first(),
              "Lights up in");
    EXPECT_EQ(keys(filterKnobs(filterOf("tandra.filter.crop", {{"absolute", flag(true)}}))),
              (QStringList{"left", "top", "width", "height"}));
    EXPECT_EQ(
        keys(filterKnobs(filterOf("tandra.filter.ambient", {{"spread", word("by_position")}})))
            .last(),
        "blend");
    EXPECT_EQ(keys(filterKnobs(filterOf("tandra.filter.ambient"))).last(), "saturation");
    EXPECT_EQ(keys(filterKnobs(filterOf("tandra.filter.color_grade"), "_r")).first(), "lift_r");
    EXPECT_TRUE(filterKnobs(filterOf("plugin.reverb")).isEmpty());
}

struct RowLine {
    QString key;
    QString label;
    QJsonValue shown;
};

QList<RowLine> rowsOf(const QJsonObject& filter, const FilterFormContext& context = {}) {
    QList<RowLine> out;
    for (const FormField& field : filterForm(filter, context)) {
        out << RowLine{field.key, field.label, field.shown};
    }
    return out;
}

QStringList rowKeys(const QJsonObject& filter, const FilterFormContext& context = {}) {
    QStringList out;
    for (const RowLine& row : rowsOf(filter, context)) {
        out << row.key;
    }
    return out;
}

TEST(FilterForm, SpecialRowsByType) {
    const struct {
        const char* type;
        QJsonObject values;
        QStringList keys;
    } rows[] = {
        {"tandra.filter.chroma_key", {}, {"key"}},
        {"tandra.filter.chroma_key", {{"key", word("custom")}}, {"key", "key_color"}},
        {"tandra.filter.blur", {}, {"edges", "kind", "direction", "region"}},
        {"tandra.filter.blur",
         {{"region", flag(true)}},
         {"edges", "kind", "direction", "region", "invert"}},
        {"tandra.filter.bg_removal", {}, {"background", "edges", "quality"}},
        {"tandra.filter.bg_removal",
         {{"background", word("color")}},
         {"background", "color", "edges", "quality"}},
        {"tandra.filter.color_grade", {}, {"tint_detection", "tint_mode"}},
        {"tandra.filter.effect", {}, {"effect"}},
        {"tandra.filter.effect", {{"effect", word("duotone")}}, {"effect", "color", "color2"}},
        {"tandra.filter.effect", {{"effect", word("tint")}}, {"effect", "color"}},
        {"tandra.filter.shadow", {}, {"color", "placement"}},
        {"tandra.filter.glow", {}, {"color", "placement"}},
        {"tandra.filter.outline", {}, {"mode", "color"}},
        {"tandra.filter.neon", {}, {"color_from", "tube", "flicker_on", "idle_flicker"}},
        {"tandra.filter.neon",
         {{"color_from", word("color")}},
         {"color_from", "color", "tube", "flicker_on", "idle_flicker"}},
        {"tandra.filter.neon",
         {{"color_from", word("gradient")}},
         {"color_from", "color", "color2", "tube", "flicker_on", "idle_flicker"}},
        {"tandra.filter.ambient", {}, {"pick", "spread"}},
        {"tandra.filter.develop", {}, {"look", "trigger"}},
        {"tandra.filter.scroll", {}, {"speed_x", "speed_y", "limit_cx", "limit_cy", "loop"}},
        {"tandra.filter.scroll",
         {{"limit_cx", flag(true)}, {"limit_cy", flag(true)}},
         {"speed_x", "speed_y", "limit_cx", "cx", "limit_cy", "cy", "loop"}},
        {"tandra.filter.mask", {}, {"file", "kind"}},
        {"tandra.filter.expander", {}, {"detection"}},
        {"tandra.filter.gain", {}, {}},
        {"tandra.filter.noise_gate", {}, {}},
        {"tandra.filter.eq", {}, {}},
        {"tandra.filter.color_correction", {}, {}},
        {"tandra.filter.unknown", {{"x", word("y")}}, {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(rowKeys(filterOf(row.type, row.values)), row.keys) << row.type;
    }
}

TEST(FilterForm, LabelsAndShownValues) {
    const struct {
        const char* type;
        QJsonObject values;
        int index;
        const char* label;
        QJsonValue shown;
    } rows[] = {
        {"tandra.filter.chroma_key", {}, 0, "Background", "green"},
        {"tandra.filter.chroma_key", {{"key", word("nonsense")}}, 0, "Background", "auto"},
        {"tandra.filter.blur", {}, 0, "Edges", "extend"},
        {"tandra.filter.effect", {}, 0, "Effect", "bw"},
        {"tandra.filter.effect", {{"effect", word("unknown")}}, 0, "Effect", "bw"},
        {"tandra.filter.effect", {{"effect", word("duotone")}}, 1, "Shadows", {}},
        {"tandra.filter.effect", {{"effect", word("duotone")}}, 2, "Highlights", {}},
        {"tandra.filter.effect", {{"effect", word("shine")}}, 1, "Light", {}},
        {"tandra.filter.neon", {{"color_from", word("gradient")}}, 1, "From", {}},
        {"tandra.filter.neon", {{"color_from", word("gradient")}}, 2, "To", {}},
        {"tandra.filter.neon", {{"color_from", word("color")}}, 1, "Tube color", {}},
        {"tandra.filter.develop", {}, 1, "Develops when", "on_air"},
        {"tandra.filter.develop", {{"look", word("light_up")}}, 1, "Lights up when", "on_air"},
        {"tandra.filter.scroll", {{"limit_cx", flag(true)}}, 3, "Width", 100.0},
        {"tandra.filter.scroll", {}, 4, "Loop", true},
        {"tandra.filter.mask", {}, 1, "Kind", "color"},
        {"tandra.filter.expander", {}, 0, "Detection", "rms"},
    };
    for (const auto& row : rows) {
        const QList<RowLine> lines = rowsOf(filterOf(row.type, row.values));
        ASSERT_GT(lines.size(), row.index) << row.type;
        EXPECT_EQ(lines.at(row.index).label, QString::fromUtf8(row.label)) << row.type;
        if (!row.shown.isNull()) {
            EXPECT_EQ(lines.at(row.index).shown, row.shown) << row.type << " " << row.label;
        }
    }
    const QList<FormField> develop =
        filterForm(filterOf("tandra.filter.develop", {{"look", word("light_up")}}));
    EXPECT_EQ(develop.at(1).undoLabel, "Develops when");
    const QList<FormField> duotone =
        filterForm(filterOf("tandra.filter.effect", {{"effect", word("duotone")}}));
    EXPECT_EQ(duotone.at(1).tooltip, "Choose the shadows color");
    EXPECT_EQ(duotone.at(2).tooltip, "Choose the highlights color");
    const QList<FormField> colour =
        filterForm(filterOf("tandra.filter.bg_removal", {{"background", word("color")}}));
    EXPECT_EQ(colorOf(colour.at(1).shown, Qt::black), QColor(0, 176, 64));
}

TEST(FilterForm, AParametricEqualiserHasASwitchAndATypePerBand) {
    const QList<FormField> rows = filterForm(filterOf("tandra.filter.parametric_eq"));
    ASSERT_EQ(rows.size(), 10);
    for (int band = 1; band <= 5; ++band) {
        const FormField& on = rows.at((band - 1) * 2);
        const FormField& kind = rows.at((band - 1) * 2 + 1);
        EXPECT_EQ(on.key, QStringLiteral("band_%1_enabled").arg(band));
        EXPECT_EQ(on.label, QStringLiteral("Band %1").arg(band));
        EXPECT_EQ(on.undoLabel, "EQ band");
        EXPECT_EQ(on.shown, false);
        EXPECT_EQ(kind.key, QStringLiteral("band_%1_kind").arg(band));
        EXPECT_EQ(kind.label, QStringLiteral("Band %1 type").arg(band));
        EXPECT_EQ(kind.shown, "peak");
        ASSERT_EQ(kind.choices.size(), 5);
        EXPECT_EQ(kind.choices.at(3).label, "Low cut");
    }
}

TEST(FilterForm, ACompressorFollowsAnotherSourcesSound) {
    FilterFormContext context;
    context.ownerId = "mic";
    context.sources =
        QJsonObject{{"mic", QJsonObject{{"name", "Mic"}, {"audio", QJsonObject{}}}},
                    {"b-music", QJsonObject{{"name", "Music"}, {"audio", QJsonObject{}}}},
                    {"a-music", QJsonObject{{"name", "Music"}, {"audio", QJsonObject{}}}},
                    {"picture", QJsonObject{{"name", "Picture"}}}};
    const auto choicesOf = [&](const QJsonObject& filter) {
        QStringList out;
        const QList<FormField> rows = filterForm(filter, context);
        for (const FormChoice& choice : rows.first().choices) {
            out << choice.label + "=" + choice.data.toString();
        }
        return out;
    };
    EXPECT_EQ(choicesOf(filterOf("tandra.filter.compressor")),
              (QStringList{"This source=", "Music=a-music", "Music=b-music"}));
    const QJsonObject gone =
        filterOf("tandra.filter.compressor",
                 {{"sidechain", QJsonObject{{"t", "node_ref"}, {"v", "removed"}}}});
    EXPECT_EQ(choicesOf(gone).last(), "Missing source=removed");
    EXPECT_EQ(filterForm(gone, context).first().shown, "removed");
    EXPECT_EQ(filterForm(filterOf("tandra.filter.compressor"), context).first().shown, "");
}

TEST(FilterForm, AShadersRowsComeFromItsDescription) {
    FilterFormContext context;
    context.shader = QJsonObject{
        {"builtins", QJsonArray{QJsonObject{{"id", "rounded_rect"}, {"name", "Rounded"}},
                                QJsonObject{{"id", "wave"}, {"name", "Wave"}}}},
        {"params",
         QJsonArray{
             QJsonObject{{"name", "on"}, {"kind", "bool"}, {"label", "On"}, {"default", true}},
             QJsonObject{
                 {"name", "tint"}, {"kind", "color"}, {"label", "Tint"}, {"default", "#ff000080"}},
             QJsonObject{{"name", "odd"}, {"kind", "color"}, {"label", "Odd"}, {"default", "nope"}},
             QJsonObject{{"name", "amount"}, {"kind", "float"}}}}};
    const QList<FormField> rows = filterForm(filterOf("tandra.filter.shader"), context);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).choices.size(), 3);
    EXPECT_EQ(rows.at(0).choices.last().label, "My own shader file…");
    EXPECT_EQ(rows.at(0).shown, "rounded_rect");
    EXPECT_EQ(rows.at(1).shown, true);
    EXPECT_EQ(rows.at(2).shown.toObject().value("v").toObject().value("r").toDouble(), 1.0);
    EXPECT_EQ(rows.at(2).shown.toObject().value("v").toObject().value("a").toDouble(), 1.0);
    EXPECT_EQ(rows.at(3).shown.toObject().value("v").toObject().value("b").toDouble(), 1.0);
    const QList<FormField> file =
        filterForm(filterOf("tandra.filter.shader", {{"shader", word("file")}}));
    EXPECT_EQ(file.size(), 2);
    EXPECT_EQ(file.at(0).shown, "file");
    EXPECT_EQ(file.at(1).key, "file");
}

TEST(FilterCaption, TheTypesThatExplainThemselves) {
    EXPECT_EQ(filterCaption("tandra.filter.limiter"),
              "Looks ahead by 5 ms to catch peaks between samples.");
    EXPECT_EQ(filterCaption("tandra.filter.noise_suppress"),
              "Removes steady background sound (fans, hum, room noise) and keeps your voice. "
              "Adds no delay.");
    EXPECT_FALSE(filterCaption("tandra.filter.freeze").isEmpty());
    EXPECT_FALSE(filterCaption("tandra.filter.bg_removal").isEmpty());
    EXPECT_FALSE(filterCaption("tandra.filter.ambient").isEmpty());
    EXPECT_TRUE(filterCaption("tandra.filter.gain").isEmpty());
}

}  // namespace
}  // namespace tandra
