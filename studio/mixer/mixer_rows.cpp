#include "mixer/mixer_rows.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>

#include <algorithm>

namespace tandra {
namespace {

QHash<QString, QJsonObject> sourcesById(const QJsonObject& collection) {
    QHash<QString, QJsonObject> byId;
    for (const auto& value : collection.value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        byId.insert(source.value("id").toString(), source);
    }
    return byId;
}

QString groupName(const QJsonArray& groups, const QString& id) {
    for (const auto& group : groups) {
        if (group.toObject().value("id").toString() == id) {
            return group.toObject().value("name").toString();
        }
    }
    return {};
}

QString summaryText(const char* text) { return QCoreApplication::translate("MixerPanel", text); }

}  // namespace

QList<MixerChannel> mixerChannels(const QJsonObject& plan, const QJsonObject& collection) {
    const QHash<QString, QJsonObject> sources = sourcesById(collection);
    const QJsonArray groups = collection.value("audio_groups").toArray();
    QList<MixerChannel> channels;
    for (const auto& value : plan.value("routes").toArray()) {
        const QJsonObject entry = value.toObject();
        MixerChannel channel;
        channel.id = entry.value("source").toString();
        channel.routeObject = entry.value("route").toObject();
        channel.route = channel.routeObject.value("route").toString();
        channel.inVod = entry.value("in_vod").toBool(false);
        channel.stem = entry.value("stem").toBool(false);
        if (channel.route == QLatin1String("send")) {
            channel.sendName = groupName(groups, channel.routeObject.value("group").toString());
        }
        const auto found = sources.constFind(channel.id);
        if (found == sources.constEnd()) {
            channel.transitions = true;
            channel.name = QCoreApplication::translate("MixerPanel", "Transitions");
            channel.visibility =
                collection.value("transition_audio").toString(QStringLiteral("hidden_keep_vod"));
        } else {
            const QJsonObject audio = found->value("audio").toObject();
            channel.name = found->value("name").toString();
            channel.typeId = found->value("type_id").toString();
            const QJsonValue gain = audio.value("gain_db");
            channel.gainDb = gain.isDouble() ? gain : QJsonValue(QJsonValue::Null);
            channel.muted = audio.value("muted").toBool(false);
            channel.wantsStem = audio.value("stem").toBool(true);
            channel.visibility = audio.value("visibility").toString(QStringLiteral("public"));
        }
        channels.append(channel);
    }
    return channels;
}

QJsonArray silentSources(const QJsonObject& collection) {
    QJsonArray silent;
    for (const auto& value : collection.value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        if (source.value("audio").isNull()) {
            continue;
        }
        const QString kind = source.value("audio_presence").toObject().value("kind").toString();
        if (kind == QLatin1String("marked_silent") || kind == QLatin1String("detected_silent")) {
            silent.append(source);
        }
    }
    return silent;
}

QByteArray mixerPlanKey(const QJsonObject& plan, const QJsonObject& collection,
                        const QString& view) {
    QJsonArray sources;
    for (const auto& value : collection.value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        const QJsonValue audio = source.value("audio");
        if (!audio.isObject()) {
            continue;
        }
        const QJsonObject settings = audio.toObject();
        sources.append(QJsonObject{
            {"id", source.value("id")},
            {"name", source.value("name")},
            {"type_id", source.value("type_id")},
            {"audio", QJsonObject{{"visibility", settings.value("visibility")},
                                  {"group", settings.value("group")},
                                  {"stem", settings.value("stem")},
                                  {"sort_order", settings.value("sort_order")}}},
            {"audio_presence", source.value("audio_presence")}});
    }
    const QJsonObject key{
        {"plan", QJsonObject{{"routes", plan.value("routes")},
                             {"sliders_used", plan.value("sliders_used")},
                             {"stems", plan.value("stems")}}},
        {"sources", sources},
        {"groups", collection.value("audio_groups")},
        {"transition_audio", collection.value("transition_audio")},
        {"transitions", collection.value("transitions")},
        {"view", view}};
    return QJsonDocument(key).toJson(QJsonDocument::Compact);
}

QJsonArray reorderCommands(const QJsonObject& plan, const QJsonObject& collection,
                           const QString& movedId, int index) {
    const QHash<QString, QJsonObject> sources = sourcesById(collection);
    QStringList order;
    for (const auto& value : plan.value("routes").toArray()) {
        const QString id = value.toObject().value("source").toString();
        if (sources.contains(id)) {
            order << id;
        }
    }
    if (!order.contains(movedId)) {
        return {};
    }
    order.removeOne(movedId);
    order.insert(std::clamp(index, 0, static_cast<int>(order.size())), movedId);
    QJsonArray commands;
    for (int p = 0; p < order.size(); ++p) {
        const QJsonObject audio = sources.value(order[p]).value("audio").toObject();
        if (audio.value("sort_order").toInt(0) != p + 1) {
            commands.append(QJsonObject{
                {"cmd", "set_audio"},
                {"source", order[p]},
                {"field", QJsonObject{{"field", "sort_order"}, {"value", p + 1}}}});
        }
    }
    return commands;
}

QStringList sliderSummary(const QJsonObject& plan) {
    const int used = plan.value("sliders_used").toInt(0);
    const int stems = plan.value("stems").toInt(0);
    int other = 0;
    int notSent = 0;
    for (const auto& value : plan.value("routes").toArray()) {
        const QString route = value.toObject().value("route").toObject().value("route").toString();
        other += route == QLatin1String("other") ? 1 : 0;
        notSent += route == QLatin1String("not_sent") ? 1 : 0;
    }
    const QString wide = QStringLiteral("  ") + QChar(0x00B7) + QStringLiteral("  ");
    const QString narrow = QStringLiteral(" ") + QChar(0x00B7) + QStringLiteral(" ");
    QString full = summaryText("%1 of 8 viewer sliders used").arg(used);
    QString shorter = summaryText("%1/8 sliders").arg(used);
    const QString shortest = shorter;
    if (other > 0) {
        full += wide + summaryText("%1 in Other").arg(other);
        shorter += narrow + summaryText("%1 in Other").arg(other);
    }
    if (notSent > 0) {
        full += wide + summaryText("%1 not sent").arg(notSent);
        shorter += narrow + summaryText("%1 not sent").arg(notSent);
    }
    full += wide + summaryText("%1 stems").arg(stems);
    shorter += narrow + summaryText("%1 stems").arg(stems);
    return {full, shorter, shortest};
}

}  // namespace tandra
