#pragma once
// Every scene of the collection as a target for a layer content: how many of its layers show it
// already and, in words, why it can't take it (a scene can't go inside itself or inside a scene
// it already shows). The core decides; every call asks it again.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <utility>

namespace tandra {

class CoreClient;

struct SceneTarget {
    QString scene;
    QString name;
    int layers = 0;
    QString blocked;  // empty when the content may go in
    friend bool operator==(const SceneTarget&, const SceneTarget&) = default;
};

// The content {"kind": "source"|"scene", <kind>: id}; in the order of the scene list.
QList<SceneTarget> sceneTargets(const CoreClient& core, const QJsonObject& content);

// The targets of the core's answer text; anything but an array gives none.
QList<SceneTarget> sceneTargetsOf(const QByteArray& answer, const CoreClient& core);

// The scenes with at least one layer of the source, and all the scenes.
std::pair<int, int> sceneLayerCounts(const CoreClient& core, const QString& sourceId);

}  // namespace tandra
