#pragma once
// One press-to-release gesture's edits (a held slider, an open colour picker, a drag in the
// preview) carry one coalescing key: the core joins every edit under a "gesture:" key into one
// undo step however long the hand pauses mid-way.

#include <QString>
#include <QtGlobal>

namespace tandra {

// A fresh number for the gesture a press starts (edits are sent from the GUI thread alone).
quint64 nextGesture();

// `key` as an edit of `gesture` sends it ("gesture:<n>:<key>"); unchanged for gesture 0 or an
// empty key.
QString gestureKey(quint64 gesture, const QString& key);

}  // namespace tandra
