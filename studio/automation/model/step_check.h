#pragma once
// Whether a rule's steps and trigger still miss a choice the user has to make. The check gives no
// reason and marks no row: the rule editor keeps Save disabled while it fails.

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

namespace tandra {

// Walks nested steps (as the rule stores them). Clears `complete` for a step that misses a
// choice; sets `seenStep` for every step visited, nested ones included. `triggerKind` is the
// kind the rule's trigger choice holds: a mirror step without a source is complete only under
// "detect" (the screen that saw it).
void checkSteps(const QJsonArray& steps, bool& complete, bool& seenStep, const QString& triggerKind);

// False when the trigger's layer ("item"), scene, source or detector is one of the ids its
// chooser shows as not available: the core refuses a rule that names a gone node, so such a rule
// is not complete. The gone ids of steps are kept instead (the core keeps them).
bool triggerReferencesAvailable(const QJsonObject& trigger, const QSet<QString>& unavailableIds);

}  // namespace tandra
