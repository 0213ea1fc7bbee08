#include "live/mix/viewer_mix_words.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSettings>

#include <algorithm>

#include "mixer/setup/cutter_plus.h"
#include "mixer/viewer_audio.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::QuilletMixDialog", text);
}

QStringList texts(const QJsonValue& array) {
    QStringList out;
    for (const QJsonValue& one : array.toArray()) {
        out.append(one.toString());
    }
    return out;
}

}  // namespace

QJsonObject viewerMixPlanFor(const CoreClient& core) {
    return viewerMixPlan(core, cutterPlus(), quilletLayers(), quilletKbps());
}

QString joinNames(const QStringList& names) {
    if (names.size() < 2) {
        return names.value(0);
    }
    return QCoreApplication::translate("quillet", "%1 and %2")
        .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last());
}

QJsonObject setAudioCommand(const QString& source, const QString& field, const QJsonValue& value) {
    return {{"cmd", "set_audio"}, {"source", source}, {"field", QJsonObject{{"field", field}, {"value", value}}}};
}

int quilletLayers() {
    return std::clamp(QSettings().value(QStringLiteral("destinations/orbisk/quillet_layers"), 0).toInt(), 0, 4);
}

int quilletKbps() {
    return std::max(0, QSettings().value(QStringLiteral("destinations/orbisk/quillet_kbps"), 0).toInt());
}

QByteArray planFingerprint(const QJsonObject& plan, const QJsonObject& collection, bool live,
                           const QSet<QString>& selection) {
    QJsonArray sources;
    for (const QJsonValue& one : collection.value(QStringLiteral("sources")).toArray()) {
        const QJsonObject source = one.toObject();
        const QJsonValue audio = source.value(QStringLiteral("audio"));
        if (!audio.isObject()) {
            continue;
        }
        QJsonObject kept;
        for (const char* member : {"id", "name", "type_id"}) {
            if (source.contains(QLatin1String(member))) {
                kept.insert(QLatin1String(member), source.value(QLatin1String(member)));
            }
        }
        for (const char* member : {"visibility", "group", "stem", "sort_order", "viewer_volume", "viewer_muted"}) {
            if (audio.toObject().contains(QLatin1String(member))) {
                kept.insert(QLatin1String(member), audio.toObject().value(QLatin1String(member)));
            }
        }
        sources.append(kept);
    }
    QStringList selected(selection.cbegin(), selection.cend());
    selected.sort(Qt::CaseSensitive);
    const QJsonObject fingerprint{{"plan", plan},
                                  {"sources", sources},
                                  {"groups", collection.value(QStringLiteral("audio_groups"))},
                                  {"live", live},
                                  {"selected", QJsonArray::fromStringList(selected)}};
    return QJsonDocument(fingerprint).toJson(QJsonDocument::Compact);
}

QString sliderBudgetText(const QJsonObject& plan) {
    int other = 0;
    int hidden = 0;
    int notSent = 0;
    for (const QJsonValue& one : plan.value(QStringLiteral("routes")).toArray()) {
        const QString route = one.toObject().value(QStringLiteral("route")).toObject().value(QStringLiteral("route")).toString();
        other += route == QLatin1String("other") ? 1 : 0;
        hidden += route == QLatin1String("no_slider") ? 1 : 0;
        notSent += route == QLatin1String("not_sent") ? 1 : 0;
    }
    QString text = tr("%1 of %2 sliders used")
                       .arg(plan.value(QStringLiteral("sliders_used")).toInt(0))
                       .arg(plan.value(QStringLiteral("slider_limit")).toInt(8));
    if (other > 0) {
        text += tr("  ·  %1 in Other").arg(other);
    }
    if (hidden > 0) {
        text += tr("  ·  %1 hidden").arg(hidden);
    }
    if (notSent > 0) {
        text += tr("  ·  %1 not sent").arg(notSent);
    }
    return text;
}

QString vodLineText(const QJsonObject& plan) {
    const QStringList names = texts(plan.value(QStringLiteral("mixer")).toObject().value(QStringLiteral("vod")));
    return names.isEmpty() ? tr("The VOD will be silent: nothing you send is kept in it.")
                           : tr("The VOD keeps %1.").arg(joinNames(names));
}

int planMaxKbps(const QJsonObject& plan) {
    return std::max(1, plan.value(QStringLiteral("bitrate")).toObject().value(QStringLiteral("max_kbps")).toInt(1));
}

int planMinKbps(const QJsonObject& plan) {
    return std::min(planMaxKbps(plan),
                    plan.value(QStringLiteral("bitrate")).toObject().value(QStringLiteral("min_kbps")).toInt(1000));
}

QString bitrateLimitsText(const QJsonObject& plan, bool custom, int kbps) {
    const int total = plan.value(QStringLiteral("bitrate")).toObject().value(QStringLiteral("total_kbps")).toInt(0);
    if (custom) {
        return tr("%1 kbps of %2 kbps at most on Orbisk (at least %3). Your upload needs about %4 kbps "
                  "for every quality, plus sound.")
            .arg(kbps)
            .arg(planMaxKbps(plan))
            .arg(planMinKbps(plan))
            .arg(total);
    }
    return tr("Orbisk takes up to %1 kbps here. Your upload needs about %2 kbps for every quality, plus sound.")
        .arg(planMaxKbps(plan))
        .arg(total);
}

QString ladderText(const QJsonObject& plan) {
    QStringList entries;
    for (const QJsonValue& one : plan.value(QStringLiteral("rungs")).toArray()) {
        const QJsonObject rung = one.toObject();
        entries.append(tr("%1 (%2 kbps)").arg(rung.value(QStringLiteral("label")).toString()).arg(rung.value(QStringLiteral("kbps")).toInt(0)));
    }
    if (entries.isEmpty()) {
        entries = texts(plan.value(QStringLiteral("qualities")));
    }
    return entries.isEmpty() ? QString() : tr("Sends %1 at 1 keyframe a second.").arg(joinNames(entries));
}

}  // namespace tandra
