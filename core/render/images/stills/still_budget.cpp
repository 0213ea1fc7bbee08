#include "render/images/stills/still_budget.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace tandra::render {
namespace {

// Sizes add up without wrapping: a sum past 64 bits stays at the largest value.
uint64_t add_saturating(uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace

Evictions choose_evictions(std::vector<StillCandidate> candidates, uint64_t budget,
                           int64_t frame_time_ms) {
    Evictions out;
    // The running total is kept in 128 bits: candidates' sizes past 64 bits in sum neither wrap
    // nor stop the eviction early.
    unsigned __int128 kept = 0;
    for (const StillCandidate& c : candidates) {
        kept += c.bytes;
    }
    auto report = [&] {
        out.kept_bytes = kept > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(kept);
        return out;
    };
    if (kept <= budget) {
        return report();
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const StillCandidate& a, const StillCandidate& b) {
                  return std::tuple(a.last_on_air.has_value(), a.last_on_air.value_or(0), a.path) <
                         std::tuple(b.last_on_air.has_value(), b.last_on_air.value_or(0), b.path);
              });
    for (const StillCandidate& c : candidates) {
        if (kept <= budget) {
            break;
        }
        if (c.last_on_air && frame_time_ms - *c.last_on_air < on_air_protection_ms) {
            continue;
        }
        out.paths.push_back(c.path);
        kept -= c.bytes;
    }
    return report();
}

uint64_t room_for_reads(uint64_t budget, uint64_t kept_bytes, uint64_t in_flight_bytes) {
    const uint64_t used = add_saturating(kept_bytes, in_flight_bytes);
    return used >= budget ? 0 : budget - used;
}

std::vector<std::string> choose_budgeted_reads(std::vector<StillCandidate> candidates,
                                               uint64_t room) {
    std::sort(candidates.begin(), candidates.end(),
              [](const StillCandidate& a, const StillCandidate& b) {
                  if (a.last_on_air.has_value() != b.last_on_air.has_value()) {
                      return a.last_on_air.has_value();
                  }
                  if (a.last_on_air && *a.last_on_air != *b.last_on_air) {
                      return *a.last_on_air > *b.last_on_air;
                  }
                  if (!a.last_on_air && a.bytes != b.bytes) {
                      return a.bytes > b.bytes;
                  }
                  return a.path < b.path;
              });
    std::vector<std::string> taken;
    for (const StillCandidate& c : candidates) {
        if (c.bytes <= room) {
            room -= c.bytes;
            taken.push_back(c.path);
        }
    }
    return taken;
}

std::vector<std::string> random_pick_prefetch(const std::vector<std::string>& files,
                                              size_t picked, size_t ahead) {
    std::vector<std::string> out;
    if (files.empty()) {
        return out;
    }
    const size_t count = std::min(ahead + 1, files.size());
    for (size_t i = 0; i < count; ++i) {
        out.push_back(files[(picked + i) % files.size()]);
    }
    return out;
}

}  // namespace tandra::render
