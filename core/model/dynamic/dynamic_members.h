#pragma once
// The members of a dynamic source's library: the sources whose `owner` is the dynamic source.
// When a collection loads, every source a library names becomes a member, taken over when
// nothing else uses it and copied otherwise.

#include <string>
#include <string_view>
#include <vector>

#include "model/state/model_state.h"

namespace tandra {


// A name no canvas, source or scene holds yet: the dynamic source's name, ": " and the trimmed
// label (or "item" for a blank one), with " 2", " 3", ... appended while it is taken. A label
// that would make the name too long is shortened, and control characters in it are dropped.
std::string library_item_name(const ModelState& state, std::string_view dynamic_name,
                              std::string_view label);

// Makes every source a dynamic source's library names a member of it, run once on a state being
// loaded, before anyone sees it. A source that something else uses (a scene layer, a switcher,
// mirror or dynamic source showing it, another library, a picture detector), or that another
// node owns, is copied into a new member and the library is pointed at the copy. Returns one
// line per copy: the dynamic source's name, ": " and the copied source's name.
std::vector<std::string> adopt_library_items(ModelState& state);

}  // namespace tandra
