#pragma once
// Whether a canvas may run at a rate beside the main canvas's: the main rate must be a whole
// multiple of it, so every frame of the slower canvas falls on a main frame.

#include "model/records/scenes/canvas.h"

namespace tandra {

// (main / canvas) is a whole number of at least 1, worked out exactly on 64-bit products; false
// when any number but the main numerator is 0.
bool main_rate_is_multiple_of(Rational main, Rational canvas);

}  // namespace tandra
