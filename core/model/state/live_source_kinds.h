#pragma once
// The source types whose pictures come continuously from outside the model (cameras, captures,
// media, pages, network feeds) and plug-in types: the ones a projector can show and a switcher's
// members keep running for.

#include <string_view>

namespace tandra {

// The live kinds, and plug-in types "plugin.<vendor>/<name>".
bool source_kind_is_live(std::string_view type_id);

}  // namespace tandra
