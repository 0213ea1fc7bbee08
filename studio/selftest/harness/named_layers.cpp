#include "selftest/harness/named_layers.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/state_readers.h"

namespace tandra::selftest {

QString sourceOfLayerNamed(const StateReaders& state, const QString& name) {
    QString found;
    for (const QJsonValue& item : state.editItems(state.editScene())) {
        const QString source = item.toObject().value("content").toObject().value("source").toString();
        if (!source.isEmpty() && state.displayName(source) == name) {
            found = source;
        }
    }
    return found;
}

}  // namespace tandra::selftest
