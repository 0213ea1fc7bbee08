#pragma once
// The render passes' seeds and keys hash with the core's SipHash-1-3 (both keys 0).

#include "base/siphash13.h"

namespace tandra::render {

using tandra::siphash13;

}  // namespace tandra::render
