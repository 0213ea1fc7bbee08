#include "sources/new_source_values.h"

#include <QCollator>
#include <QColor>

#include <algorithm>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "mixer/newsource/new_source_audio.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/geometry/source_kinds.h"
#include "sources/layer_placement.h"
#include "sources/source_types.h"
#include "sources/typed_values.h"

namespace tandra {
namespace {

QJsonObject colour(int r, int g, int b) {
    return typedColor(QColor(r, g, b, 255));
}

QJsonObject fitBounds(double width, double height) {
    return {{"kind", "fit"},
            {"size", QJsonArray{width, height}},
            {"align", QJsonArray{0.5, 0.5}},
            {"crop_to_bounds", false}};
}

// The item with its placement's transform bounds replaced.
QJsonObject withBounds(QJsonObject item, const QJsonObject& bounds) {
    QJsonObject placement = item.value("placement").toObject();
    QJsonObject transform = placement.value("transform").toObject();
    transform.insert("bounds", bounds);
    placement.insert("transform", transform);
    item.insert("placement", placement);
    return item;
}

QString suggestedVisibility(const QString& typeId, const QString& name) {
    const QJsonObject suggestion = parseObject(takeCoreString(core_audio_placement_suggest(
        typeId.toUtf8().constData(), name.toUtf8().constData())));
    const QString visibility = suggestion.value("visibility").toString();
    return visibility.isEmpty() ? QStringLiteral("public") : visibility;
}

}  // namespace

QJsonObject newSourceDefaults(const CoreClient& core, const QString& typeId) {
    const double aspect = editCanvasAspect(core.readers());
    const QJsonObject sources = sourcesById(core.readers().collection());
    QJsonObject values;
    if (typeId == QLatin1String("tandra.color")) {
        values = {{"color", colour(44, 44, 48)}, {"size", typedVec2(aspect, 1.0)}};
    } else if (typeId == QLatin1String("tandra.aurora")) {
        values = {{"size", typedVec2(aspect, 1.0)},
                  {"edges", typedEnum("bottom")},
                  {"points", typedFloat(8)},
                  {"palette", typedOpaque(QJsonArray{"#d4af37", "#3cf2a0", "#19c9c0", "#2f86ff"})}};
        QList<QPair<QString, QString>> followed;
        for (const QJsonValue& value : sources) {
            const QJsonObject source = value.toObject();
            const QString type = source.value("type_id").toString();
            if ((type == QLatin1String("tandra.camera") || type == QLatin1String("tandra.game_capture")) &&
                !isOwnedSource(source)) {
                followed.append({source.value("name").toString(), source.value("id").toString()});
            }
        }
        if (!followed.isEmpty()) {
            QCollator collator;
            std::sort(followed.begin(), followed.end(), [&](const auto& a, const auto& b) {
                return collator.compare(a.first, b.first) < 0;
            });
            values.insert("follow", typedText(followed.first().second));
        }
    } else if (typeId == QLatin1String("tandra.text")) {
        values = {{"text", typedText(QObject::tr("Your text"))},
                  {"size", typedFloat(0.08)},
                  {"color", colour(255, 255, 255)},
                  {"font_family", typedText("Inter")},
                  {"weight", typedFloat(700)}};
    } else if (typeId == QLatin1String("tandra.timer")) {
        values = {{"size", typedFloat(0.1)},
                  {"color", colour(255, 255, 255)},
                  {"font_family", typedText("Inter")},
                  {"weight", typedFloat(700)},
                  {"timer_mode", typedEnum("countdown")},
                  {"timer_duration_ms", typedInt(3600000)},
                  {"timer_format", typedEnum("auto")},
                  {"timer_keep_running", typedBool(true)}};
    } else if (typeId == QLatin1String("tandra.slideshow")) {
        values = {{"files", typedOpaque(QJsonArray{})},
                  {"interval_ms", typedInt(5000)},
                  {"transition", typedEnum("fade")},
                  {"transition_ms", typedInt(700)},
                  {"shuffle", typedBool(false)},
                  {"fit", typedEnum("fit")}};
    } else if (typeId == QLatin1String("tandra.blur_box")) {
        values = {{"size", typedVec2(aspect * 0.5, 0.5)},
                  {"kind", typedEnum("soft")},
                  {"radius", typedFloat(24)}};
    } else if (typeId == QLatin1String("tandra.switcher")) {
        values = {{"sources", typedText(QString())},
                  {"mode", typedEnum("timer")},
                  {"interval_ms", typedInt(2000)},
                  {"order", typedEnum("next")},
                  {"transition", typedEnum("fade")},
                  {"transition_ms", typedInt(300)}};
    } else if (typeId == QLatin1String("tandra.visualizer")) {
        values = {{"size", typedVec2(0.7407407407407407, 0.20833333333333334)},
                  {"color", colour(212, 175, 55)},
                  {"bar_width", typedFloat(16)},
                  {"bar_gap", typedFloat(6)}};
        QStringList ids = sources.keys();
        std::sort(ids.begin(), ids.end());
        QString fallback;
        QString preferred;
        for (const QString& id : ids) {
            const QJsonObject source = sources.value(id).toObject();
            if (!source.value("audio").isObject() || isOwnedSource(source)) {
                continue;
            }
            if (fallback.isEmpty()) {
                fallback = id;
            }
            if (preferred.isEmpty() && source.value("type_id").toString() == QLatin1String("tandra.media")) {
                preferred = id;
            }
        }
        if (!preferred.isEmpty() || !fallback.isEmpty()) {
            values.insert("audio", typedNodeRef(preferred.isEmpty() ? fallback : preferred));
        }
    } else if (typeId == QLatin1String("tandra.spout")) {
        values = {{"sender", typedText(QString())}, {"alpha", typedEnum("straight")}};
    }
    if (typeId == QLatin1String("tandra.camera")) {
        values.insert("audio_device", typedText("auto"));
    }
    return values;
}

QJsonObject newSourceSound(const QString& visibility) {
    return {{"gain_db", 0.0}, {"pan", 0.5},       {"muted", false},    {"mono", false},
            {"sync_offset", 0.0}, {"tracks", 1}, {"monitor", "off"}, {"visibility", visibility}};
}

QJsonArray newSourceValues(const CoreClient& core, const QString& typeId, const QString& name,
                           const QJsonObject& values, bool withSound, const QStringList& scenes) {
    QJsonObject settings = newSourceDefaults(core, typeId);
    for (auto it = values.begin(); it != values.end(); ++it) {
        settings.insert(it.key(), it.value());
    }
    const QString id = CoreClient::newId();
    const bool camera = typeId == QLatin1String("tandra.camera");
    const bool sound = hasSound(typeId) || withSound || camera;
    if (sound && !camera) {
        newSourceAudio().note(id);
    }
    QJsonArray commands{QJsonObject{
        {"cmd", "create_source"},
        {"id", id},
        {"type_id", typeId},
        {"name", name},
        {"props", QJsonObject{{"values", settings}}},
        {"audio", sound ? QJsonValue(newSourceSound(suggestedVisibility(typeId, name))) : QJsonValue()}}};
    const double aspect = editCanvasAspect(core.readers());
    const bool capture = isCaptureType(typeId);
    const bool dynamic = typeId == QLatin1String("tandra.dynamic");
    for (const QJsonValue& value : placementCommands(core, "source", id, scenes)) {
        QJsonObject command = value.toObject();
        const QString cmd = command.value("cmd").toString();
        const bool placing = cmd == QLatin1String("add_item") || cmd == QLatin1String("add_to_scenes");
        if (capture && cmd == QLatin1String("add_to_scenes")) {
            command.insert("place", "fit");
        } else if (capture && cmd == QLatin1String("add_item")) {
            command.insert("item", withBounds(command.value("item").toObject(), fitBounds(aspect, 1.0)));
        } else if (dynamic && placing) {
            const QString changes = settings.value("library").toObject().value("v").toObject()
                                        .value("changes_by").toString();
            const bool clock = changes == QLatin1String("date") || changes == QLatin1String("time");
            command.insert("item", withBounds(command.value("item").toObject(),
                                              clock ? fitBounds(aspect * 0.5, 0.16)
                                                    : fitBounds(aspect * 0.3, 0.2)));
        }
        commands.append(command);
    }
    return commands;
}

}  // namespace tandra
