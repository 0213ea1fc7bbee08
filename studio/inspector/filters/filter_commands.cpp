#include "inspector/filters/filter_commands.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

#include "core/gesture_keys.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::FiltersSection", text);
}

struct Named {
    const char* type;
    const char* base;
    const char* label;  // null: "Add %1" of the base name
};

const Named kNames[] = {
    {"tandra.filter.chroma_key", "Remove background", "Add background removal"},
    {"tandra.filter.bg_removal", "Background removal", "Add background removal"},
    {"tandra.filter.color_grade", "Color grading", "Add color grading"},
    {"tandra.filter.freeze", "Freeze frame", "Add freeze frame"},
    {"tandra.filter.effect", "Effect", "Add effect"},
    {"tandra.filter.blur", "Blur", "Add blur"},
    {"tandra.filter.shadow", "Drop shadow", "Add drop shadow"},
    {"tandra.filter.glow", "Glow", "Add glow"},
    {"tandra.filter.outline", "Outline", "Add outline"},
    {"tandra.filter.neon", "Neon", "Add neon"},
    {"tandra.filter.mask", "Image mask", "Add image mask"},
    {"tandra.filter.develop", "Instant film", "Add instant film"},
    {"tandra.filter.ambient", "Ambient match", "Add ambient match"},
    {"tandra.filter.scroll", "Scroll", "Add scroll"},
    {"tandra.filter.shader", "Shader", "Add shader"},
    {"tandra.filter.gain", "Gain", "Add gain"},
    {"tandra.filter.noise_gate", "Noise gate", "Add noise gate"},
    {"tandra.filter.noise_suppress", "Noise suppression", "Add noise suppression"},
    {"tandra.filter.compressor", "Compressor", nullptr},
    {"tandra.filter.limiter", "Limiter", nullptr},
    {"tandra.filter.eq", "3-band EQ", nullptr},
    {"tandra.filter.parametric_eq", "Parametric EQ", nullptr},
    {"tandra.filter.expander", "Expander", nullptr},
};

QJsonObject white() {
    return typedColor(QColor::fromRgbF(1, 1, 1, 1));
}

}  // namespace

FilterStart filterStart(const QString& typeId, const QString& variant, const QString& maskFile,
                        const QString& followId) {
    FilterStart start;
    const bool lightUp = typeId == "tandra.filter.develop" && variant == "light_up";
    start.baseName = tr("Color correction");
    start.undoLabel = tr("Add color correction");
    for (const Named& named : kNames) {
        if (typeId == QLatin1String(named.type)) {
            start.baseName = tr(named.base);
            start.undoLabel =
                named.label != nullptr ? tr(named.label) : tr("Add %1").arg(start.baseName);
        }
    }
    if (lightUp) {
        start.baseName = tr("Light up");
        start.undoLabel = tr("Add light up");
    }
    QJsonObject& v = start.values;
    if (typeId == "tandra.filter.chroma_key") {
        v = {{"key", typedEnum("auto")}};
    } else if (typeId == "tandra.filter.effect") {
        v = {{"effect", typedEnum("bw")}};
    } else if (typeId == "tandra.filter.blur") {
        v = {{"radius", typedFloat(12)}};
    } else if (typeId == "tandra.filter.outline") {
        v = {{"mode", typedEnum("outer")}, {"width", typedFloat(4)}, {"color", white()}};
    } else if (typeId == "tandra.filter.neon") {
        v = {{"color_from", typedEnum("layer")}, {"tube", typedEnum("filled")}};
    } else if (typeId == "tandra.filter.mask") {
        v = {{"file", QJsonObject{{"t", "path"}, {"v", maskFile}}}, {"kind", typedEnum("alpha")}};
    } else if (typeId == "tandra.filter.bg_removal") {
        v = {{"background", typedEnum("transparent")}};
    } else if (typeId == "tandra.filter.shader") {
        v = {{"shader", typedEnum("rounded_rect")}, {"corner_radius", typedFloat(16)}};
    } else if (lightUp) {
        v = {{"look", typedEnum("light_up")},
             {"duration", typedFloat(2)},
             {"glow", typedFloat(0.35)}};
    } else if (typeId == "tandra.filter.scroll") {
        v = {{"speed_x", typedFloat(0)}, {"speed_y", typedFloat(0)}, {"loop", typedBool(true)}};
    } else if (typeId == "tandra.filter.ambient" && !followId.isEmpty()) {
        v = {{"follow", typedText(followId)}};
    }
    start.enabled = typeId != "tandra.filter.freeze";
    return start;
}

QString uniqueFilterName(const QString& base, const QJsonArray& filters) {
    QSet<QString> taken;
    for (const QJsonValue& filter : filters) {
        taken.insert(filter.toObject().value("name").toString().toLower());
    }
    QString name = base;
    for (int n = 2; taken.contains(name.toLower()); ++n) {
        name = QStringLiteral("%1 %2").arg(base).arg(n);
    }
    return name;
}

QJsonObject addFilterCommand(const QString& ownerId, const QString& filterId, const QString& typeId,
                             const QString& name, const QJsonObject& values, bool enabled) {
    return {{"cmd", "add_filter"}, {"source", ownerId}, {"id", filterId},
            {"type_id", typeId},   {"name", name},      {"props", QJsonObject{{"values", values}}},
            {"enabled", enabled}};
}

QString filterCoalesceKey(const QString& filterId, const QString& key) {
    return QStringLiteral("filter:%1:%2").arg(filterId, key);
}

QString filterGestureKey(quint64 gesture, const QString& filterId, const QString& key) {
    return gestureKey(gesture, filterCoalesceKey(filterId, key));
}

QString firstFollowCandidate(const QJsonObject& collection, const QString& ownerId) {
    QList<QJsonObject> candidates;
    const QJsonValue sources = collection.value("sources");
    const auto consider = [&](const QJsonObject& source) {
        const QString type = source.value("type_id").toString();
        if (source.value("id").toString() != ownerId &&
            (type == "tandra.camera" || type == "tandra.game_capture")) {
            candidates << source;
        }
    };
    if (sources.isArray()) {
        for (const QJsonValue& value : sources.toArray()) {
            consider(value.toObject());
        }
    } else {
        for (const QJsonValue& value : sources.toObject()) {
            consider(value.toObject());
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("name").toString().localeAwareCompare(b.value("name").toString()) < 0;
    });
    return candidates.isEmpty() ? QString() : candidates.first().value("id").toString();
}

}  // namespace tandra
