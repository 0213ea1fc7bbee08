#pragma once
// "--record <ms>" (picture run): records for the given length and pictures the main window
// halfway. Recording starts at 600 ms, the picture is taken at length / 2 + 600, recording stops
// at length + 600, and at length + 1400 the run ends with 0 when the halfway picture was written
// in this run and is at the snapshot path, else 3 (a file already at the path is not taken for
// the picture). No number, or 0: everything at 600 ms, the end at 1400.

#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

struct RecordSteps {
    int startMs = 0;
    int pictureMs = 0;
    int stopMs = 0;
    int endMs = 0;
};
RecordSteps recordSteps(const QString& value);

HookRow recordHook();

}  // namespace tandra::selftest
