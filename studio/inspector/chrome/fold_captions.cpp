#include "inspector/chrome/fold_captions.h"

#include <QCoreApplication>
#include <QJsonArray>

#include "inspector/filters/filter_effect_kinds.h"

namespace tandra {
namespace {

QString count(const QJsonArray& entries) {
    return entries.isEmpty() ? QString() : QStringLiteral("(%1)").arg(entries.size());
}

// The effect of the first effect filter, while that filter is on.
QString effectOn(const QJsonArray& filters) {
    for (const QJsonValue& value : filters) {
        const QJsonObject filter = value.toObject();
        if (filter.value("type_id").toString() != "tandra.filter.effect") {
            continue;
        }
        if (!filter.value("enabled").toBool(true)) {
            return {};
        }
        const QJsonValue effect =
            filter.value("props").toObject().value("values").toObject().value("effect");
        return filterEffectName(effect.toObject().value("v").toString(QStringLiteral("bw")));
    }
    return {};
}

}  // namespace

QList<FoldCaption> foldCaptions(const QJsonObject& item, const QJsonObject& content) {
    const QJsonArray filters = content.value("filters").toArray();
    return {
        {QStringLiteral("filters"), count(filters)},
        {QStringLiteral("effects"), effectOn(filters)},
        {QStringLiteral("framings"), count(item.value("framings").toArray())},
        {QStringLiteral("layout"),
         item.value("locked").toBool(false)
             ? QCoreApplication::translate("tandra::InspectorPanel", "Locked")
             : QString()},
    };
}

}  // namespace tandra
