#pragma once
// The source types whose pictures come continuously from outside the model (cameras, captures,
// media, pages, network feeds) and plug-in types: the ones a projector can show and a switcher's
// members keep running for.

#include <string_view>

#include "base/uuid.h"

namespace tandra {

struct ModelState;

// The live kinds, and plug-in types "plugin.<vendor>/<name>".
bool source_kind_is_live(std::string_view type_id);

// The capture kinds: network video, shared textures, cameras and game capture (the whole type id,
// letter case counting).
bool source_type_is_capture(std::string_view type_id);
// Whether the snapshot holds a source of that id of a capture kind; false for any other id (a
// scene's, a deleted source's).
bool is_capture_source(const ModelState& state, const Uuid& id);

}  // namespace tandra
