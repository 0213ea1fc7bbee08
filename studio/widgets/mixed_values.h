#pragma once
// Several selected layers that disagree on a setting: a number box, check box or combo box shows
// "Mixed" and comes out of it again; and an edit made on one layer's settings reaches each other
// layer without overwriting what the edit did not touch.

#include <QJsonObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace tandra::mixed {

// The translated "Mixed".
QString label();

// Into or out of the mixed state (one `step` below the box's real minimum, showing "Mixed"), and
// the value. The real minimum and special-value text are those of the box at the first call.
void showDouble(QDoubleSpinBox* box, bool mixed, double value, double step);
void showInt(QSpinBox* box, bool mixed, int value, int step);
// The same with the box's own single step (at least 1 for an integer box); no box does nothing.
void setDouble(QDoubleSpinBox* box, bool mixed, double value);
void setInt(QSpinBox* box, bool mixed, int value);
// Tristate and partly checked while mixed.
void setCheck(QCheckBox* box, bool mixed, bool checked);
// No current item and the placeholder "Mixed" while mixed.
void setCombo(QComboBox* box, bool mixed, int index);

// `target` with what changed from `before` to `after` applied: changed keys take after's value
// (objects merged key by key), unchanged keys keep target's, keys after dropped are removed.
QJsonObject mergeChanges(const QJsonObject& before, const QJsonObject& after,
                         const QJsonObject& target);

}  // namespace tandra::mixed
