#pragma once
// "--screenshot-menus <folder>": takes the studio's screenshots as a person does, from the menus,
// on a padded orange "Avatar" layer: "Screenshot this source" and "Screenshot" from the preview's
// menu, "Screenshot this scene" from the scene list's, then "Screenshot hotkey…", whose automation
// editor is accepted. Each picture is waited for in the media folder (10 s at most) and checked
// (size, padding, colour, the toast naming it); at the end exactly one "Screenshot (program)"
// automation must exist and be the one the menus find. The folder gets "toast.png". Reports
// "screenshot-menus: ok <notes>" (0) or "screenshot-menus: FAIL <failures>" (6).

#include <QImage>
#include <QString>
#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

// The checks of the padded source's screenshot: none when it is right.
QStringList sourceScreenshotFailures(const QString& name, const QImage& picture);
// The check of the program's screenshot: whether it is the orange canvas.
bool programScreenshotHolds(const QString& name, const QImage& picture);

HookRow screenshotMenusHook();

}  // namespace tandra::selftest
