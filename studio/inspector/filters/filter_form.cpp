#include "inspector/filters/filter_form.h"

#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>

#include "inspector/filters/filter_effect_kinds.h"
#include "inspector/filters/filter_values.h"
#include "inspector/filters/parity_knobs.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::FiltersSection", text);
}

using Options = QList<std::pair<QString, const char*>>;

FormField choice(const QJsonObject& filter, const QString& label, const QString& key,
                 const Options& options, const QString& fallback, const QString& tooltip = {}) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Choice;
    field.label = label;
    field.typedKind = QStringLiteral("enum");
    for (const auto& [value, text] : options) {
        field.choices << FormChoice{tr(text), value};
    }
    const QString stored = propString(filter, key, fallback);
    field.shown = field.choices.isEmpty() ? QJsonValue(stored) : field.choices.first().data;
    for (const FormChoice& option : field.choices) {
        if (option.data.toString() == stored) {
            field.shown = option.data;
        }
    }
    field.undoLabel = label;
    field.tooltip = tooltip;
    return field;
}

FormField check(const QJsonObject& filter, const QString& label, const QString& key,
                bool fallback = false, const QString& tooltip = {}) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Toggle;
    field.label = label;
    field.typedKind = QStringLiteral("bool");
    field.shown = propBool(filter, key, fallback);
    field.undoLabel = label;
    field.tooltip = tooltip;
    return field;
}

FormField colour(const QJsonObject& filter, const QString& label, const QString& key,
                 const QColor& fallback, const QString& tooltip = {}) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Color;
    field.label = label;
    field.typedKind = QStringLiteral("color");
    field.shown = typedColor(propColor(filter, key, fallback));
    field.undoLabel = label;
    field.continuous = true;
    field.tooltip = tooltip.isEmpty() ? tr("Choose the color") : tooltip;
    return field;
}

FormField number(const QJsonObject& filter, const QString& label, const QString& key,
                 double minimum, double maximum, double fallback, int decimals,
                 const QString& suffix, bool continuous, const QString& tooltip) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Number;
    field.label = label;
    field.typedKind = QStringLiteral("float");
    field.minimum = minimum;
    field.maximum = maximum;
    field.decimals = decimals;
    field.suffix = suffix;
    field.shown = propNumber(filter.value("props").toObject(), key, fallback);
    field.undoLabel = label;
    field.continuous = continuous;
    field.tooltip = tooltip;
    return field;
}

QColor rgbF(double r, double g, double b) {
    QColor colour;
    colour.setRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
    return colour;
}

QList<FormField> chromaKeyRows(const QJsonObject& filter) {
    QList<FormField> rows{choice(filter, tr("Background"), "key",
                                 {{"auto", "Auto-detect"},
                                  {"green", "Green"},
                                  {"blue", "Blue"},
                                  {"magenta", "Magenta"},
                                  {"custom", "Pick a color…"}},
                                 "green")};
    rows.first().undoLabel = tr("Background color");
    if (propString(filter, "key", "green") == "custom") {
        rows << colour(filter, tr("Color"), "key_color", QColor(0, 255, 0),
                       tr("Choose the background color"));
    }
    return rows;
}

QList<FormField> blurRows(const QJsonObject& filter) {
    FormField edges =
        choice(filter, tr("Edges"), "edges", {{"extend", "Extend"}, {"fade", "Fade out"}}, "extend",
               tr("Extend keeps the picture solid to its edges (cameras, "
                  "backgrounds); Fade out softens the edges too (text, cut-outs)."));
    edges.undoLabel = tr("Blur edges");
    QList<FormField> rows{
        edges,
        choice(filter, tr("Kind"), "kind", {{"gaussian", "Gaussian (soft)"}, {"box", "Box (even)"}},
               "gaussian",
               tr("Gaussian fades smoothly; box weighs everything in reach the same, like "
                  "StreamFX's box blur.")),
        choice(filter, tr("Direction"), "direction",
               {{"all", "All around"},
                {"line", "Along a line (motion)"},
                {"spin", "Spin around a point"},
                {"zoom", "Zoom out from a point"}},
               "all"),
        check(filter, tr("Only blur a box of it"), "region", false,
              tr("Blur one part, like a chat or a name on a clip; the box is set in from each "
                 "edge."))};
    if (propBool(filter, "region")) {
        rows << check(filter, tr("Blur everything but the box"), "invert");
    }
    return rows;
}

