#include "preview/transitions/transition_settings.h"

namespace tandra {

StingerSettings readStingerSettings(const QJsonObject& transition) {
    StingerSettings settings;
    settings.path = transition.value("path").toString();
    settings.name = transition.value("name").toString();
    const QJsonObject point = transition.value("point").toObject();
    if (!point.isEmpty()) {
        settings.unitFrames = point.value("unit").toString() == QLatin1String("frames");
        settings.at = point.value("at").toInt(0);
    }
    settings.hideSwitch = transition.value("hide_switch").toBool(true);
    const QJsonObject matte = transition.value("matte").toObject();
    if (!matte.isEmpty()) {
        settings.hasMatte = true;
        const QString kind = matte.value("kind").toString();
        if (kind == QLatin1String("stacked") || kind == QLatin1String("file") ||
            kind == QLatin1String("mask")) {
            settings.matteKind = kind;
        }
        settings.mattePath = matte.value("path").toString();
        settings.matteInvert = matte.value("invert").toBool(false);
    }
    settings.crossfade = transition.value("audio").toString() == QLatin1String("crossfade");
    settings.monitor = transition.value("monitor").toBool(false);
    return settings;
}

void writeStingerSettings(const StingerSettings& settings, QJsonObject& transition) {
    transition.insert("type", "stinger");
    transition.insert("path", settings.path);
    const QString name = settings.name.trimmed();
    if (name.isEmpty()) {
        transition.remove("name");
    } else {
        transition.insert("name", name);
    }
    transition.insert(
        "point", QJsonObject{{"unit", settings.unitFrames ? "frames" : "ms"}, {"at", settings.at}});
    if (!transition.contains("duration_ms")) {
        transition.insert("duration_ms", 0);
    }
    if (settings.hideSwitch) {
        transition.remove("hide_switch");
    } else {
        transition.insert("hide_switch", false);
    }
    if (settings.hasMatte) {
        QJsonObject matte{{"kind", settings.matteKind}, {"invert", settings.matteInvert}};
        if (settings.matteKind == QLatin1String("file")) {
            matte.insert("path", settings.mattePath);
        }
        transition.insert("matte", matte);
    } else {
        transition.remove("matte");
    }
    if (settings.crossfade) {
        transition.insert("audio", "crossfade");
    } else {
        transition.remove("audio");
    }
    if (settings.monitor) {
        transition.insert("monitor", true);
    } else {
        transition.remove("monitor");
    }
}

QString stingerProblem(const StingerSettings& settings) {
    if (settings.name.trimmed().isEmpty()) {
        return QStringLiteral("name");
    }
    if (settings.path.trimmed().isEmpty()) {
        return QStringLiteral("video");
    }
    if (settings.hasMatte && settings.matteKind == QLatin1String("file") &&
        settings.mattePath.trimmed().isEmpty()) {
        return QStringLiteral("matte");
    }
    return QString();
}

}  // namespace tandra
