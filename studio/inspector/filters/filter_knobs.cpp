#include "inspector/filters/filter_knobs.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace tandra {
namespace {

QString t(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QList<Knob> effectKnobs(const QString& kind) {
    QList<Knob> knobs{translatedKnob("amount", "Amount", 0, 100, 0.01, 1.0, percentText,
                                     "How strongly the effect shows over the original.")};
    if (kind == "pixelate") {
        knobs << translatedKnob("size", "Block size", 2, 96, 1.0, 16.0, numberText,
                                "Pixels per block.");
    } else if (kind == "posterize") {
        knobs << translatedKnob("size", "Levels", 2, 16, 1.0, 4.0, numberText,
                                "Shades per color. Fewer is bolder.");
    } else if (kind == "fisheye") {
        knobs << translatedKnob("size", "Bulge", 0, 100, 0.01, 0.6, percentText);
    } else if (kind == "shine") {
        knobs << translatedKnob("size", "Every", 3, 100, 0.1, 2.5, secondsText,
                                "How often the light crosses.");
    } else if (kind == "wave") {
        knobs << translatedKnob("size", "Strength", 0, 100, 0.01, 0.3, percentText);
    } else if (kind == "shake") {
        knobs << translatedKnob("size", "Reach", 1, 40, 1.0, 6.0, numberText,
                                "How far it jolts, in pixels.");
    } else if (kind == "pulse") {
        knobs << translatedKnob("size", "Every", 2, 100, 0.1, 1.6, secondsText,
                                "One breath in and out.");
    } else if (kind == "rainbow") {
        knobs << translatedKnob("size", "Cycle", 5, 600, 0.1, 6.0, secondsText,
                                "Once around the color wheel.");
    } else if (kind == "reveal") {
        knobs << translatedKnob("size", "Every", 3, 300, 0.1, 3.0, secondsText,
                                "Shown left to right, held, then again.");
    }
    return knobs;
}

QList<Knob> developKnobs(const QString& look) {
    if (look == "light_up") {
        return {
            translatedKnob(
                "duration", "Lights up in", 2, 600, 0.1, 3.0, secondsText,
                "How long from black to the full picture. 1.5 to 2.5 seconds feels like a "
                "light coming on."),
            translatedKnob("glow", "Glow", 0, 100, 0.01, 0.35, percentText,
                           "A soft glow around the bright parts that swells as it lights up and "
                           "settles away by the end. 0% lights it up plainly."),
            translatedKnob("delay", "Starts after", 0, 300, 0.1, 0.0, secondsText,
                           "How long it stays dark first.")};
    }
    return {translatedKnob("duration", "Develops in", 2, 600, 0.1, 3.0, secondsText,
                           "How long from blank to the picture. A real one takes minutes."),
            translatedKnob("warmth", "Warmth", 0, 100, 0.01, 0.5, percentText,
                           "How warm and rich the color is while it comes in."),
            translatedKnob("haze", "Starts blank", 0, 100, 0.01, 0.9, percentText,
                           "How milky it starts: 100% shows nothing at first."),
            translatedKnob(
                "delay", "Starts after", 0, 300, 0.1, 0.0, secondsText,
                "How long it stays blank first, such as while a Toss & land plays, so it lands "
                "and then develops.")};
}

QList<Knob> cropKnobs(const QString& variant) {
    if (variant == "absolute") {
        return {translatedKnob("left", "X", -4096, 8192, 1.0, 0.0, pixelsText),
                translatedKnob("top", "Y", -4096, 8192, 1.0, 0.0, pixelsText),
                translatedKnob("width", "Width", 1, 8192, 1.0, 1920.0, pixelsText),
                translatedKnob("height", "Height", 1, 8192, 1.0, 1080.0, pixelsText)};
    }
    const char* help = "Pixels cut from this side; below zero adds empty space.";
    return {translatedKnob("left", "Left", -4096, 8192, 1.0, 0.0, pixelsText, help),
            translatedKnob("top", "Top", -4096, 8192, 1.0, 0.0, pixelsText, help),
            translatedKnob("right", "Right", -4096, 8192, 1.0, 0.0, pixelsText, help),
            translatedKnob("bottom", "Bottom", -4096, 8192, 1.0, 0.0, pixelsText, help)};
}

QList<Knob> dynamicsKnobs(bool compressor) {
    QList<Knob> knobs{
        translatedKnob("ratio", "Ratio", 10, 1000, 0.1, compressor ? 4.0 : 2.0, ratioText),
        translatedKnob("threshold_db", "Threshold", -960, 0, 0.1, compressor ? -18.0 : -40.0,
                       decibelsText),
        translatedKnob("attack_ms", "Attack", 1, 1000, 1.0, compressor ? 6.0 : 10.0,
                       millisecondsText),
        translatedKnob("release_ms", "Release", 1, 10000, 1.0, compressor ? 60.0 : 50.0,
                       millisecondsText),
        translatedKnob("makeup_db", "Makeup gain", -600, 600, 0.1, 0.0, decibelsText)};
    if (compressor) {
        knobs << translatedKnob("knee_db", "Knee", 0, 300, 0.1, 6.0, decibelsText,
                                "Softens compression near the threshold.");
    }
    return knobs;
}

QList<Knob> parametricEqKnobs() {
    QList<Knob> knobs;
    for (int band = 1; band <= 5; ++band) {
        const QString prefix = QStringLiteral("band_%1_").arg(band);
        knobs << Knob{prefix + "frequency_hz",
                      t("Band %1 frequency").arg(band),
                      10,
                      23520,
                      1.0,
                      1000.0,
                      hertzText};
        knobs << Knob{prefix + "gain_db", t("Band %1 gain").arg(band), -300, 300, 0.1, 0.0,
                      decibelsText};
        knobs << Knob{prefix + "q",  t("Band %1 Q").arg(band), 10, 2000, 0.01, 0.70710677,
                      hundredthsText};
    }
    return knobs;
}

}  // namespace

Knob translatedKnob(const QString& key, const char* label, int min, int max, double scale,
                    double defaultValue, KnobText format, const char* help) {
    return Knob{key,
                t(label),
                min,
                max,
                scale,
                defaultValue,
                std::move(format),
                help != nullptr ? t(help) : QString()};
}

QList<Knob> knobsFor(const QString& typeId, const QString& variant) {
    if (typeId == "tandra.filter.effect") {
        return effectKnobs(variant);
    }
    if (typeId == "tandra.filter.shadow") {
        return {translatedKnob("distance", "Distance", 0, 400, 1.0, 10.0, numberText,
                               "How far the shadow falls from the picture, in its pixels."),
                translatedKnob("angle", "Direction", 0, 359, 1.0, 45.0, degreesText,
                               "Where the shadow falls: 0° right, 90° down, 180° left, 270° up."),
                translatedKnob("softness", "Softness", 0, 200, 1.0, 12.0, numberText),
                translatedKnob("opacity", "Opacity", 0, 100, 0.01, 0.6, percentText)};
    }
    if (typeId == "tandra.filter.glow") {
        return {translatedKnob("size", "Size", 0, 200, 1.0, 16.0, numberText,
                               "How far the glow reaches, in the picture's pixels."),
                translatedKnob("strength", "Strength", 0, 100, 0.01, 0.8, percentText)};
    }
    if (typeId == "tandra.filter.outline") {
        return {translatedKnob(
                    "width", "Width", 0, 96, 1.0, 4.0, pixelsText,
                    "How thick the outline is, in the picture's pixels, so it grows and shrinks "
                    "with the layer."),
                translatedKnob("opacity", "Opacity", 0, 100, 0.01, 1.0, percentText),
                translatedKnob("softness", "Softness", 0, 24, 1.0, 0.0, pixelsText,
                               "Feathers the outline's edge. 0 px is crisp.")};
    }
    if (typeId == "tandra.filter.mask") {
        return {translatedKnob("opacity", "Opacity", 0, 100, 0.01, 1.0, percentText)};
    }
    if (typeId == "tandra.filter.ambient") {
        return {translatedKnob(
                    "strength", "Strength", 0, 100, 0.01, 0.6, percentText,
                    "How much of the way to the followed color. 0% leaves the picture as it is."),
                translatedKnob("ease", "Ease", 1, 300, 0.1, 3.0, secondsText,
                               "How long it takes to drift to a new color. It never snaps."),
                translatedKnob(
                    "ceiling", "Brightness ceiling", 0, 100, 0.01, 0.15, percentText,
                    "Nothing in this layer gets lighter than this, whatever it follows (15% is a "
                    "dark gray), so it never takes the eye from the frames."),
                translatedKnob("saturation", "Saturation cap", 0, 100, 0.01, 0.6, percentText,
                               "The most colorful the tint may be.")};
    }
    if (typeId == "tandra.filter.develop") {
        return developKnobs(variant);
    }
    if (typeId == "tandra.filter.crop") {
        return cropKnobs(variant);
    }
    if (typeId == "tandra.filter.compressor" || typeId == "tandra.filter.expander") {
        return dynamicsKnobs(typeId == "tandra.filter.compressor");
    }
    if (typeId == "tandra.filter.limiter") {
        return {translatedKnob("threshold_db", "Ceiling", -600, 0, 0.1, -1.0, decibelsText),
                translatedKnob("release_ms", "Release", 1, 10000, 1.0, 60.0, millisecondsText)};
    }
    if (typeId == "tandra.filter.eq") {
        return {translatedKnob("low_db", "Low", -200, 200, 0.1, 0.0, decibelsText),
                translatedKnob("mid_db", "Mid", -200, 200, 0.1, 0.0, decibelsText),
                translatedKnob("high_db", "High", -200, 200, 0.1, 0.0, decibelsText)};
    }
    if (typeId == "tandra.filter.parametric_eq") {
        return parametricEqKnobs();
    }
    if (typeId == "tandra.filter.gain") {
        return {translatedKnob("db", "Gain", -300, 300, 0.1, 0.0, decibelsText,
                               "A fixed boost or cut, before the fader.")};
    }
    if (typeId == "tandra.filter.noise_gate") {
        return {
            translatedKnob("open_db", "Opens above", -960, 0, 0.1, -26.0, decibelsText,
                           "Sound louder than this opens the gate."),
            translatedKnob("close_db", "Closes below", -960, 0, 0.1, -32.0, decibelsText,
                           "Keep this lower than \"Opens above\" so quiet words don't flutter."),
            translatedKnob("attack_ms", "Attack", 0, 10000, 1.0, 25.0, millisecondsText,
                           "How fast it opens."),
            translatedKnob("hold_ms", "Hold", 0, 10000, 1.0, 200.0, millisecondsText,
                           "How long it stays open after you stop."),
            translatedKnob("release_ms", "Release", 0, 10000, 1.0, 150.0, millisecondsText,
                           "How fast it fades shut.")};
    }
    if (typeId == "tandra.filter.chroma_key") {
        return {
            translatedKnob("similarity", "Tolerance", 1, 1000, 0.001, 0.4, numberText,
                           "How far from the background color still counts as background. Higher "
                           "removes more."),
            translatedKnob("smoothness", "Edge softness", 1, 1000, 0.001, 0.08, numberText,
                           "How gradually the edge fades. Higher is softer."),
            translatedKnob("spill", "Spill cleanup", 1, 1000, 0.001, 0.1, numberText,
                           "Removes the background's color tint from edges and reflections."),
            translatedKnob("opacity", "Opacity", 0, 100, 0.01, 1.0, percentText)};
    }
    if (typeId == "tandra.filter.color_correction") {
        return {translatedKnob("brightness", "Brightness", -100, 100, 0.01, 0.0, hundredthsText),
                translatedKnob("contrast", "Contrast", -400, 400, 0.01, 0.0, hundredthsText),
                translatedKnob("saturation", "Saturation", -100, 500, 0.01, 0.0, hundredthsText,
                               "\u22121.00 is black and white."),
                translatedKnob("hue_shift", "Hue", -180, 180, 1.0, 0.0, degreesText),
                translatedKnob("gamma", "Gamma", -300, 300, 0.01, 0.0, hundredthsText),
                translatedKnob("opacity", "Opacity", 0, 100, 0.01, 1.0, percentText)};
    }
    return {};
}

int knobPosition(const Knob& knob, double value) {
    const double position = knob.scale != 0 ? value / knob.scale : 0;
    if (!std::isfinite(position)) {
        return knob.min;
    }
    const double rounded = std::round(std::clamp(position, -1e9, 1e9));
    return std::clamp(static_cast<int>(rounded), knob.min, knob.max);
}

}  // namespace tandra
