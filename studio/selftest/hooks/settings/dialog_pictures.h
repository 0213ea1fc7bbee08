#pragma once
// Picture hooks of dialogs, each alone in a picture run, and two options of the runs around them.
// "--permissions": the permissions dialog in its first-run form at 1200 ms, pictured 400 ms later
// and closed. "--manage-layouts": the layouts dialog opened as its menu entry opens it (modal) at
// 1200 ms, pictured at 1800 ms and rejected. "--avatars", "--stream-delay" ("--stream-delay-live")
// and "--remote-control": their dialogs on the main window, pictured and left open.
// "--snapshot-stinger <path>": a sample stinger's settings dialog pictured there and rejected;
// "--stinger-layout <kind>" gives the sample a track matte of that layout.
// "--import-sheet <file>": the import sheet of the file, pictured at 900 ms.

#include <QJsonObject>
#include <QString>

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> dialogPictureHooks();

// The stinger the dialog's picture shows: "Ink Splash", its switch point 800 ms in, and with a
// matte layout (empty: none) a matte of that kind, a sample matte file for the layout "file".
QJsonObject sampleStinger(const QString& matteLayout);

}  // namespace tandra::selftest
