#pragma once
// The check that Theme Studio's "Body size" field scrubs: "--theme-studio-scrub <mode>" presses on
// the field's text and drags right 3 px at a time through the window system, back part of the way
// ("rest": a long pause at the far end; "unbased": on a theme based on nothing; "plain": then a
// second drag back, a still click that leaves the number ready to type and a drag while typing that
// changes nothing), checking the number after every move, the focus after the release, and the
// program's theme and the theme file afterwards. One line, "theme-studio-scrub: ok" or
// "theme-studio-scrub: FAIL" and what failed; 0 or 3. "hand" is for a person: it names where a spin
// box of the main window and the Body size field are, gives twelve seconds to scrub each, and
// writes what each shows then; 0, or 3 without the field.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow themeScrubHook();

}  // namespace tandra::selftest
