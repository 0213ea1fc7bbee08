#pragma once
// Made-up capture lists for the capture switch check, so that it never depends on the machine it
// runs on: two displays and three windows (one a game) that never change, with a chooser of the
// check's choice; a variant whose windows answer 400 ms late; and the wait for the shared lists
// to take a set of sources.

#include <QJsonArray>

#include "capture/capture_lists.h"

namespace tandra::selftest {

QJsonArray fixtureDisplays();
QJsonArray fixtureWindows();
// The fixture lists with that chooser (0 the studio lists, 1 the desktop chooses).
capture::ListSources standIns(int chooser);
// The fixture lists (chooser 0) whose windows sleep 400 ms on the thread that asks first.
capture::ListSources slowStandIns();
// Hands the shared lists the sources (force: looked up also where screen capture isn't
// allowed), starts a look-up and waits up to `limitMs` for it; whether the lists are loaded.
bool loadLists(const capture::ListSources& sources, int limitMs, bool force);

}  // namespace tandra::selftest
