#include "output/sink/take/track_take_mask.h"

#include <algorithm>

namespace tandra::output {

namespace {

bool listed(std::span<const uint64_t> ids, uint64_t id) {
    return std::ranges::find(ids, id) != ids.end();
}

bool take(const PipelineStream& track, size_t variant, const AudioSelection& selection,
          std::optional<uint64_t> current_id, std::span<const uint64_t> exclusion_ids,
          std::span<const uint64_t> inclusion_ids) {
    const bool current = current_id && *current_id == track.index;
    switch (track.kind) {
        case StreamKind::MainVideo:
            return true;
        case StreamKind::Rung:
            return variant == 3 || variant == 4;
        case StreamKind::AacTrack:
            return variant == 0 || ((variant == 1 || variant == 2) && current);
        case StreamKind::AacTrack99:
            switch (variant) {
                case 0:
                    return !listed(exclusion_ids, track.index);
                case 1:
                    return current;
                case 2:
                    return track.index == std::get<VodSafeAac>(selection).vod_id;
                default:
                    return false;
            }
        case StreamKind::OpusTrack:
            return (variant == 3 && current) || (variant == 4 && listed(inclusion_ids, track.index));
    }
    return false;
}

}  // namespace

void track_take_mask(std::span<const PipelineStream> tracks, const AudioSelection& selection,
                     std::optional<uint64_t> current_id, std::span<const uint64_t> exclusion_ids,
                     std::span<const uint64_t> inclusion_ids, std::vector<uint8_t>& mask) {
    const size_t variant = selection.index();
    mask.reserve(mask.size() + tracks.size());
    for (const PipelineStream& track : tracks) {
        mask.push_back(
            take(track, variant, selection, current_id, exclusion_ids, inclusion_ids) ? 1 : 0);
    }
}

}  // namespace tandra::output
