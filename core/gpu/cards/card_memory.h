#pragma once
// How much memory of its own a graphics card has, where Linux tells it: the amdgpu driver gives
// the size in its PCI device folder (mem_info_vram_total); other drivers give nothing that can be
// read without the card's own library, so their size is unknown, and the report says why.

#include <cstdint>
#include <optional>
#include <string>

#include "gpu/cards/adapter_id.h"

namespace tandra::gpu {

struct CardMemory {
    uint64_t bytes = 0;              // 0 when unknown
    std::optional<std::string> why;  // why it is unknown; none when `bytes` is known
};

// `pci_root` holds one folder per PCI device ("0000:01:00.0"), as /sys/bus/pci/devices does.
CardMemory card_memory(const AdapterId& card, const std::string& pci_root = "/sys/bus/pci/devices");

}  // namespace tandra::gpu
