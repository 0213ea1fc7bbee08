#include "whip/session/layer_step.h"

namespace tandra::whip {

uint64_t ladder_sending_kbps(const std::vector<WhipSection>& sections,
                             const std::vector<uint32_t>& rates) {
    uint64_t sending = ladder_sound_kbps;
    for (size_t i = 0; i < sections.size() && i < rates.size(); ++i) {
        if (sections[i].active) {
            sending += rates[i];
        }
    }
    return sending;
}

LadderResult ladder_step(std::vector<WhipSection>& sections, const std::vector<uint32_t>& rates,
                         LadderCounters& counters, const LadderReading& reading) {
    const uint64_t sending = ladder_sending_kbps(sections, rates);
    bool estimate_low = false;
    if (reading.estimate_bps && *reading.estimate_bps < sending * 900) {
        ++counters.low_estimate_seconds;
        estimate_low = counters.low_estimate_seconds >= low_estimate_steps;
    } else {
        counters.low_estimate_seconds = 0;
    }
    if (reading.loss) {
        if (*reading.loss > 0.03F) {
            ++counters.lossy_seconds;
        } else if (*reading.loss < 0.01F) {
            counters.lossy_seconds = 0;
        }
    }
    if (estimate_low || counters.lossy_seconds >= lossy_steps) {
        for (size_t i = sections.size(); i-- > 1;) {
            if (sections[i].active) {
                sections[i].active = false;
                counters = {};
                return {LadderChange::dropped, i};
            }
        }
        return {};
    }
    size_t next = 0;
    for (size_t i = 1; i < sections.size(); ++i) {
        if (!sections[i].active) {
            next = i;
            break;
        }
    }
    if (next == 0) {
        return {};
    }
    const bool lossy = reading.loss && *reading.loss >= 0.01F;
    const uint64_t wanted = sending + (next < rates.size() ? rates[next] : 0);
    if ((reading.estimate_bps && *reading.estimate_bps < wanted * 1200) || lossy) {
        counters.good_seconds = 0;
        return {};
    }
    ++counters.good_seconds;
    if (counters.good_seconds < good_steps) {
        return {};
    }
    sections[next].active = true;
    sections[next].waiting_for_keyframe = true;
    counters.good_seconds = 0;
    return {LadderChange::restored, next};
}

}  // namespace tandra::whip
