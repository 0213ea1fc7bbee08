#pragma once
// Whether a track's sound has settled: a whole block of it at exactly one level per channel.

#include <cmath>
#include <cstddef>

#include "audio/engine/audio_shared.h"
#include "base/channel.h"

namespace tandra::ffi_testing {

// Takes `track`'s waiting blocks until one carries exactly `left`, `right` (within 1e-4) in
// every frame; false once none is left.
inline bool takes_steady_block(Receiver<audio::TapBlock>& track, float left, float right) {
    while (auto block = track.try_recv()) {
        const auto& samples = *block->samples;
        bool steady = !samples.empty();
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            steady = steady && std::fabs(samples[i] - left) < 1e-4f &&
                     std::fabs(samples[i + 1] - right) < 1e-4f;
        }
        if (steady) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra::ffi_testing
