#pragma once
// The stall hook's record as the memory file keeps it: the encoder failure hook remembers through
// this, so a stall reported on Go Live lands in "hardware-encoders.json".

#include "output/encoder_memory/stalled.h"
#include "clock/supervisor/encoder_failure.h"

namespace tandra {

// The card's PCI location comes from its "pci:" device key; any other key gives none.
Stalled stalled_from_failure(const RememberedEncoderFailure& failure);

}  // namespace tandra
