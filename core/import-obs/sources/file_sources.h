#pragma once
// Pictures, slide shows, media files, colours and web pages: the properties their OBS settings
// give.

#include "import-obs/source_turn.h"

namespace tandra {

// Does nothing for other kinds.
void convert_file_source(SourceTurn& turn);

}  // namespace tandra
