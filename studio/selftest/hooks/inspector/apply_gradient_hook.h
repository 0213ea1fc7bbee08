#pragma once
// "--apply-gradient NAME" in a picture run: opens the gradient library from the Inspector of the
// layer "--select" picked, chooses the gradient and applies it, tells the layer's border colours
// and pictures the dialog and the window; "--remove-color N" then removes swatch N through its
// corner and tells the colours left. 0 done, 3 picture not written, 5 no library, 6 no swatch.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow applyGradientHook();

}  // namespace tandra::selftest