QList<FormField> backgroundRemovalRows(const QJsonObject& filter) {
    QList<FormField> rows{choice(filter, tr("Behind you"), "background",
                                 {{"transparent", "Nothing (see-through)"},
                                  {"blur", "The background, blurred"},
                                  {"color", "A color"}},
                                 "transparent")};
    if (propString(filter, "background", "transparent") == "color") {
        rows << colour(filter, tr("Color"), "color", QColor(0, 176, 64));
    }
    rows << choice(filter, tr("Edges"), "edges", {{"detailed", "Detailed"}, {"fast", "Fast"}},
                   "detailed",
                   tr("Detailed follows your own edges (hair, shoulders) closely; Fast draws a "
                      "smooth outline."))
         << choice(filter, tr("Quality"), "quality", {{"standard", "Standard"}, {"high", "High"}},
                   "standard",
                   tr("High uses a larger network that finds your outline more closely (arms, "
                      "hands, someone further from the camera); it costs your graphics card a "
                      "few times more."));
    return rows;
}

QList<FormField> colorGradeRows(const QJsonObject& filter) {
    return {
        choice(filter, tr("Tint by"), "tint_detection",
               {{"luma", "Brightness (luma)"}, {"hsv", "Value (HSV)"}, {"hsl", "Lightness (HSL)"}},
               "luma", tr("How a pixel counts as a shadow, a midtone or a highlight")),
        choice(filter, tr("Tint curve"), "tint_mode",
               {{"linear", "Even"},
                {"exp", "Exponential"},
                {"exp2", "Exponential, squared"},
                {"log", "Logarithmic"},
                {"log10", "Logarithmic (base 10)"}},
               "linear")};
}

QList<FormField> shaderRows(const QJsonObject& filter, const QJsonObject& info) {
    FormField shader;
    shader.key = QStringLiteral("shader");
    shader.kind = FormField::Kind::Choice;
    shader.label = tr("Shader");
    shader.typedKind = QStringLiteral("enum");
    // The picked shader's name fills it.
    shader.undoLabel = tr("Shader: %1");
    for (const QJsonValue& value : info.value("builtins").toArray()) {
        const QJsonObject builtin = value.toObject();
        shader.choices << FormChoice{builtin.value("name").toString(),
                                     builtin.value("id"),
                                     {},
                                     builtin.value("about").toString()};
    }
    shader.choices << FormChoice{tr("My own shader file…"), QStringLiteral("file")};
    const QString stored = propString(filter, "shader", QStringLiteral("rounded_rect"));
    shader.shown = shader.choices.first().data;
    for (const FormChoice& option : shader.choices) {
        if (option.data.toString() == stored) {
            shader.shown = option.data;
        }
    }
    QList<FormField> rows{shader};
    if (stored == "file") {
        FormField file;
        file.key = QStringLiteral("file");
        file.kind = FormField::Kind::File;
        file.label = tr("File");
        file.typedKind = QStringLiteral("path");
        file.shown = storedText(propValues(filter), "file");
        file.undoLabel = tr("Shader file");
        file.dialogTitle = tr("Shader file");
        file.fileFilter = tr("WGSL shaders (*.wgsl);;All files (*)");
        file.revealIcon = true;
        rows << file;
    }
    for (const QJsonValue& value : info.value("params").toArray()) {
        const QJsonObject param = value.toObject();
        const QString name = param.value("name").toString();
        const QString kind = param.value("kind").toString();
        const QString label = param.value("label").toString();
        if (kind == "bool") {
            FormField toggle = check(filter, label, name, param.value("default").toBool(false),
                                     param.value("description").toString());
            rows << toggle;
        } else if (kind == "color") {
            QColor fallback(param.value("default").toString().left(7));
            if (!fallback.isValid()) {
                fallback = Qt::white;
            }
            rows << colour(filter, label, name, fallback);
        }
    }
    return rows;
}

