#pragma once
// "--end-stream-test <port,port,port>": goes live from the main window to three RTMP servers of
// this computer ("Server A" to "Server C", saved as custom platforms es0 to es2) and ends the
// stream four ways: one of three through the end-stream window, the two left through it, a
// single destination through the plain question, and one of two switched off while live. One
// line "end-stream-test: ok  |FAIL <label>" per check, then "end-stream-test: ok|FAIL (N checks,
// M failed)"; 0 when every check passed, 6 when one failed, 5 with fewer than three ports. With
// "--snapshot" the window is pictured at the end (and the first end-stream window beside it).
// The destinations, the switched-on list and the raid question's setting are put back as they
// were before the run ends.

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

// The ports of the switch's value: split at ",", empty parts dropped.
QStringList endStreamPorts(const QString& value);

// Two rows of one switch: its run with "--snapshot" and its run without.
std::vector<HookRow> endStreamHooks();

}  // namespace tandra::selftest
