#pragma once
// OBS's spectrum visualizer as an audio visualizer of ours: how it draws, from the plug-in's
// settings, and the name of the source it listens to, which becomes an id once every source
// exists.

#include <optional>
#include <string>

#include "import-obs/source_turn.h"

namespace tandra {

// Writes the visualizer's properties; answers the OBS name of the source it listens to, none
// for another kind or when it listens to none.
std::optional<std::string> convert_visualizer_source(SourceTurn& turn);

}  // namespace tandra
