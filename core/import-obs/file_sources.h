#pragma once
// Pictures, slide shows, media files and colours: the properties their OBS settings give.

#include "import-obs/source_turn.h"

namespace tandra {

// Does nothing for other kinds.
void convert_file_source(SourceTurn& turn);

}  // namespace tandra
