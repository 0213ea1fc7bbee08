#pragma once
// The start-up options and hooks of the publishing side: "--check-theme-bundle" checks a theme
// bundle as the developer dialog does before submitting it and prints the result; "--developer"
// opens the developer dialog on a file (or none), and in a picture run saves its picture.

#include <QString>
#include <QStringList>

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> publishingHooks();

// The developer dialog's file: the value after "--developer", none when it is missing or is the
// next switch.
QString developerPath(const QStringList& arguments);

}  // namespace tandra::selftest
