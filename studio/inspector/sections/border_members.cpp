#include "inspector/sections/border_members.h"

#include <algorithm>
#include <cmath>

namespace tandra::look {

namespace {

long long roundHalfAway(double x) {
    return static_cast<long long>(x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
}

}  // namespace

QJsonObject newAudio() {
    return {{"follow", "program"}, {"amount", 24},   {"max", 64},          {"attack_ms", 60},
            {"release_ms", 400},   {"floor", 1.0},   {"threshold_db", -50}};
}

QJsonObject withMember(QJsonObject border, const char* key, const QJsonValue& value,
                       const QJsonValue& removedAt) {
    if (value == removedAt) {
        border.remove(key);
    } else {
        border.insert(key, value);
    }
    return border;
}

QJsonObject withThickness(QJsonObject border, double thickness) {
    // Equal when the difference times 10^12 is not above the smaller magnitude.
    const bool three = std::abs(thickness - 3.0) * 1e12 <= std::min(std::abs(thickness), 3.0);
    if (three) {
        border.remove("thickness");
    } else {
        border.insert("thickness", thickness);
    }
    return border;
}

QJsonObject withCore(QJsonObject border, int percent) {
    if (percent == 70) {
        border.remove("core");
    } else {
        border.insert("core", percent / 100.0);
    }
    return border;
}

QJsonObject withFollowSound(QJsonObject border, bool on) {
    if (!on) {
        border.remove("audio");
    } else if (!border.contains("audio")) {
        border.insert("audio", newAudio());
    }
    return border;
}

QJsonObject withAudioMember(QJsonObject border, const char* key, const QJsonValue& value) {
    if (!border.contains("audio")) {
        return border;
    }
    QJsonObject audio = border.value("audio").toObject();
    audio.insert(key, value);
    border.insert("audio", audio);
    return border;
}

QJsonValue followValue(const QString& sourceId) {
    if (sourceId.isEmpty()) {
        return QStringLiteral("program");
    }
    return QJsonObject{{"source", sourceId}};
}

QJsonObject withAmbient(QJsonObject border, int percent) {
    if (percent > 0) {
        border.insert("ambient", percent / 100.0);
    } else {
        border.remove("ambient");
    }
    return border;
}

QJsonObject withAmbientFrom(QJsonObject border, const QString& sourceId) {
    if (sourceId.isEmpty()) {
        border.remove("ambient_from");
    } else {
        border.insert("ambient_from", sourceId);
    }
    return border;
}

QJsonObject withPeriod(QJsonObject border, double seconds) {
    border.insert("period_ms", roundHalfAway(seconds * 1000));
    return border;
}

int wholeMember(const QJsonObject& record, const char* key, int fallback) {
    const QJsonValue value = record.value(key);
    if (!value.isDouble()) {
        return fallback;
    }
    const double v = value.toDouble();
    return v == std::floor(v) ? static_cast<int>(v) : fallback;
}

}  // namespace tandra::look