QList<FormField> effectRows(const QJsonObject& filter) {
    FormField effect;
    effect.key = QStringLiteral("effect");
    effect.kind = FormField::Kind::Choice;
    effect.label = tr("Effect");
    effect.typedKind = QStringLiteral("enum");
    // The picked kind's name fills it.
    effect.undoLabel = tr("Effect: %1");
    for (const QString& kind : filterEffectKinds()) {
        effect.choices << FormChoice{filterEffectName(kind), kind};
    }
    const QString kind = filterVariant(filter);
    effect.shown = filterEffectKinds().contains(kind) ? kind : filterEffectKinds().first();
    QList<FormField> rows{effect};
    struct Slot {
        const char* label;
        const char* key;
        QColor fallback;
    };
    QList<Slot> colourSlots;
    if (kind == "duotone") {
        colourSlots = {{"Shadows", "color", rgbF(0.13, 0.05, 0.35)},
                       {"Highlights", "color2", rgbF(1, 0.45, 0.75)}};
    } else if (kind == "tint") {
        colourSlots = {{"Color", "color", rgbF(0.62, 0.2, 1)}};
    } else if (kind == "shine") {
        colourSlots = {{"Light", "color", rgbF(1, 0.95, 0.82)}};
    } else if (kind == "hologram") {
        colourSlots = {{"Light", "color", rgbF(0.35, 0.95, 1)}};
    }
    for (const Slot& slot : colourSlots) {
        const QString label = tr(slot.label);
        rows << colour(filter, label, slot.key, slot.fallback,
                       tr("Choose the %1 color").arg(label.toLower()));
    }
    return rows;
}

QList<FormField> shadowOrGlowRows(const QJsonObject& filter, bool glow) {
    const QColor fallback = glow ? rgbF(1, 0.92, 0.7) : QColor(Qt::black);
    QList<FormField> rows{colour(filter, tr("Color"), "color", fallback)};
    if (glow) {
        rows << choice(filter, tr("Placement"), "placement",
                       {{"outer", "Outer (around it)"}, {"inner", "Inner (in from the edge)"}},
                       "outer",
                       tr("Outer: the glow spreads around the picture, behind it. Inner: it "
                          "glows in from the edge, over the picture, kept to its shape."));
    } else {
        rows << choice(filter, tr("Placement"), "placement",
                       {{"outer", "Outer (behind)"}, {"inner", "Inner (inside the edge)"}}, "outer",
                       tr("Outer: the shadow falls behind the picture, past its edges. Inner: "
                          "the edge casts it into the shape, over the picture, as if the picture "
                          "were cut into the canvas."));
    }
    return rows;
}

QList<FormField> outlineRows(const QJsonObject& filter) {
    return {choice(filter, tr("Position"), "mode",
                   {{"outer", "Outer (around the shape)"},
                    {"inner", "Inner (inside the edge)"},
                    {"both", "Centered on the edge"}},
                   "outer",
                   tr("Follows the picture's see-through edges: text, a cut-out, a PNG. Outer "
                      "goes around the shape, inner inside its edge, centered half each way.")),
            colour(filter, tr("Color"), "color", Qt::white)};
}

