#pragma once
// The dynamic picture library check, "--dynamic-library <pictures folder>" (with "--snapshot";
// "--dynamic-images <folder>" names where its input pictures are): a game-logo library made in
// the edited scene and opened in its window, five logos added by category in one undo step and
// copied into the library's own folder, a fallback picture of its own, one logo's own effects
// and the window's previews of other games. One line gives the verdict; 0 when every check
// passed, 6 when one failed.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow dynamicLibraryHook();

}  // namespace tandra::selftest
