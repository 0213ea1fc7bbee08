#include "automation/model/avatar_records.h"

#include <QCoreApplication>

#include <algorithm>

namespace tandra {

namespace {

QString tx(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

}  // namespace

AvatarTuning avatarTuning(const QJsonObject& pairing) {
    const QJsonObject t = pairing.value(QLatin1String("tuning")).toObject();
    const AvatarTuning d;
    auto number = [&](const char* key, double fallback) {
        return t.value(QLatin1String(key)).toDouble(fallback);
    };
    auto whole = [&](const char* key, int fallback) {
        return t.value(QLatin1String(key)).toInt(fallback);
    };
    AvatarTuning tuning;
    tuning.gainDb = number("gain_db", d.gainDb);
    tuning.gateDb = number("gate_db", d.gateDb);
    tuning.rangeDb = number("range_db", d.rangeDb);
    tuning.voiceScale = number("voice_scale", d.voiceScale);
    tuning.attackMs = whole("attack_ms", d.attackMs);
    tuning.releaseMs = whole("release_ms", d.releaseMs);
    tuning.holdMs = whole("hold_ms", d.holdMs);
    tuning.boost = number("boost", d.boost);
    tuning.blendMs = whole("blend_ms", d.blendMs);
    tuning.anticipationMs = whole("anticipation_ms", d.anticipationMs);
    tuning.energy = t.value(QLatin1String("energy")).toString(d.energy);
    tuning.openness = number("openness", d.openness);
    tuning.bleedDb = number("bleed_db", d.bleedDb);
    return tuning;
}

QJsonObject tuningObject(const AvatarTuning& t) {
    return {{"gain_db", t.gainDb},         {"gate_db", t.gateDb},
            {"range_db", t.rangeDb},       {"voice_scale", t.voiceScale},
            {"attack_ms", t.attackMs},     {"release_ms", t.releaseMs},
            {"hold_ms", t.holdMs},         {"boost", t.boost},
            {"blend_ms", t.blendMs},       {"anticipation_ms", t.anticipationMs},
            {"energy", t.energy},          {"openness", t.openness},
            {"bleed_db", t.bleedDb}};
}

int nextPairingPort(const QJsonObject& settings, const QJsonArray& pairings) {
    constexpr int highestPort = 65535;
    int port = settings.value(QLatin1String("vmc_port")).toInt(39539);
    for (const QJsonValue& pairing : pairings) {
        port = std::max(port, pairing.toObject().value(QLatin1String("port")).toInt(0) + 1);
    }
    return std::min(port, highestPort);
}

QJsonObject newPairing(const QJsonObject& settings, const QJsonArray& pairings, const QString& id) {
    QString source;
    QString sourceName;
    for (const QJsonValue& entry : settings.value(QLatin1String("sources")).toArray()) {
        const QString candidate = entry.toObject().value(QLatin1String("id")).toString();
        const bool paired = std::any_of(pairings.begin(), pairings.end(), [&](const QJsonValue& p) {
            return p.toObject().value(QLatin1String("source")).toString() == candidate;
        });
        if (!paired) {
            source = candidate;
            sourceName = entry.toObject().value(QLatin1String("name")).toString();
            break;
        }
    }
    const QString name = sourceName.isEmpty()
                             ? tx("Avatar %1").arg(pairings.size() + 1)
                             : tx("%1 \u2192 avatar").arg(sourceName);
    return {{"id", id},
            {"name", name},
            {"source", source},
            {"source_name", sourceName},
            {"host", "127.0.0.1"},
            {"port", nextPairingPort(settings, pairings)},
            {"enabled", true}};
}

QString avatarStateText(const QString& state, const QString& error) {
    if (state == QLatin1String("sending")) return tx("Sending the mouth");
    if (state == QLatin1String("muted")) return tx("The mic is muted: the mouth stays closed");
    if (state == QLatin1String("waiting")) {
        return tx("Waiting for the mic (it isn't capturing, or isn't in a scene)");
    }
    if (state == QLatin1String("no_source")) return tx("This collection doesn't have that mic");
    if (state == QLatin1String("resolving")) return tx("Looking up the avatar app's address\u2026");
    if (state == QLatin1String("unknown_host")) {
        return tx("Can't find the avatar app's computer: %1").arg(error);
    }
    if (state == QLatin1String("error")) return tx("Can't send: %1").arg(error);
    if (state == QLatin1String("invalid")) return error;
    return tx("Off");
}

}  // namespace tandra
