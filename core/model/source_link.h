#pragma once
// Forwarding sources (mirrors, dynamic sources, switchers) show another source named by their
// "source" property; this follows such links to the source actually shown.

#include <optional>
#include <string_view>

#include "base/base.h"
#include "model/model_state.h"

namespace tandra {

// "tandra.mirror", "tandra.dynamic" and "tandra.switcher".
bool is_forwarding_source_type(std::string_view type_id);

// The first source along the "source" links of a forwarding source that forwards no further.
// Nothing when `source_id` is missing or does not forward, when a link is missing, null, of
// another kind or leads to a missing source, or when seven links still end on a forwarding
// source (which also stops a loop of links).
std::optional<Uuid> source_link_target(const ModelState& state, const Uuid& source_id);

}  // namespace tandra