QList<FormField> neonRows(const QJsonObject& filter) {
    QList<FormField> rows{choice(
        filter, tr("Color"), "color_from",
        {{"layer", "The layer's own"}, {"color", "A color"}, {"gradient", "A gradient"}}, "layer",
        tr("The layer's own colors (a green title glows green), one color, or a gradient across "
           "it."))};
    const QString from = propString(filter, "color_from", QStringLiteral("layer"));
    if (from != "layer") {
        rows << colour(filter, from == "gradient" ? tr("From") : tr("Tube color"), "color",
                       QColor(57, 255, 106));
    }
    if (from == "gradient") {
        rows << colour(filter, tr("To"), "color2", QColor(61, 231, 255));
    }
    rows << choice(filter, tr("Tube from"), "tube",
                   {{"filled", "The filled shape"}, {"outline", "The outline"}}, "filled",
                   tr("The filled shape: each stroke of script text, or the whole shape, is a "
                      "tube. The outline: a tube along its edge alone."))
         << check(filter, tr("Flicker on"), "flicker_on", false,
                  tr("When it comes on air it flickers on, like neon striking, then holds "
                     "steady."))
         << choice(filter, tr("Idle flicker"), "idle_flicker",
                   {{"off", "Off"},
                    {"rare", "Rare"},
                    {"occasional", "Occasional"},
                    {"lively", "Lively"}},
                   "off",
                   tr("Now and then the steady tube dims or sputters for a moment, like real "
                      "neon. Never off, never more than once a second."));
    return rows;
}

QList<FormField> ambientRows(const QJsonObject& filter) {
    return {choice(filter, tr("Color from"), "pick",
                   {{"vivid", "Its most colorful parts"}, {"average", "All of it alike"}}, "vivid",
                   tr("Its most colorful parts: a red car on gray tarmac makes red. All of it "
                      "alike: the picture's plain average.")),
            choice(filter, tr("Spread"), "spread",
                   {{"average", "One color, all of it"}, {"by_position", "By position"}}, "average",
                   tr("One color, all of it: what it follows is averaged into one tint. By "
                      "position: each one tints the part of this layer nearest where it is on "
                      "the canvas, so a split screen's left game colors the left and the right "
                      "game the right, meeting in the middle. A border borrowing it takes the "
                      "color where it sits."))};
}

QList<FormField> developRows(const QJsonObject& filter) {
    FormField look =
        choice(filter, tr("Look"), "look",
               {{"instant", "Instant film"}, {"light_up", "Light up from black"}}, "instant");
    look.choices[0].tooltip =
        tr("Milky at first, then the tones, then the color, like a Polaroid.");
    look.choices[1].tooltip =
        tr("Dark at first, then lit up evenly as if a light behind it came "
           "on, with a soft glow on the way.");
    const bool lightUp = propString(filter, "look", QStringLiteral("instant")) == "light_up";
    FormField trigger =
        choice(filter, lightUp ? tr("Lights up when") : tr("Develops when"), "trigger",
               {{"on_air", "It comes on air"},
                {"shown", "It's shown anywhere"},
                {"replay", "Only when replayed"}},
               "on_air");
    trigger.choices[1].tooltip = tr("In the Studio-mode preview too");
    trigger.choices[2].tooltip =
        tr("Develops only when an automation's \"Replay a filter\" step plays it; until then it "
           "shows the finished picture. A \"Rewind a filter\" step holds it blank until the "
           "replay. Those steps work with the other choices too.");
    trigger.undoLabel = tr("Develops when");
    return {look, trigger};
}

