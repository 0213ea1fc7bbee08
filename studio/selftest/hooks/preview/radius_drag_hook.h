#pragma once
// "--radius-drag <d>" with "--select <layer>" and "--snapshot <path>": 900 ms in, a press on the
// selected layer's first corner-radius handle and one move (d, d) preview pixels on with the button
// held, never released; 1500 ms in, the main window pictured in the middle of that drag: 0 when
// written, 3 when not. A value that is no number drags by 0.

#include <QPointF>

#include "selftest/registry.h"

namespace tandra {
class CoreClient;
class PreviewWidget;
}  // namespace tandra

namespace tandra::selftest {

HookRow radiusDragHook();

// Where the preview's selected layer shows the radius handle of corner 0-3; (0, 0) with no layer
// selected there.
QPointF radiusHandleOnPreview(const PreviewWidget& preview, const CoreClient& client, int corner);

}  // namespace tandra::selftest
