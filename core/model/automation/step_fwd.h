#pragma once
// What the step bodies need of `Step` before it is complete: the flow-control steps hold steps of
// their own, so their records name `Step` and its codec ahead of step.h, which completes both.

#include "json/record.h"

namespace tandra {

struct Step;

// The writer leaves a number out when it holds 0, its default.
inline constexpr auto when_zero = [](const auto& v) { return v == 0; };

}  // namespace tandra

namespace tandra::json {

// Declared here, before any record names it, so every use finds the codec of step.h.
template <>
struct Codec<tandra::Step>;

}  // namespace tandra::json
