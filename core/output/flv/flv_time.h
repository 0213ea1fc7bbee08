#pragma once
// Packet times in FLV's milliseconds: t x num x 1000 / den in 128 bits, truncated toward zero and
// saturated to the signed 64-bit range.

#include <cstdint>

namespace tandra::output::flv {

int64_t milliseconds_of(int64_t t, int32_t num, int32_t den);

}  // namespace tandra::output::flv
