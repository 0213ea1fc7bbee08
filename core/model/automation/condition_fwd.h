#pragma once
// What the test kinds need of `Condition` before it is complete: "all", "any" and "not" hold
// conditions of their own, so their records name `Condition` and its codec ahead of condition.h,
// which completes both.

#include "json/record.h"

namespace tandra {

struct Condition;

}  // namespace tandra

namespace tandra::json {

// Declared here, before any record names it, so every use finds the codec of condition.h.
template <>
struct Codec<tandra::Condition>;

}  // namespace tandra::json
