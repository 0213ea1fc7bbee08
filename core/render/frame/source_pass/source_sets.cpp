#include "render/frame/source_pass/source_sets.h"

namespace tandra::render {

bool source_shown(const FrameSourceSets& sets, const Uuid& source) {
    return sets.program.contains(source) || sets.other_views.contains(source) ||
           sets.referenced.contains(source) || sets.kept_live.contains(source);
}

SourceIds referenced_sources(const SourceIds& externally_shown,
                               const std::vector<ReferencedList>& lists,
                               const SourceIds& program, const SourceIds& scene_ids,
                               const std::function<SourceIds(const std::vector<Uuid>&)>& expand) {
    SourceIds referenced = externally_shown;
    for (const auto& [owner, referred] : lists) {
        if (!program.contains(owner) && !scene_ids.contains(owner)) {
            continue;
        }
        if (expand) {
            referenced.merge(expand(referred));
        } else {
            referenced.insert(referred.begin(), referred.end());
        }
    }
    return referenced;
}

SourceIds kept_live_sources(const SourceIds& kept_live, bool keep_all_live,
                              const std::vector<Uuid>& all_sources) {
    SourceIds kept = kept_live;
    if (keep_all_live) {
        kept.insert(all_sources.begin(), all_sources.end());
    }
    return kept;
}

}  // namespace tandra::render
