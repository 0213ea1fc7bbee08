#include "sources/scene_targets.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {

QList<SceneTarget> sceneTargetsOf(const QByteArray& answer, const CoreClient& core) {
    QList<SceneTarget> targets;
    for (const QJsonValue& value : QJsonDocument::fromJson(answer).array()) {
        const QJsonObject entry = value.toObject();
        SceneTarget target{entry.value("scene").toString(), entry.value("name").toString(),
                           entry.value("layers").toInt(0), QString()};
        const QJsonObject blocked = entry.value("blocked").toObject();
        const QString kind = blocked.value("kind").toString();
        if (kind == QLatin1String("itself")) {
            target.blocked = QCoreApplication::translate("AddToScenes", "Can't go inside itself");
        } else if (kind == QLatin1String("inside")) {
            target.blocked = QCoreApplication::translate("AddToScenes", "Already inside %1")
                                 .arg(core.readers().displayName(blocked.value("of").toString()));
        }
        targets.append(target);
    }
    return targets;
}

QList<SceneTarget> sceneTargets(const CoreClient& core, const QJsonObject& content) {
    const QByteArray text = QJsonDocument(content).toJson(QJsonDocument::Compact);
    QByteArray answer = takeCoreString(core_layer_targets(core.handle(), text.constData()));
    return sceneTargetsOf(answer.isEmpty() ? QByteArray("[]") : answer, core);
}

std::pair<int, int> sceneLayerCounts(const CoreClient& core, const QString& sourceId) {
    const QList<SceneTarget> targets =
        sceneTargets(core, QJsonObject{{"kind", "source"}, {"source", sourceId}});
    int holding = 0;
    for (const SceneTarget& target : targets) {
        holding += target.layers > 0 ? 1 : 0;
    }
    return {holding, static_cast<int>(targets.size())};
}

}  // namespace tandra
