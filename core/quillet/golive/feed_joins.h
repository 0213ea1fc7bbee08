#pragma once
// Joining the Quillet streams' sound feed threads ("tandra-quillet-feed" + number).

#include <cstddef>

namespace tandra::quillet {

// Joins the feeds that have ended (every one with `all`, which waits for them: their encodes
// must have ended or their taps closed); how many are left.
size_t join_quillet_feeds(bool all);

}  // namespace tandra::quillet
