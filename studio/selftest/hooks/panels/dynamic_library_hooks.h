#pragma once
// The dynamic picture library check, "--dynamic-library <pictures folder>" (with "--snapshot";
// "--dynamic-images <folder>" names where its input pictures are): three libraries added through
// the Layers panel's Add menu, by game, by date and by time of day. The game-logo library gets
// five logos by category in one undo step, copied into its own folder, a fallback of its own,
// one logo's own effects, the stream category switching what it shows and previews of other
// games; the seasonal library five banners whose dates are previewed and one rule's end dragged
// on the year ribbon; the day's library three times of day; and the first library is opened
// again from its layer. The Add menu and the windows are pictured in the pictures folder. One
// line gives the verdict; 0 when every check passed, 6 when one failed.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow dynamicLibraryHook();

}  // namespace tandra::selftest