QList<FormField> scrollRows(const QJsonObject& filter) {
    const auto speed = [&](const QString& key, const QString& label, const QString& tip) {
        return number(filter, label, key, -500, 500, 0, 2, QStringLiteral(" px/s"), true, tip);
    };
    const auto pixels = [&](const QString& key, const QString& label, const QString& tip) {
        return number(filter, label, key, 1, 8192, 100, 0, QStringLiteral(" px"), false, tip);
    };
    QList<FormField> rows{
        speed("speed_x", tr("Horizontal speed"),
              tr("How fast the picture moves across, in its own pixels per second: above 0 to "
                 "the left, below 0 to the right.")),
        speed("speed_y", tr("Vertical speed"),
              tr("How fast the picture moves up and down, in its own pixels per second: above 0 "
                 "up, below 0 down.")),
        check(filter, tr("Limit width"), "limit_cx", false,
              tr("Make the layer this many pixels wide instead of the picture's width, showing "
                 "that much of it at 1:1."))};
    if (propBool(filter, "limit_cx")) {
        rows << pixels("cx", tr("Width"), tr("The layer's width, in pixels."));
    }
    rows << check(filter, tr("Limit height"), "limit_cy", false,
                  tr("Make the layer this many pixels high instead of the picture's height, "
                     "showing that much of it at 1:1."));
    if (propBool(filter, "limit_cy")) {
        rows << pixels("cy", tr("Height"), tr("The layer's height, in pixels."));
    }
    rows << check(filter, tr("Loop"), "loop", true,
                  tr("Wrap around seamlessly, for a tiling background. Off, the picture slides "
                     "away once each time it comes on, leaving it see-through."));
    return rows;
}

QList<FormField> maskRows(const QJsonObject& filter) {
    FormField picture;
    picture.key = QStringLiteral("file");
    picture.kind = FormField::Kind::File;
    picture.label = tr("Picture");
    picture.typedKind = QStringLiteral("path");
    picture.shown = storedText(propValues(filter), "file");
    picture.undoLabel = tr("Mask picture");
    picture.dialogTitle = tr("Mask picture");
    picture.fileFilter = tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)");
    picture.revealIcon = true;
    FormField kind = choice(filter, tr("Kind"), "kind",
                            {{"alpha", "Cut by its transparency"},
                             {"color", "Cut by its brightness"},
                             {"multiply", "Multiply"},
                             {"add", "Add"},
                             {"subtract", "Subtract"}},
                            "color");
    kind.undoLabel = tr("Mask kind");
    return {picture, kind};
}

QList<FormField> parametricEqRows(const QJsonObject& filter) {
    QList<FormField> rows;
    for (int band = 1; band <= 5; ++band) {
        const QString prefix = QStringLiteral("band_%1_").arg(band);
        FormField on = check(filter, tr("Band %1").arg(band), prefix + "enabled");
        on.undoLabel = tr("EQ band");
        rows << on
             << choice(filter, tr("Band %1 type").arg(band), prefix + "kind",
                       {{"peak", "Peak"},
                        {"low_shelf", "Low shelf"},
                        {"high_shelf", "High shelf"},
                        {"low_cut", "Low cut"},
                        {"high_cut", "High cut"}},
                       "peak");
    }
    return rows;
}

FormField sidechainRow(const QJsonObject& filter, const FilterFormContext& context) {
    FormField field;
    field.key = QStringLiteral("sidechain");
    field.kind = FormField::Kind::Choice;
    field.label = tr("Sidechain");
    field.typedKind = QStringLiteral("node_ref");
    field.undoLabel = tr("Compressor sidechain");
    field.choices << FormChoice{tr("This source"), QString()};
    // The sources object's keys come in ascending id order.
    for (auto it = context.sources.begin(); it != context.sources.end(); ++it) {
        const QJsonObject source = it.value().toObject();
        if (it.key() == context.ownerId || !source.value("audio").isObject()) {
            continue;
        }
        field.choices << FormChoice{source.value("name").toString(), it.key()};
    }
    const QString current = storedText(propValues(filter), "sidechain");
    bool listed = current.isEmpty();
    for (const FormChoice& option : field.choices) {
        listed = listed || option.data.toString() == current;
    }
    if (!listed) {
        field.choices << FormChoice{tr("Missing source"), current};
    }
    field.shown = current;
    return field;
}

}  // namespace

