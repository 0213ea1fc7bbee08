#include "output/sound_intake/sound_timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/saturate.h"
#include "base/saturating_to_int.h"

namespace tandra::output {
namespace {

// Seconds times 48000, rounded half away from zero, saturated; NaN gives 0.
int64_t samples_in(std::chrono::steady_clock::duration gap) {
    const double seconds = std::chrono::duration<double>(gap).count();
    return saturating_to_int<int64_t>(std::round(seconds * sound_rate), 0);
}

int64_t first_block_offset(const SoundBlockView& block,
                           std::optional<std::chrono::steady_clock::time_point> video_epoch) {
    if (!block.made_at || !video_epoch) return 0;
    if (*block.made_at >= *video_epoch) return samples_in(*block.made_at - *video_epoch);
    return saturating_sub(0, samples_in(*video_epoch - *block.made_at));
}

}  // namespace

bool place_sound_block(SoundTimeline& timeline, const SoundBlockView& block,
                       std::optional<std::chrono::steady_clock::time_point> video_epoch) {
    int64_t position = 0;
    bool first = false;
    if (timeline.placed) {
        const uint64_t steps =
            block.sequence > timeline.first_sequence ? block.sequence - timeline.first_sequence : 0;
        position = saturating_add(timeline.base_offset,
                                  saturating_mul(saturating_from_u64(steps), block_frames));
    } else {
        position = first_block_offset(block, video_epoch);
        timeline.placed = true;
        timeline.first_sequence = block.sequence;
        timeline.base_offset = position;
        first = true;
    }
    const int64_t before_start = position < 0 ? saturating_sub(0, position) : 0;
    const int64_t skip = std::min<int64_t>(before_start, block_frames);
    const int64_t start = std::max<int64_t>(position, 0);
    // An Opus stream begins where its first block lands; AAC is filled with silence from 0.
    if (first && timeline.packed) timeline.sent = start;
    if (before_start >= block_frames) return false;

    const int64_t queued_end =
        saturating_add(static_cast<int64_t>(timeline.left.size()), timeline.sent);
    if (start < queued_end) return false;
    if (start > queued_end) {
        const int64_t gap = std::min<int64_t>(start - queued_end, sound_rate);
        timeline.left.insert(timeline.left.end(), static_cast<size_t>(gap), 0.0f);
        timeline.right.insert(timeline.right.end(), static_cast<size_t>(gap), 0.0f);
    }
    const size_t pairs = block.samples.size() / 2;  // an odd last float is ignored
    for (size_t pair = static_cast<size_t>(skip); pair < pairs; ++pair) {
        timeline.left.push_back(block.samples[2 * pair]);
        timeline.right.push_back(block.samples[2 * pair + 1]);
    }
    return true;
}

void cut_sound_at(SoundTimeline& timeline, int64_t end) {
    const int64_t keep = std::max<int64_t>(0, saturating_sub(end, timeline.sent));
    if (static_cast<int64_t>(timeline.left.size()) > keep) {
        timeline.left.resize(static_cast<size_t>(keep));
    }
    if (static_cast<int64_t>(timeline.right.size()) > keep) {
        timeline.right.resize(static_cast<size_t>(keep));
    }
}

}  // namespace tandra::output
