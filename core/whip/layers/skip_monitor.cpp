#include "whip/layers/skip_monitor.h"

namespace tandra::whip {

SkipReading SkipMonitor::observe(uint64_t encoded, uint64_t skipped) {
    SkipReading reading;
    if (has_previous) {
        // A count that went down (a restarted counter) moved by nothing.
        const uint64_t d_encoded = encoded > previous_encoded ? encoded - previous_encoded : 0;
        const uint64_t d_skipped = skipped > previous_skipped ? skipped - previous_skipped : 0;
        const uint64_t total = d_encoded + d_skipped;
        if (total > 0) {
            reading.known = true;
            reading.percent = static_cast<float>(static_cast<double>(d_skipped) /
                                                 static_cast<double>(total) * 100.0);
        }
    }
    has_previous = true;
    previous_encoded = encoded;
    previous_skipped = skipped;
    if (cooldown > 0) {
        --cooldown;
        consecutive = 0;
        return reading;
    }
    if (reading.known && reading.percent > (strict ? 2.0f : 5.0f)) {
        ++consecutive;
        reading.trigger = consecutive >= 3;
    } else {
        consecutive = 0;
    }
    return reading;
}

}  // namespace tandra::whip
