#include "inspector/filters/parity_knobs.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

#include "inspector/filters/filter_values.h"

namespace tandra {
namespace {

QList<Knob> blurKnobs(const QJsonObject& filter) {
    const QString direction = propString(filter, "direction", QStringLiteral("all"));
    QList<Knob> knobs;
    if (direction != "spin") {
        knobs << translatedKnob(
            "radius", direction == "all" ? "Radius" : "Length", 0, 400, 1.0, 12.0, numberText,
            "How far the softness reaches, in the picture's pixels. Wide blurs cost "
            "about what narrow ones do.");
    }
    if (direction == "line") {
        knobs << translatedKnob("angle", "Angle", -180, 180, 1.0, 0.0, degreesText,
                                "0° smears across, 90° up and down.");
    }
    if (direction == "spin") {
        knobs << translatedKnob("spin", "Turn", 0, 180, 1.0, 5.0, degreesText,
                                "How far it turns each way around the center.");
    }
    if (direction == "spin" || direction == "zoom") {
        knobs << translatedKnob("center_x", "Center across", 0, 100, 0.01, 0.5, percentText);
        knobs << translatedKnob("center_y", "Center down", 0, 100, 0.01, 0.5, percentText);
    }
    if (propBool(filter, "region")) {
        const char* edge = "How far in from this edge the blurred box starts.";
        knobs << translatedKnob("region_left", "From left", 0, 100, 0.01, 0.0, percentText, edge)
              << translatedKnob("region_top", "From top", 0, 100, 0.01, 0.0, percentText, edge)
              << translatedKnob("region_right", "From right", 0, 100, 0.01, 0.0, percentText, edge)
              << translatedKnob("region_bottom", "From bottom", 0, 100, 0.01, 0.0, percentText,
                                edge)
              << translatedKnob("feather", "Feather", 0, 50, 0.01, 0.0, percentText,
                                "How softly the box's edge blends.")
              << translatedKnob("feather_shift", "Feather shift", -100, 100, 0.01, 0.0, percentText,
                                "Moves the soft edge out (above 0) or in.");
    }
    return knobs;
}

QList<Knob> backgroundRemovalKnobs(const QJsonObject& filter) {
    QList<Knob> knobs{
        translatedKnob("threshold", "Threshold", 0, 100, 0.01, 0.5, percentText,
                       "How sure Studio must be that a pixel is you. Higher removes more."),
        translatedKnob("softness", "Edge softness", 1, 100, 0.01, 0.1, percentText,
                       "How gradually your edge fades into what's behind."),
        translatedKnob(
            "interval", "Every", 1, 30, 1.0, 1.0, framesText,
            "How often Studio finds you again: every frame follows you best; every few frames "
            "costs less and keeps the last outline in between.")};
    if (propString(filter, "background", QStringLiteral("transparent")) == "blur") {
        knobs << translatedKnob("blur_radius", "Blur", 0, 400, 1.0, 24.0, numberText,
                                "How blurred the background is, in the picture's pixels.");
    }
    return knobs;
}

QList<Knob> colorGradeKnobs(const QJsonObject& filter, const QString& channel) {
    QList<Knob> knobs{
        translatedKnob("lift" + channel, "Lift", -1000, 100, 0.01, 0.0, hundredthsText,
                       "Raises the darkest parts (1.00 makes them white)."),
        translatedKnob("gamma" + channel, "Gamma", -1000, 1000, 0.01, 0.0, hundredthsText,
                       "Brightens (above 0) or darkens the middle tones."),
        translatedKnob("gain" + channel, "Gain", -1000, 1000, 0.01, 1.0, hundredthsText,
                       "Multiplies every value; 1.00 leaves it."),
        translatedKnob("offset" + channel, "Offset", -1000, 1000, 0.01, 0.0, hundredthsText,
                       "Adds to every value.")};
    const QString mode = propString(filter, "tint_mode", QStringLiteral("linear"));
    if (mode == "exp" || mode == "exp2") {
        knobs << translatedKnob("tint_exponent", "Tint strength", 0, 1000, 0.01, 1.5,
                                hundredthsText);
    }
    knobs << translatedKnob("hue", "Hue", -180, 180, 1.0, 0.0, degreesText)
          << translatedKnob("saturation", "Saturation", 0, 1000, 0.01, 1.0, hundredthsText,
                            "0.00 is black and white; 1.00 leaves it.")
          << translatedKnob("lightness", "Lightness", 0, 1000, 0.01, 1.0, hundredthsText)
          << translatedKnob("contrast", "Contrast", 0, 1000, 0.01, 1.0, hundredthsText);
    return knobs;
}

int roundedPosition(double value) {
    return static_cast<int>(std::round(std::clamp(value, -2e9, 2e9)));
}

QList<Knob> shaderKnobs(const QJsonObject& shader) {
    QList<Knob> knobs;
    for (const QJsonValue& value : shader.value("params").toArray()) {
        const QJsonObject param = value.toObject();
        const QString kind = param.value("kind").toString();
        if (kind != "float" && kind != "int") {
            continue;
        }
        const double lo = param.value("min").toDouble(0);
        const double hi = param.value("max").toDouble(0);
        const double step = kind == "int" ? 1.0 : std::max((hi - lo) / 1000.0, 0.000001);
        const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : step >= 0.01 ? 2 : 3;
        knobs << Knob{param.value("name").toString(),
                      param.value("label").toString(),
                      roundedPosition(lo / step),
                      roundedPosition(hi / step),
                      step,
                      param.value("default").toDouble(0),
                      unitText(step, param.value("unit").toString(), decimals),
                      param.value("description").toString()};
    }
    return knobs;
}

QList<Knob> neonKnobs(const QJsonObject& filter) {
    QList<Knob> knobs{
        translatedKnob("width", "Tube width", 1, 96, 1.0, 12.0, pixelsText,
                       "How wide the tube is, in the picture's pixels. Filled: its white-hot "
                       "core is half of this in from the edge. Outline: the tube along the "
                       "edge is this wide.")};
    if (propString(filter, "tube", QStringLiteral("filled")) == "outline") {
        knobs << translatedKnob(
            "thickness", "Tube thickness", 15, 120, 0.1, 3.0, tenthPixelsText,
            "How thick the glass tubing along the edge is. Real neon is thin; the "
            "width is how far its light reaches.");
    }
    knobs << translatedKnob("core", "Core brightness", 0, 100, 0.01, 0.7, percentText,
                            "How white-hot the middle of the tube is; its edges keep the color.")
          << translatedKnob("glow", "Glow", 0, 200, 1.0, 16.0, pixelsText,
                            "How far the light around it reaches, in the picture's pixels.")
          << translatedKnob("strength", "Glow strength", 0, 100, 0.01, 0.8, percentText);
    if (propString(filter, "color_from", QStringLiteral("layer")) == "gradient") {
        knobs << translatedKnob("angle", "Gradient direction", 0, 359, 1.0, 0.0, degreesText,
                                "0° runs left to right, 90° top to bottom.");
    }
    return knobs;
}

}  // namespace

bool hasParityKnobs(const QString& typeId) {
    return typeId == "tandra.filter.blur" || typeId == "tandra.filter.bg_removal" ||
           typeId == "tandra.filter.color_grade" || typeId == "tandra.filter.shader" ||
           typeId == "tandra.filter.neon";
}

QList<Knob> parityKnobs(const QJsonObject& filter, const QString& channel,
                        const QJsonObject& shader) {
    const QString type = filter.value("type_id").toString();
    if (type == "tandra.filter.blur") {
        return blurKnobs(filter);
    }
    if (type == "tandra.filter.bg_removal") {
        return backgroundRemovalKnobs(filter);
    }
    if (type == "tandra.filter.color_grade") {
        return colorGradeKnobs(filter, channel);
    }
    if (type == "tandra.filter.shader") {
        return shaderKnobs(shader);
    }
    if (type == "tandra.filter.neon") {
        return neonKnobs(filter);
    }
    return {};
}

}  // namespace tandra
