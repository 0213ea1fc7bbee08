#include "render/stills/still_budget.h"

#include <algorithm>
#include <tuple>

namespace tandra::render {

Evictions choose_evictions(std::vector<StillCandidate> candidates, uint64_t budget,
                           int64_t frame_time_ms) {
    Evictions out;
    for (const StillCandidate& c : candidates) {
        out.kept_bytes += c.bytes;
    }
    if (out.kept_bytes <= budget) {
        return out;
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const StillCandidate& a, const StillCandidate& b) {
                  return std::tuple(a.last_on_air.has_value(), a.last_on_air.value_or(0), a.path) <
                         std::tuple(b.last_on_air.has_value(), b.last_on_air.value_or(0), b.path);
              });
    for (const StillCandidate& c : candidates) {
        if (out.kept_bytes <= budget) {
            break;
        }
        if (c.last_on_air && frame_time_ms - *c.last_on_air < on_air_protection_ms) {
            continue;
        }
        out.paths.push_back(c.path);
        out.kept_bytes -= c.bytes;
    }
    return out;
}

uint64_t room_for_reads(uint64_t budget, uint64_t kept_bytes, uint64_t in_flight_bytes) {
    const uint64_t used = kept_bytes + in_flight_bytes;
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
