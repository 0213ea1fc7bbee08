#include "inspector/filters/filter_effect_kinds.h"

#include <QCoreApplication>
#include <QHash>

namespace tandra {

const QStringList& filterEffectKinds() {
    static const QStringList kinds{
        "bw",      "sepia", "duotone",  "tint",    "invert", "thermal",  "posterize", "pixelate",
        "fisheye", "vhs",   "hologram", "ghost",   "glitch", "vignette", "anaglyph",  "sketch",
        "shine",   "wave",  "shake",    "flicker", "pulse",  "rainbow",  "reveal"};
    return kinds;
}

QString filterEffectName(const QString& kind) {
    static const QHash<QString, const char*> names{
        {"bw", "B&W"},           {"sepia", "Sepia"},       {"duotone", "Duotone"},
        {"tint", "Tint"},        {"invert", "Invert"},     {"thermal", "Thermal"},
        {"posterize", "Poster"}, {"pixelate", "Pixelate"}, {"fisheye", "Fisheye"},
        {"vhs", "VHS"},          {"hologram", "Hologram"}, {"ghost", "Ghost"},
        {"glitch", "Glitch"},    {"vignette", "Vignette"}, {"anaglyph", "3D"},
        {"sketch", "Sketch"},    {"shine", "Shine"},       {"wave", "Wave"},
        {"shake", "Shake"},      {"flicker", "Flicker"},   {"pulse", "Pulse"},
        {"rainbow", "Rainbow"},  {"reveal", "Reveal"}};
    const auto found = names.constFind(kind);
    return found == names.constEnd()
               ? kind
               : QCoreApplication::translate("tandra::EffectsSection", found.value());
}

}  // namespace tandra
