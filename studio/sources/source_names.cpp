#include "sources/source_names.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "core/state_readers.h"

namespace tandra {
namespace {

// Full case folding: Qt's own folding is the simple one (ß stays ß), while its upper-casing maps
// to several letters where Unicode says so (ß to SS); folding that gives the full form.
QString folded(const QString& name) {
    return name.toUpper().toCaseFolded();
}

}  // namespace

QString uniqueName(const StateReaders& state, const QString& wanted) {
    QSet<QString> taken;
    for (const char* member : {"sources", "scenes"}) {
        for (const QJsonValue& record : state.collection().value(member).toArray()) {
            taken.insert(folded(record.toObject().value("name").toString()));
        }
    }
    QString free = wanted;
    for (qint64 n = 2; taken.contains(folded(free)); ++n) {
        free = QStringLiteral("%1 %2").arg(wanted).arg(n);
    }
    return free;
}

}  // namespace tandra
