#include "output/encoder_memory/inventory_cards.h"

namespace tandra {

std::vector<InventoryCard> inventory_cards(const std::vector<gpu::DrmCard>& cards) {
    std::vector<InventoryCard> inventory;
    inventory.reserve(cards.size());
    for (const gpu::DrmCard& card : cards) {
        inventory.push_back(InventoryCard{card.id, card.driver_version});
    }
    return inventory;
}

std::vector<InventoryCard> system_inventory_cards(const std::filesystem::path& sysfs) {
    return inventory_cards(gpu::drm_cards(sysfs));
}

}  // namespace tandra
