#pragma once
// The stall hook's record as the memory file keeps it: the encoder failure hook remembers through
// this, so a stall reported on Go Live lands in "hardware-encoders.json".

#include <filesystem>
#include <functional>
#include <vector>

#include "clock/supervisor/encoder_failure.h"
#include "output/encoder_memory/encoder_memory.h"
#include "output/encoder_memory/stalled.h"

namespace tandra {

// The card's PCI location comes from its "pci:" device key; any other key gives none.
Stalled stalled_from_failure(const RememberedEncoderFailure& failure);

// What recording a failure needs of the memory: the present cards (device key "pci:{slot}" for a
// card with a slot), the stall written to the file at `path`, and Automatic's skip list made
// again from the file and the cards afterwards.
EncoderFailureServices memory_failure_services(const std::filesystem::path& path,
                                               std::function<std::vector<InventoryCard>()> cards,
                                               EncoderSkipList& skips, LogLine log);

}  // namespace tandra
