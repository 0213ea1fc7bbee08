#pragma once
// The cards the renderer could draw on, and the Automatic card, on Linux: the GPU library's
// adapters of the Vulkan back end (a user's card, at the core feature level), then of OpenGL ES
// (Mesa's llvmpipe when there is no card, at the compatibility level), joined with the PCI
// listing for their slots and folded to one entry per card.

#include <string>
#include <vector>

#include "base/error.h"
#include "gpu/cards/adapter_fold.h"
#include "gpu/cards/automatic_correction.h"
#include "gpu/cards/pci_devices.h"
#include "gpu/instance.h"

namespace tandra::gpu {

struct ListedCard {
    Adapter adapter;
    AdapterInfo info;
    CardDescription description;
    ListedAdapter listed;
};

struct CardListing {
    std::vector<ListedCard> cards;
    std::vector<FoldedAdapter> set_aside;
};

// The requests tried, in order.
std::vector<AdapterRequest> linux_adapter_requests();

// "software" for a renderer that draws on the processor, else "discrete", "integrated" or
// "unknown". Dawn's OpenGL ES back end gives llvmpipe the unknown type, so the known software
// rasterizers are also told by name.
std::string kind_word(const AdapterInfo& info);

// The card's identity: the adapter's name and ids (an all-ones id is unknown), with the slot and
// subsystem of the one PCI display card that has the same ids.
ListedAdapter identify_card(const AdapterInfo& info, const std::vector<ListedAdapter>& pci_cards);

// Never fails; software renderers are left out when any other card is there. Folded adapters
// are reported once per run on standard error.
CardListing list_cards(Instance& instance, const PciDeviceSource& pci);

// The card to draw on when the choice is Automatic: the first request's offer that is not a
// software renderer, else the first offer; corrected when it only stands in for a listed card.
Result<ListedCard> automatic_card(Instance& instance, const PciDeviceSource& pci);

}  // namespace tandra::gpu
