#pragma once
// "--snapshot-raid PICTURE" with "--raid-fixture FILE": start-up's raid check, before any
// collection opens. With TANDRA_TEST_HOOKS set for its own run, it hands each entry of the
// fixture's "platforms" to the core as a scripted raid platform (its "fixture:" paths turned into
// files beside the fixture), opens the raid window on those platforms, waits for a channel to be
// listed, saves the window's picture, starts a raid on the first channel and requires the core to
// report it under way; then calls it off. "raid-step: ok ..." lines on standard output; exit 0;
// without a fixture "raid-step: FAIL no fixture" and 3; any other failure "raid-step: FAIL
// <why>" and 4 (both on standard error).

#include <QJsonObject>
#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

// The platform keys the raid window is opened on for the fixture's entries: each entry's
// "platform" ("orbisk" when it has none), each once, in the fixture's order.
QStringList raidFixturePlatforms(const QJsonObject& fixture);

int runRaidStepCheck(const QString& picturePath, const QString& fixturePath);

HookRow raidStepHook();

}  // namespace tandra::selftest
