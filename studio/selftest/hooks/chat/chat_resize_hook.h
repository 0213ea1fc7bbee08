#pragma once
// "--chat-resize-shots <folder>" with "--snapshot <path>": the edited scene's last chat overlay is
// placed at (120, 120) and given eight test alerts; 1500 ms in, a Control-drag of its corner on
// the preview must resize its box (not scale the layer) with the inspector's box fields following,
// one undo and one redo must take the whole drag back and bring it again, a layer saved at 1.25
// times scale must still resize from the dragged corner, and "Fade after" must step from "Stay" to
// "1 min". "chat-resize:" lines, canvas and window pictures in the folder; 0 when all held, 8
// when one did not, 4 without a chat overlay, 5 without the preview or the layer, 6 without the
// "Fade after" field or the inspector.

#include <QImage>
#include <QString>

#include "selftest/registry.h"

namespace tandra {
class CoreClient;
class MainWindow;
}  // namespace tandra

namespace tandra::selftest {

// The main canvas as the preview's renderer draws it, 1920 x 1080, asked for up to 200 times
// (20 ms apart); a null picture without a renderer or when it never came.
QImage chatResizeCanvasPicture(MainWindow* main, CoreClient& client);

HookRow chatResizeHook();

}  // namespace tandra::selftest
