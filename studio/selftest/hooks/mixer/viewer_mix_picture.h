#pragma once
// "--viewer-mix <protocol>" (a picture run): the Orbisk protocol setting becomes "whip" for "whip"
// and "quillet" for any other word, then What viewers can mix opens over the main window as while
// not live, with the sources "--viewer-mix-select" names (separated by ",") selected and at the
// size "--viewer-mix-size" gives ("<width>x<height>"); 900 ms in it is pictured and left open.
// 0 when the picture was written, 3 when not.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow viewerMixPictureHook();

}  // namespace tandra::selftest
