#pragma once
// A row of buttons of which one is chosen, drawn as one control ("Dark | Light").

#include <QStringList>

class QButtonGroup;
class QFrame;

namespace tandra {

// The row, named "Segmented" for the style sheet: one checkable button per label, in the
// exclusive `group` with the label's index as its id; none is checked.
QFrame* segmentedControl(const QStringList& labels, QButtonGroup* group);

}  // namespace tandra
