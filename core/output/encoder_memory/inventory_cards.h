#pragma once
// The cards the encoder memory is matched against, from the kernel's own card list: reading it
// loads no GPU library and starts no driver thread, so the core can do it while opening.

#include <filesystem>
#include <vector>

#include "output/encoder_memory/encoder_skips.h"
#include "gpu/cards/drm_cards.h"

namespace tandra {

std::vector<InventoryCard> inventory_cards(const std::vector<gpu::DrmCard>& cards);

// The cards of the sysfs tree at `sysfs`.
std::vector<InventoryCard> system_inventory_cards(const std::filesystem::path& sysfs = "/sys");

}  // namespace tandra
