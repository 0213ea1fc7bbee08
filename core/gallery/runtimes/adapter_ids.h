#pragma once
// The ids of the graphics adapters a runtime's hardware check compares a wanted card with, entry
// for entry with the adapter listing, so a match's position is the adapter's position. On Linux
// an adapter has no LUID: cards match by PCI slot.

#include <span>
#include <vector>

#include "gpu/cards/adapter_fold.h"
#include "gpu/cards/adapter_id.h"

namespace tandra {

// A copy of every adapter's id, in listing order; nothing filtered, merged or sorted.
std::vector<gpu::AdapterId> adapter_ids(std::span<const gpu::ListedAdapter> adapters);

}  // namespace tandra
