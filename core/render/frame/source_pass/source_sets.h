#pragma once
// The frame-wide sets of the source pass: what the frame shows, what shown owners refer to,
// what is kept live and what the collection uses.

#include <functional>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "render/frame/source_pass/source_pass_state.h"

namespace tandra::render {

struct FrameSourceSets {
    SourceIds program;
    SourceIds other_views;  // without the program's sources
    SourceIds transition;   // only for a stinger frame
    SourceIds referenced;
    SourceIds kept_live;
    SourceIds used;
};

using ReferencedList = std::pair<Uuid, std::vector<Uuid>>;  // owner, the nodes it refers to

// In the program, other-views, referenced or kept-live set.
bool source_shown(const FrameSourceSets& sets, const Uuid& source);

// The externally shown set plus what owners on program, or scenes, refer to; `expand` replaces
// scene ids by the sources those scenes hold.
SourceIds referenced_sources(const SourceIds& externally_shown,
                               const std::vector<ReferencedList>& lists,
                               const SourceIds& program, const SourceIds& scene_ids,
                               const std::function<SourceIds(const std::vector<Uuid>&)>& expand);

SourceIds kept_live_sources(const SourceIds& kept_live, bool keep_all_live,
                              const std::vector<Uuid>& all_sources);

}  // namespace tandra::render
