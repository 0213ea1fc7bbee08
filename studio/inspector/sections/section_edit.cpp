#include "inspector/sections/section_edit.h"

#include <QMetaObject>

#include "core/core_client.h"

namespace tandra {

void sendSectionEdit(CoreClient& core, bool leaving, const QString& label,
                     const QJsonArray& commands, const QString& coalesce) {
    if (!leaving) {
        core.transact(label, commands, coalesce);
        return;
    }
    // The client outlives every section; should it go first, the edit goes with it.
    CoreClient* client = &core;
    QMetaObject::invokeMethod(
        client,
        [client, label, commands, coalesce] { client->transact(label, commands, coalesce); },
        Qt::QueuedConnection);
}

}  // namespace tandra
