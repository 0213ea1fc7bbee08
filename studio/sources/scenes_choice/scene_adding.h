#pragma once
// Putting an existing source, a nested scene or a new source into several scenes as one
// undoable edit: the scenes asked with chooseScenes, the commands from the placement rules, the
// undo label saying how many scenes were reached.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace tandra {

class CoreClient;

// The label itself below two scenes, else "%1 to %2 scenes".
QString scenesLabel(const QString& label, int scenes);

// The question of the two below on its own, for a panel that sends the edit scene's batch itself:
// the chosen scene ids with the edit scene first, the edit scene alone without asking in a
// collection of one scene; empty when the user cancelled.
QStringList scenesForExisting(QWidget* parent, const CoreClient& core, const QString& kind,
                              const QString& id);
QStringList scenesForNewSource(QWidget* parent, const CoreClient& core, const QString& typeId,
                               const QString& name);
// The edits after the question: one undoable batch under "%1 to %2 scenes" for two or more.
bool sendExistingToScenes(CoreClient& core, const QString& label, const QString& kind,
                          const QString& id, const QStringList& scenes);
bool sendNewSourceToScenes(CoreClient& core, const QString& label, const QString& typeId,
                           const QString& name, const QJsonObject& values, bool withSound,
                           const QStringList& scenes);

// From the scenes or layers panel: kind "source" or "scene". True when the core committed.
bool addExistingToScenes(QWidget* parent, CoreClient& core, const QString& label,
                         const QString& kind, const QString& id);

// From the layers panel's add menu: a new source of the type, made and placed in one step.
bool addNewSourceToScenes(QWidget* parent, CoreClient& core, const QString& label,
                          const QString& typeId, const QString& name, const QJsonObject& values,
                          bool withSound);

// From the mixer: "Add %1" or "Add %1 to %2 scenes".
bool addSourceToScenes(QWidget* parent, CoreClient& core, const QString& sourceId);

}  // namespace tandra