QString filterCaption(const QString& typeId) {
    if (typeId == "tandra.filter.bg_removal") {
        return tr(
            "Finds you in the picture on your graphics card (any brand) and removes what's "
            "behind you. No green screen needed.");
    }
    if (typeId == "tandra.filter.ambient") {
        return tr(
            "Takes on the color of what it follows, the way a wall takes on a TV's light, "
            "and never gets brighter than its ceiling. With nothing to follow (no picture, "
            "or black), it rests on its own picture.");
    }
    if (typeId == "tandra.filter.freeze") {
        return tr(
            "When it's on, the picture holds still as it was the moment it was turned on. "
            "Filters below it still apply.");
    }
    if (typeId == "tandra.filter.limiter") {
        return tr("Looks ahead by 5 ms to catch peaks between samples.");
    }
    if (typeId == "tandra.filter.noise_suppress") {
        return tr(
            "Removes steady background sound (fans, hum, room noise) and keeps your voice. "
            "Adds no delay.");
    }
    return {};
}

QList<FormField> filterForm(const QJsonObject& filter, const FilterFormContext& context) {
    const QString type = filter.value("type_id").toString();
    if (type == "tandra.filter.chroma_key") {
        return chromaKeyRows(filter);
    }
    if (type == "tandra.filter.blur") {
        return blurRows(filter);
    }
    if (type == "tandra.filter.bg_removal") {
        return backgroundRemovalRows(filter);
    }
    if (type == "tandra.filter.color_grade") {
        return colorGradeRows(filter);
    }
    if (type == "tandra.filter.shader") {
        return shaderRows(filter, context.shader);
    }
    if (type == "tandra.filter.effect") {
        return effectRows(filter);
    }
    if (type == "tandra.filter.shadow" || type == "tandra.filter.glow") {
        return shadowOrGlowRows(filter, type == "tandra.filter.glow");
    }
    if (type == "tandra.filter.outline") {
        return outlineRows(filter);
    }
    if (type == "tandra.filter.neon") {
        return neonRows(filter);
    }
    if (type == "tandra.filter.ambient") {
        return ambientRows(filter);
    }
    if (type == "tandra.filter.develop") {
        return developRows(filter);
    }
    if (type == "tandra.filter.scroll") {
        return scrollRows(filter);
    }
    if (type == "tandra.filter.mask") {
        return maskRows(filter);
    }
    if (type == "tandra.filter.parametric_eq") {
        return parametricEqRows(filter);
    }
    if (type == "tandra.filter.expander") {
        return {choice(filter, tr("Detection"), "detection", {{"rms", "RMS"}, {"peak", "Peak"}},
                       "rms")};
    }
    if (type == "tandra.filter.compressor") {
        return {sidechainRow(filter, context)};
    }
    return {};
}

QString filterVariant(const QJsonObject& filter) {
    const QString type = filter.value("type_id").toString();
    if (type == "tandra.filter.effect") {
        if (!propValues(filter).contains("effect")) {
            return QStringLiteral("bw");
        }
        return propValues(filter).value("effect").toObject().value("v").toString();
    }
    if (type == "tandra.filter.develop") {
        return propString(filter, "look", QStringLiteral("instant"));
    }
    if (type == "tandra.filter.crop" && propBool(filter, "absolute")) {
        return QStringLiteral("absolute");
    }
    return {};
}

QList<Knob> filterKnobs(const QJsonObject& filter, const QString& choice,
                        const QJsonObject& shader) {
    const QString type = filter.value("type_id").toString();
    if (type.startsWith("plugin.")) {
        return {};
    }
    QList<Knob> knobs = hasParityKnobs(type) ? parityKnobs(filter, choice, shader)
                                             : knobsFor(type, filterVariant(filter));
    if (type == "tandra.filter.ambient" &&
        propString(filter, "spread", QStringLiteral("average")) == "by_position") {
        knobs << Knob{QStringLiteral("blend"),
                      tr("Blend width"),
                      0,
                      100,
                      0.01,
                      0.25,
                      percentText,
                      tr("How wide the zone where two sides' colors meet, as a share of the "
                         "canvas's width. 0% is a hard edge down the middle.")};
    }
    return knobs;
}

}  // namespace tandra
