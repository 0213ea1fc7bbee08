#pragma once
// "--snap-drag dx:dy[:free]" with "--select <layer>" and "--snapshot <path>": 2500 ms in, the
// selected layer dragged on the preview from its box's centre by (dx, dy) preview pixels in eight
// moves (Control held with "free"), the main window pictured before the release; then the lines
// "snap-drag: layer <id> box <rect> canvas <rect>" and "snap-drag: center off canvas center by
// <dx> <dy> px": 0 when the picture was written, 3 when not.

#include <QPointF>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

struct SnapDrag {
    QPointF offset;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The switch's value: fields split at ":", a missing or unreadable number 0, the third exactly
// "free" for a drag with Control held.
SnapDrag snapDragOf(const QString& value);

HookRow snapDragHook();

}  // namespace tandra::selftest
