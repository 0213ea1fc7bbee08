#pragma once
// "--permission-rows <folder>": the permissions window laid out for every platform, every made-up
// set of states and three type sizes, at its own size, squeezed to its minimum width and widened,
// and restyled live to larger type. Each layout is measured (all rows there, nothing outside the
// window or its row, nothing cut off, no texts on top of each other, buttons below the rows) and
// saved as a picture in the folder; one line per fault, or the ok line, and 0 without faults, 5
// with some. "--permission-platform <macos|windows|linux>" sweeps that platform alone.

#include <QString>
#include <QStringList>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

// The faults of one laid-out permissions page that should hold `expectedRows` rows.
QStringList checkPermissionPage(QWidget* page, int expectedRows);
// A label's first 30 characters, a push button's whole text, else empty.
QString labelOrButtonText(const QWidget* widget);

HookRow permissionRowsHook();

}  // namespace tandra::selftest
