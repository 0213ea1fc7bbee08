#pragma once
// How a usage entry of the system's counters is matched to a card of the inventory: both sides
// turned into keys of one form, "pci:" with the slot in normal form or "luid:" with the LUID.

#include <string>
#include <string_view>
#include <vector>

#include "gpu/cards/adapter_id.h"

namespace tandra::gpu_usage {

// "pci:01:00.0" when the text reads as a PCI location (with or without its domain), else
// "luid:" and the text with ASCII letters lowered.
std::string normal_usage_key(std::string_view key);

// The keys a card answers to: its slot, its LUID (lowered), each when it has one.
std::vector<std::string> card_usage_keys(const gpu::AdapterId& card);

}  // namespace tandra::gpu_usage
