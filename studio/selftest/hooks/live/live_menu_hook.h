#pragma once
// "--live-menu <status.json>" (with "--snapshot"): the main window's live menu built from a live
// status read from the file, pictured, read back (its rows, its Reconnect entries, its add and
// end entries) and its end entry used, the question that follows answered No. One line:
// "live-menu: ok|FAIL rows=[..] end=.. add=yes|no asked=yes|no buttons=[..] reconnect=[..]";
// 0 when everything was there, 6 when not, 5 when the file can't be read.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow liveMenuHook();

}  // namespace tandra::selftest
