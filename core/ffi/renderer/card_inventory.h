#pragma once
// The machine's graphics cards as the graphics-cards report lists them, taken from the GPU
// library's adapters joined with the PCI listing.

#include <string>

#include "base/error.h"
#include "ffi/renderer/graphics_cards_report.h"
#include "gpu/card_listing.h"

namespace tandra {

// One listed card as the report shows it, with its memory where the system's PCI device folders
// under `pci_root` tell it. No monitor or hardware encoder is known to the listing, so none is
// given.
ReportCard report_card_of(const gpu::ListedAdapter& listed, const gpu::AdapterInfo& info,
                          const std::string& pci_root = "/sys/bus/pci/devices");

// One entry per listed card, in listing order.
CardsInventory inventory_of_listing(const gpu::CardListing& listing);

// Lists the cards of this machine now; a failure is the GPU library's text.
Result<CardsInventory> present_card_inventory();

}  // namespace tandra
