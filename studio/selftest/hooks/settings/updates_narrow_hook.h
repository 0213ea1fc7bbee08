#pragma once
// "--updates-narrow <folder>": the update card of the updates settings laid out for five made-up
// statuses (emitted as the update controller's own), at the theme's type size and 4 px larger,
// and at five widths each (the dialog's narrowest, 60 px more, 640, 900 and the narrowest again).
// Each layout is measured (the version and status lines there and not cut off, the status under
// the title, the card's buttons clear of the words and not squeezed, the card inside the dialog)
// and saved as a picture in the folder; some status line must have wrapped onto a second line.
// One line per fault, or "updates-narrow: ok (<n> layouts)"; 0 without faults, 5 with some.

#include <QString>
#include <QStringList>

#include "selftest/registry.h"

class QLabel;
class QWidget;

namespace tandra::selftest {

// The first label under `widget` (depth first, in child order) whose property `name` is true.
QLabel* flaggedLabel(const QWidget* widget, const char* name);
// The faults of one laid-out updates dialog's card.
QStringList checkUpdateCard(QWidget* dialog);

HookRow updatesNarrowHook();

}  // namespace tandra::selftest
