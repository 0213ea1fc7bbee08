#pragma once
// The smallest size Qt's layouts grant a widget, by the rule they apply to a widget item: what the
// layout checks compare a squeezed widget with.

#include <QSize>

class QWidget;

namespace tandra::selftest {

QSize smallestLayoutSize(const QWidget& widget);

}  // namespace tandra::selftest
