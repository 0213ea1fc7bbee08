#include "core/transition_labels.h"

#include <QCoreApplication>
#include <QHash>

namespace tandra {
namespace {

QString label(const char* text) {
    return QCoreApplication::translate("tandra::CoreClient", text);
}

const QHash<QString, const char*>& effectLabels() {
    static const QHash<QString, const char*> labels{
        {"zoom_in", QT_TRANSLATE_NOOP("tandra::CoreClient", "Zoom in")},
        {"zoom_out", QT_TRANSLATE_NOOP("tandra::CoreClient", "Zoom out")},
        {"blur", QT_TRANSLATE_NOOP("tandra::CoreClient", "Blur")},
        {"spin_blur", QT_TRANSLATE_NOOP("tandra::CoreClient", "Spin blur")},
        {"pixelate", QT_TRANSLATE_NOOP("tandra::CoreClient", "Pixelate")},
        {"swirl", QT_TRANSLATE_NOOP("tandra::CoreClient", "Swirl")},
        {"ripple", QT_TRANSLATE_NOOP("tandra::CoreClient", "Ripple")},
        {"glitch", QT_TRANSLATE_NOOP("tandra::CoreClient", "Glitch")},
        {"dissolve", QT_TRANSLATE_NOOP("tandra::CoreClient", "Dissolve")},
        {"directional_wipe", QT_TRANSLATE_NOOP("tandra::CoreClient", "Directional wipe")},
        {"clock_wipe", QT_TRANSLATE_NOOP("tandra::CoreClient", "Clock wipe")},
        {"iris", QT_TRANSLATE_NOOP("tandra::CoreClient", "Iris")},
        {"barn_doors", QT_TRANSLATE_NOOP("tandra::CoreClient", "Barn doors")},
        {"blinds", QT_TRANSLATE_NOOP("tandra::CoreClient", "Blinds")},
        {"checkerboard", QT_TRANSLATE_NOOP("tandra::CoreClient", "Checkerboard")},
        {"page_curl", QT_TRANSLATE_NOOP("tandra::CoreClient", "Page curl")},
        {"cube", QT_TRANSLATE_NOOP("tandra::CoreClient", "Cube")},
        {"flip", QT_TRANSLATE_NOOP("tandra::CoreClient", "Flip")},
        {"luma_burn", QT_TRANSLATE_NOOP("tandra::CoreClient", "Luma burn")},
        {"sliding_bars", QT_TRANSLATE_NOOP("tandra::CoreClient", "Sliding bars")},
        {"color_shift", QT_TRANSLATE_NOOP("tandra::CoreClient", "Color shift")},
    };
    return labels;
}

const QHash<QString, const char*>& typeLabels() {
    static const QHash<QString, const char*> labels{
        {"fade", QT_TRANSLATE_NOOP("tandra::CoreClient", "Fade")},
        {"fade_to_color", QT_TRANSLATE_NOOP("tandra::CoreClient", "Fade to color")},
        {"slide", QT_TRANSLATE_NOOP("tandra::CoreClient", "Slide")},
        {"swipe", QT_TRANSLATE_NOOP("tandra::CoreClient", "Swipe")},
        {"luma_wipe", QT_TRANSLATE_NOOP("tandra::CoreClient", "Luma wipe")},
        {"stinger", QT_TRANSLATE_NOOP("tandra::CoreClient", "Stinger")},
        {"move", QT_TRANSLATE_NOOP("tandra::CoreClient", "Move")},
        {"layer_by_layer", QT_TRANSLATE_NOOP("tandra::CoreClient", "Layer by layer")},
        {"shader", QT_TRANSLATE_NOOP("tandra::CoreClient", "Custom shader")},
    };
    return labels;
}

}  // namespace

QString transitionLabel(const QJsonObject& transition, const PackNames& packName) {
    const QString name = transition.value("name").toString().trimmed();
    if (!name.isEmpty()) {
        return name;
    }
    const QString type = transition.value("type").toString();
    if (type == QLatin1String("pack")) {
        const QString id = transition.value("id").toString();
        return packName ? packName(id) : id;
    }
    if (type == QLatin1String("effect")) {
        const char* effect = effectLabels().value(transition.value("effect").toString(), nullptr);
        return effect ? label(effect) : label("Cut");
    }
    const char* text = typeLabels().value(type, nullptr);
    return text ? label(text) : label("Cut");
}

bool transitionReversible(const QJsonObject& transition) {
    const QString type = transition.value("type").toString();
    return !type.isEmpty() && type != QLatin1String("cut") && type != QLatin1String("stinger") &&
           type != QLatin1String("move") && type != QLatin1String("layer_by_layer");
}

}  // namespace tandra
