#include "automation/model/rule_defaults.h"

#include <QSet>

namespace tandra {

QString blankRuleConcurrency(const QString& triggerKind) {
    if (triggerKind == QLatin1String("chat") || triggerKind == QLatin1String("output_state") ||
        triggerKind == QLatin1String("recording")) {
        return QStringLiteral("queue");
    }
    if (triggerKind == QLatin1String("manual")) {
        return QStringLiteral("skip");
    }
    return QStringLiteral("restart");
}

bool tilePicksNamedOnce(const QList<std::pair<QString, QString>>& rows) {
    QSet<QString> names;
    for (const auto& [kind, label] : rows) {
        if (kind != QLatin1String("wall_pick")) continue;
        const QString name = label.trimmed();
        if (name.isEmpty() || names.contains(name)) return false;
        names.insert(name);
    }
    return true;
}

}  // namespace tandra
