#pragma once
// "--update-channels-check" (test hooks only, else the launch ends at once with 2): with the
// updates settings open, feeds the update controller the account service's answers for a team
// account, a plain member, a signed-out user and an unreachable service, and checks who sees and
// may pick "internal", which channel the controller follows, where it asks for updates and what
// the settings' note says. Prints "update-channels-check: ok", or one "update-channels-check: FAIL
// <why>" line per failure in order, and ends with 0 or 1. With "--quit-for-update-after" given as
// well only that hook runs.

#include <QString>
#include <QStringList>

#include <vector>

#include "selftest/registry.h"

class QWidget;

namespace tandra {
class UpdateController;
}

namespace tandra::selftest {

// Where the updater asks on the public channels and on "internal" (its built-in addresses).
struct UpdateBases {
    QString publicBase;
    QString internalBase;
};
UpdateBases builtInUpdateBases();

// Runs the check on the controller with its settings dialog over `parent`; the failures in order,
// none when everything held. Afterwards the stored channel is "stable" and the stored right to
// the internal channel what it was.
QStringList updateChannelFailures(UpdateController& controller, QWidget* parent, const UpdateBases& bases);

std::vector<HookRow> updateChannelHooks();

}  // namespace tandra::selftest
