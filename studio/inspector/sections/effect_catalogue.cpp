#include "inspector/sections/effect_catalogue.h"

#include <QCoreApplication>
#include <QHash>

#include <utility>

namespace tandra {

namespace {

const std::pair<const char*, const char*> kEffects[] = {
    {"bw", QT_TRANSLATE_NOOP("tandra::EffectsSection", "B&W")},
    {"sepia", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Sepia")},
    {"duotone", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Duotone")},
    {"tint", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Tint")},
    {"invert", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Invert")},
    {"thermal", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Thermal")},
    {"posterize", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Poster")},
    {"pixelate", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Pixelate")},
    {"fisheye", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Fisheye")},
    {"vhs", QT_TRANSLATE_NOOP("tandra::EffectsSection", "VHS")},
    {"hologram", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Hologram")},
    {"ghost", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Ghost")},
    {"glitch", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Glitch")},
    {"vignette", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Vignette")},
    {"anaglyph", QT_TRANSLATE_NOOP("tandra::EffectsSection", "3D")},
    {"sketch", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Sketch")},
    {"shine", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Shine")},
    {"wave", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Wave")},
    {"shake", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Shake")},
    {"flicker", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Flicker")},
    {"pulse", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Pulse")},
    {"rainbow", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Rainbow")},
    {"reveal", QT_TRANSLATE_NOOP("tandra::EffectsSection", "Reveal")},
};

}  // namespace

const QStringList& effectKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const auto& [key, label] : kEffects) {
            list.append(QString::fromLatin1(key));
        }
        return list;
    }();
    return keys;
}

QString effectLabel(const QString& key) {
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> table;
        table.reserve(static_cast<qsizetype>(std::size(kEffects)));
        for (const auto& [effect, label] : kEffects) {
            table.insert(QString::fromLatin1(effect),
                         QCoreApplication::translate("tandra::EffectsSection", label));
        }
        return table;
    }();
    return labels.value(key, key);
}

}  // namespace tandra
