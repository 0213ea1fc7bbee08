#pragma once
// The hooks that exercise plug-ins in a running studio: a package installed while it runs, a
// button property pressed on every plug-in source, and pictures of the open dialogs and the
// window after an optional layer selection. They combine on one command line; only the pictures
// end the run.

#include <QString>

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> pluginHooks();

// A dialog's title as a picture's file name: lower case, every character that is no letter or
// digit a "-", doubled "-" collapsed.
QString pictureNameOfTitle(const QString& title);
// A delay switch's value: `fallback` when it is missing or has no value, 0 when it is no number.
int delaySwitch(const QStringList& arguments, const QString& name, int fallback);

}  // namespace tandra::selftest
