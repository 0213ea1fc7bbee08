#pragma once
// The machine's graphics cards as the graphics-cards report lists them, taken from the GPU
// library's adapters joined with the PCI listing.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "clock/renderer/graphics_cards_report.h"
#include "gpu/card_listing.h"
#include "gpu/cards/display_connectors.h"
#include "gpu/cards/video_engines.h"

namespace tandra {

// One listed card as the report shows it, with its memory where the system's PCI device folders
// under `pci_root` tell it. No monitor or hardware encoder is known to the listing, so none is
// given.
ReportCard report_card_of(const gpu::ListedAdapter& listed, const gpu::AdapterInfo& info,
                          const std::string& pci_root = "/sys/bus/pci/devices");

// One entry per listed card, in listing order.
CardsInventory inventory_of_listing(const gpu::CardListing& listing);

// The desktop's monitors, in its order, on the cards whose connected connectors show them: the
// connector with the monitor's EDID, else the one of its name; the others (a name of no
// connector, or of connectors on several cards, or a card the inventory does not list) are
// claimed by no card.
void place_desktop_monitors(CardsInventory& inventory,
                            std::span<const gpu::DesktopDisplay> monitors,
                            std::span<const gpu::DisplayConnector> connectors);

// Each card's hardware encoder where the system can open one on it: an adapter of the system's
// listing, and for NVIDIA's encoder a device of the CUDA driver. Software cards have none.
void attach_hardware_encoders(CardsInventory& inventory, const gpu::SystemAdapterListing& listing,
                              const gpu::CudaInventory& cuda);

// The monitors of the X desktop `display_name` (null: $DISPLAY) by XRandR's names, each with the
// EDID the first of its outputs that has one gave; none when no X server answers (a Wayland
// desktop without one lists no monitors here).
std::vector<gpu::DesktopDisplay> x_desktop_monitors(const char* display_name);

// Lists the cards of this machine now, with the monitors of the X desktop `display_name`; a
// failure is the GPU library's text.
Result<CardsInventory> present_card_inventory(const char* display_name = nullptr);

// How many listings this process has made: each costs a graphics instance whose driver probe may
// write warnings to the log, so what asks often must read a kept one.
uint64_t card_listings_made();

}  // namespace tandra
