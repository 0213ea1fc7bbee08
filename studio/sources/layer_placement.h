#pragma once
// The record every new layer starts from, and the commands that put a layer of a source or of a
// nested scene on the scenes the user chose: the scene being edited alone gets an "add_item"
// (after the layout it may need), any other choice one "add_to_scenes".

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

class CoreClient;

// A fresh id, the content {"kind", kind: id} ("scene" keys a scene, anything else "source"),
// visible, unlocked, free at the canvas centre unscaled, uncropped, "normal" blend.
QJsonObject newItemRecord(const CoreClient& core, const QString& kind, const QString& nodeId);

// Sends nothing; an empty list counts as the edit scene alone.
QJsonArray placementCommands(const CoreClient& core, const QString& kind, const QString& nodeId,
                             const QStringList& scenes);

}  // namespace tandra
