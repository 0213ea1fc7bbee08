#include "panels/source_application.h"

#include <QCoreApplication>

#include "core/core_client.h"
#include "core/state_readers.h"

namespace tandra {

QJsonArray capturedApplications(const StateReaders& state) {
    QJsonArray captured;
    for (const QJsonValue& value : state.collection().value("sources").toArray()) {
        const QJsonObject application = value.toObject()
                                            .value("props")
                                            .toObject()
                                            .value("values")
                                            .toObject()
                                            .value("application")
                                            .toObject()
                                            .value("v")
                                            .toObject();
        if (!application.isEmpty()) {
            captured.append(application);
        }
    }
    return captured;
}

bool setSourceApplication(CoreClient& client, const QString& sourceId,
                          const QJsonObject& application) {
    if (sourceId.isEmpty() || client.readers().source(sourceId).isEmpty()) {
        return false;
    }
    return client.transact(
        QCoreApplication::translate("QObject", "Application"),
        QJsonArray{QJsonObject{{"cmd", "set_property"},
                               {"node", sourceId},
                               {"key", "application"},
                               {"value", QJsonObject{{"t", "opaque"}, {"v", application}}}}});
}

}  // namespace tandra
