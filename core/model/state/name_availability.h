#pragma once
// Whether a proposed display name may be given to a new node: a valid name whose key no node of
// the collection holds yet. Canvases, sources and scenes share one name space (a reference by name
// must find one node), so the caller hands the names of every kind in use.

#include <expected>
#include <ranges>

#include "model/records/values/name.h"

namespace tandra {

// `candidate` is what parse_name gave for the proposal; a refused proposal is never free, so a
// caller trying numbered variants must stop once the proposal itself is refused. Each of
// `names_in_use` is a range of texts or Names, e.g. the canvases', the sources' and the scenes'.
template <std::ranges::input_range... NameLists>
bool name_is_free(const std::expected<Name, NameError>& candidate, NameLists&&... names_in_use) {
    if (!candidate) {
        return false;
    }
    return !(name_collides(names_in_use, candidate->text()) || ...);
}

}  // namespace tandra
