#pragma once
// The step kinds a step row's kind chooser offers, in its order and sections, and the fields each
// row of the editor may hold, in the order they stand on a row.

#include <QList>
#include <QString>
#include <QStringList>

namespace tandra {

struct StepKind {
    const char* key;
    const char* label;
    // The chooser entry's tool tip; empty for none.
    const char* description;
    // 1 (the usual steps), 2 (layers, filters, sound, walls, freezing, neon, outputs, plug-ins)
    // or 3 (flow).
    int section;
};

// The 72 kinds in chooser order.
const QList<StepKind>& stepKinds();
bool isStepKind(const QString& key);
// The freeze kinds ("freeze_on", "freeze_off", "freeze_toggle").
bool isFreezeKind(const QString& key);

// The fields of a row, left to right after the kind chooser ("neonSign" stands after all of them).
const QStringList& stepFieldOrder();
// Fields that take the room a row has left.
bool isStretchingField(const QString& name);

}  // namespace tandra
