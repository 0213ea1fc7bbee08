#pragma once
// Start-up's own hooks. "--first-run-check [folder]": on a profile whose first-run agreement is
// pending, lets the agreement come up, pictures it into the folder, answers it as
// "--first-run-answer" says ("decline", else it accepts), prints one line and ends: 0 accepted or
// nothing pending, 3 declined, 4 when the dialog never showed. No collection, no main window.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

int firstRunCheck(const QStringList& arguments, const FirstRunAgreement& agreement,
                  const std::function<void(const QString& line)>& report);
std::vector<HookRow> startupHooks();

}  // namespace tandra::selftest
