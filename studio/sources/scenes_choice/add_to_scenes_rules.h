#pragma once
// The add-to-scenes dialog's rules without its widgets: which rows may get a layer, the ticks of
// each mode, the caption of a row, the summary line and the confirming button's text, and where
// the choice is remembered per source type. Pure functions, checked as tables.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "sources/scene_targets.h"

namespace tandra {

// Translated in the dialog's context.
QString addToScenesText(const char* text);

struct AddToScenesRequest {
    QString name;
    QString typeId;  // "scene" for a nested scene
    QJsonObject content;
    bool fromEditor = false;
};

enum AddToScenesMode { ThisScene = 0, AllScenes = 1, ChooseScenes = 2 };

// What the run knows about the rows: the request's origin and the scene being edited.
struct AddToScenesRows {
    QList<SceneTarget> targets;
    QString editScene;
    bool fromEditor = false;

    bool isEditScene(const SceneTarget& row) const { return row.scene == editScene; }
    bool eligible(const SceneTarget& row) const;
    bool hasItAlready(const SceneTarget& row) const;
    // The blocked reason, "This scene", "This scene · has it", "Has it", "Has it %1 times" or
    // nothing.
    QString caption(const SceneTarget& row) const;
    // The ticks of a mode, one per row; `chosen` is the choose list.
    QList<bool> ticks(int mode, const QStringList& chosen) const;
    // The summary under the mode bar for the ticked rows; `editName` names the edit scene.
    QString summary(int mode, const QList<bool>& ticked, const QString& editName) const;
};

// "Add to %1 scenes" for more than one, else "Add".
QString addButtonText(int ticked);

// "addToScenes/<type id with '/' as '~'>/<name>".
QString addToScenesKey(const QString& typeId, const QString& name);
QString modeName(int mode);
bool isAudioType(const QString& typeId);
// The stored mode word, else "All scenes" for sound-only types and "This scene" for the rest.
int rememberedMode(const QString& typeId);

}  // namespace tandra
