#pragma once
// The frame-wide sets of the source pass: what the frame shows, what shown owners refer to,
// what is kept live and what the collection uses.

#include <functional>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "render/source_pass/source_pass_state.h"

namespace tandra::render {

struct FrameSourceSets {
    SourceIdSet program;
    SourceIdSet other_views;  // without the program's sources
    SourceIdSet transition;   // only for a stinger frame
    SourceIdSet referenced;
    SourceIdSet kept_live;
    SourceIdSet used;
};

using ReferencedList = std::pair<Uuid, std::vector<Uuid>>;  // owner, the nodes it refers to

// In the program, other-views, referenced or kept-live set.
bool source_shown(const FrameSourceSets& sets, const Uuid& source);

// The externally shown set plus what owners on program, or scenes, refer to; `expand` replaces
// scene ids by the sources those scenes hold.
SourceIdSet referenced_sources(const SourceIdSet& externally_shown,
                               const std::vector<ReferencedList>& lists,
                               const SourceIdSet& program, const SourceIdSet& scene_ids,
                               const std::function<SourceIdSet(const std::vector<Uuid>&)>& expand);

SourceIdSet kept_live_sources(const SourceIdSet& kept_live, bool keep_all_live,
                              const std::vector<Uuid>& all_sources);

}  // namespace tandra::render
