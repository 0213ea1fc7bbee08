#include "ffi/renderer/card_inventory.h"

#include <memory>

#include "gpu/cards/card_memory.h"
#include "gpu/cards/pci_devices.h"
#include "gpu/library.h"
#include "gpu/surface/window_environment.h"

namespace tandra {

ReportCard report_card_of(const gpu::ListedAdapter& listed, const gpu::AdapterInfo& info,
                          const std::string& pci_root) {
    ReportCard card;
    card.id = listed.id;
    card.kind = gpu::kind_word(info);
    card.backend = std::string(gpu::backend_name(info.backend));
    card.driver = info.description;
    if (card.kind == "software") {
        card.memory_unknown = "a software renderer draws in the machine's own memory";
    } else {
        const gpu::CardMemory memory = gpu::card_memory(listed.id, pci_root);
        card.memory = memory.bytes;
        card.memory_unknown = memory.why;
    }
    return card;
}

CardsInventory inventory_of_listing(const gpu::CardListing& listing) {
    CardsInventory inventory;
    for (const gpu::ListedCard& card : listing.cards) {
        inventory.cards.push_back(report_card_of(card.listed, card.info));
    }
    return inventory;
}

Result<CardsInventory> present_card_inventory() {
    // The same environment the renderer's instance is made in, so both see the same cards.
    gpu::prepare_window_environment();
    const gpu::Library* library = TRY(gpu::gpu_library());
    std::shared_ptr<gpu::Instance> instance = TRY(gpu::Instance::create(*library));
    const gpu::SysfsPciDevices pci;
    return inventory_of_listing(gpu::list_cards(*instance, pci));
}

}  // namespace tandra
