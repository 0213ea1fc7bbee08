#include "plugin/ring/sample_repair.h"

#include <cmath>

namespace tandra::plugin::ring {

void repair_plugin_samples(std::span<float> samples, SampleRepairs& repairs) {
    for (float& sample : samples) {
        if (!std::isfinite(sample)) {
            sample = 0.0f;
            ++repairs.silenced;
        } else if (sample > plugin_sample_limit) {
            sample = plugin_sample_limit;
            ++repairs.clamped;
        } else if (sample < -plugin_sample_limit) {
            sample = -plugin_sample_limit;
            ++repairs.clamped;
        }
    }
}

}  // namespace tandra::plugin::ring
