#pragma once
// A step function that hands itself to each step, so a step can arm the next one; the timers of
// the chain hold it, and it goes when the last timer has run.

#include <functional>

#include "selftest/harness/steps.h"

namespace tandra::selftest {

StepFunction selfStep(std::function<void(const StepFunction& self, int step)> body);

}  // namespace tandra::selftest
