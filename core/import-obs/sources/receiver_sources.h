#pragma once
// NDI and Spout receivers and input overlays: the properties their OBS settings give.

#include "import-obs/source_turn.h"

namespace tandra {

// Does nothing for other kinds.
void convert_receiver_source(SourceTurn& turn);

}  // namespace tandra
