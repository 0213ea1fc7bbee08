#include "sources/manager/impact_texts.h"

#include <algorithm>

#include "sources/manager/source_usage_texts.h"
#include "sources/manager/sources_report_index.h"

namespace tandra {

void mergeImpact(QJsonObject& accumulated, const QJsonObject& next) {
    for (auto it = next.begin(); it != next.end(); ++it) {
        if (!it.value().isArray()) {
            continue;
        }
        QJsonArray joined = accumulated.value(it.key()).toArray();
        for (const QJsonValue& element : it.value().toArray()) {
            joined.append(element);
        }
        accumulated.insert(it.key(), joined);
    }
}

QString nameList(const QJsonArray& ids, const SourcesReportIndex& index) {
    QStringList names;
    for (const QJsonValue& id : ids) {
        const QString name = index.displayName(id.toString());
        if (!names.contains(name)) {
            names.append(name);
        }
    }
    if (names.size() <= 12) {
        return names.join(QStringLiteral(", "));
    }
    const int more = static_cast<int>(names.size()) - 12;
    return names.mid(0, 12).join(QStringLiteral(", ")) + sourcesText(" and %1 more").arg(more);
}

QStringList consequenceRows(const QJsonObject& impact, const QString& keeper,
                            const QStringList& keptNames, int planLines,
                            const SourcesReportIndex& index) {
    QStringList rows;
    const QJsonArray layers = impact.value("layers").toArray();
    if (!layers.isEmpty()) {
        QStringList scenes;
        for (const QJsonValue& layer : layers) {
            const QString name = index.displayName(layer.toObject().value("scene").toString());
            if (!scenes.contains(name)) {
                scenes.append(name);
            }
        }
        const QString count =
            countPhrase(static_cast<int>(layers.size()), sourcesText("layer"), sourcesText("layers"));
        const QString where = scenes.join(QStringLiteral(", "));
        if (keeper.isEmpty()) {
            rows.append(sourcesText("Removes %1, from: %2").arg(count, where));
        } else {
            rows.append((layers.size() == 1 ? sourcesText("%1 now shows %2, in: %3")
                                            : sourcesText("%1 now show %2, in: %3"))
                            .arg(count, index.displayName(keeper), where));
        }
    }
    const auto list = [&](const char* key) { return impact.value(QLatin1String(key)).toArray(); };
    if (!list("deleted").isEmpty()) {
        rows.append(sourcesText("Deletes: %1").arg(nameList(list("deleted"), index)));
    }
    if (!keeper.isEmpty() && !keptNames.isEmpty()) {
        rows.append((keptNames.size() == 1
                         ? sourcesText("The name %2 keeps working as a name of %1 (for buttons "
                                       "and scripts that use it).")
                         : sourcesText("The names %2 keep working as names of %1 (for buttons "
                                       "and scripts that use them)."))
                        .arg(index.displayName(keeper), keptNames.join(QStringLiteral(", "))));
    }
    const struct {
        const char* key;
        const char* text;
        bool keeperFirst;
    } lists[] = {
        {"rules_disabled",
         QT_TRANSLATE_NOOP("tandra::SourcesManager",
                           "Turns off these automations (they used it; nothing is left "
                           "half-working): %1"),
         false},
        {"rules_to_manual",
         QT_TRANSLATE_NOOP("tandra::SourcesManager",
                           "Turns off, and sets to run only by hand (their Duvuva Zizovu goes): "
                           "%1"),
         false},
        {"rules_repointed",
         QT_TRANSLATE_NOOP("tandra::SourcesManager", "These automations use %1 instead: %2"),
         true},
        {"detectors_trimmed",
         QT_TRANSLATE_NOOP("tandra::SourcesManager",
                           "These detectors stop watching it (they keep watching the others): %1"),
         false},
        {"detectors_deleted",
         QT_TRANSLATE_NOOP("tandra::SourcesManager",
                           "Deletes these detectors (it was all they watched): %1"),
         false},
        {"detectors_repointed",
         QT_TRANSLATE_NOOP("tandra::SourcesManager", "These detectors watch %1 instead: %2"),
         true},
        {"settings_cleared",
         QT_TRANSLATE_NOOP("tandra::SourcesManager",
                           "These point at nothing afterwards (a Mirror, a scene effect): %1"),
         false},
        {"settings_repointed",
         QT_TRANSLATE_NOOP("tandra::SourcesManager", "These point at %1 instead: %2"), true},
    };
    for (const auto& entry : lists) {
        const QJsonArray ids = list(entry.key);
        if (ids.isEmpty()) {
            continue;
        }
        const QString names = nameList(ids, index);
        rows.append(entry.keeperFirst
                        ? sourcesText(entry.text).arg(index.displayName(keeper), names)
                        : sourcesText(entry.text).arg(names));
    }
    if (rows.isEmpty() && planLines == 0) {
        rows.append(sourcesText("Nothing else changes."));
    }
    return rows;
}

QString primaryButtonName(const QString& keeper, const QString& primaryText) {
    return keeper.isEmpty() && primaryText.contains(sourcesText("Delete"))
               ? QStringLiteral("Danger")
               : QStringLiteral("Primary");
}

int rowsMinimumHeight(int rows) {
    return std::min(52 * rows, 360);
}

}  // namespace tandra
