#pragma once
// Every graphics card the renderer could draw on, described: the GPU library's facts about the
// adapter (name, ids, type, back end, driver) with the PCI slot the card listing matched it to.
// The kernel facts that only Windows reports (LUID, video memory, paravirtualized, indirect
// display and remote flags) stay empty or false here.

#include <vector>

#include "gpu/card_listing.h"
#include "render/generated/chat_overlay/services/adapter_description.h"

namespace tandra::chat_overlay {

AdapterKind adapter_kind(const gpu::AdapterInfo& info);
AdapterBackend adapter_backend(gpu::Backend backend);

// The adapter's facts and the card the listing identified it as.
AdapterDescription describe_adapter(const gpu::AdapterInfo& info, const gpu::ListedAdapter& listed);

// In the listing's order; an empty list when there is no card. Never fails.
std::vector<AdapterDescription> enumerate_adapters(gpu::Instance& instance,
                                                   const gpu::PciDeviceSource& pci);

}  // namespace tandra::chat_overlay
