#pragma once
// "--crop-drag CODE:DX:DY[:alt]" with "--select <layer>" and "--snapshot <path>": 900 ms in, the
// selected layer's handle CODE (edge bits 1 left, 2 top, 4 right, 8 bottom; a corner two) dragged
// by (DX, DY) preview pixels in crop mode, or with Alt held and no crop mode with "alt"; the line
// "crop: <the crop> fixed corner moved by <d> px" for the corner opposite the handle; 1800 ms in
// the main window pictured: 0 when the picture was written, 3 when not.

#include <QPointF>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

struct CropDrag {
    int code = 0;
    QPointF offset;
    bool alt = false;
};

// The switch's value: fields split at ":", a missing or unreadable field 0, the fourth exactly
// "alt" for Alt held.
CropDrag cropDragOf(const QString& value);
// The corner that stays put while the handle is dragged: across from it, the top or left one for
// a side handle.
int fixedCornerOf(int code);

HookRow cropDragHook();

}  // namespace tandra::selftest
