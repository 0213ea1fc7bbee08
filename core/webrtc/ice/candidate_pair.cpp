#include "webrtc/ice/candidate_pair.h"

#include <algorithm>

namespace tandra::webrtc {

uint64_t pair_priority(uint32_t controlling, uint32_t controlled) {
    const uint64_t low = std::min(controlling, controlled);
    const uint64_t high = std::max(controlling, controlled);
    return (low << 32) + 2 * high + (controlling > controlled ? 1 : 0);
}

std::vector<CandidatePair> form_pairs(const std::vector<HostCandidate>& local,
                                      const std::vector<RemoteCandidate>& remote) {
    std::vector<CandidatePair> pairs;
    for (const HostCandidate& ours : local) {
        for (const RemoteCandidate& theirs : remote) {
            if (ours.address.family != theirs.address.family) {
                continue;
            }
            const bool repeated = std::any_of(pairs.begin(), pairs.end(), [&](const CandidatePair& p) {
                return p.local.address == ours.address && p.remote.address == theirs.address;
            });
            if (!repeated) {
                pairs.push_back({ours, theirs, pair_priority(ours.priority, theirs.priority)});
            }
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const CandidatePair& a, const CandidatePair& b) {
        return a.priority > b.priority;
    });
    return pairs;
}

}  // namespace tandra::webrtc
