#pragma once
// Sound from a plug-in is a stranger's input: what its host writes into a ring is made fit for
// the mixer before the studio hands it on. A sample that is not a number or is infinite becomes
// silence; any other is kept within full scale, the range the mixer takes. Both are counted.

#include <cstdint>
#include <span>

namespace tandra::plugin::ring {

// The largest magnitude a plug-in's sample keeps: full scale.
inline constexpr float plugin_sample_limit = 1.0f;

struct SampleRepairs {
    uint64_t silenced = 0;  // samples that were not finite
    uint64_t clamped = 0;   // finite samples beyond full scale
    friend bool operator==(const SampleRepairs&, const SampleRepairs&) = default;
};

// Repairs the samples in place and adds what it repaired to `repairs`.
void repair_plugin_samples(std::span<float> samples, SampleRepairs& repairs);

}  // namespace tandra::plugin::ring
