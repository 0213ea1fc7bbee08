#pragma once
// Neon signs move by themselves: a sign that shimmers, stutters, cycles its colours, lights up or
// runs an ignite or power down changes from one frame to the next.

#include <cstdint>

#include "model/state/model_state.h"

namespace tandra::clock {

// Some source of the collection wears the neon sign look and changes at `now_ms`.
bool neon_signs_change(const IdMap<Source>& sources, int64_t now_ms);

}  // namespace tandra::clock
