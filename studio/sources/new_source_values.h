#pragma once
// Every command a new source needs: one "create_source" with its type's defaults overlaid with
// what the caller knows and its first sound settings, then the commands that place it on the
// chosen scenes, a screen capture fitted to the canvas and a dynamic picture to its box.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

class CoreClient;

// The defaults of the type (the aurora following the first camera or game capture by name, the
// visualizer listening to a media source, else to the first source with sound).
QJsonObject newSourceDefaults(const CoreClient& core, const QString& typeId);
// The first sound settings; `visibility` as the core suggests it for the type and name.
QJsonObject newSourceSound(const QString& visibility);

// Sends nothing; a source that gets sound (and is no camera) is noted for the mixer's question.
QJsonArray newSourceValues(const CoreClient& core, const QString& typeId, const QString& name,
                           const QJsonObject& values, bool withSound, const QStringList& scenes);

}  // namespace tandra
