#include "sources/source_names.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "core/state_readers.h"

namespace tandra {

QString freeSourceName(const StateReaders& state, const QString& name) {
    QSet<QString> taken;
    for (const char* member : {"sources", "scenes"}) {
        for (const QJsonValue& record : state.collection().value(member).toArray()) {
            taken.insert(record.toObject().value("name").toString().toCaseFolded());
        }
    }
    QString base = name.trimmed();
    if (base.isEmpty()) {
        base = QCoreApplication::translate("Sources", "Source");
    }
    QString free = base;
    for (int n = 2; taken.contains(free.toCaseFolded()); ++n) {
        free = QStringLiteral("%1 %2").arg(base).arg(n);
    }
    return free;
}

}  // namespace tandra
