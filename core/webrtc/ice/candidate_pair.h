#pragma once
// A candidate pair of the check list (RFC 8445 6.1.2): one of our host candidates and one of the
// peer's candidates of the same address family, with the pair priority that orders the checks.
//
//   auto pairs = form_pairs(local_candidates, remote_candidates);  // highest priority first

#include <cstdint>
#include <vector>

#include "webrtc/sdp/remote_candidate.h"
#include "webrtc/stun/host_candidate.h"

namespace tandra::webrtc {

// RFC 8445 6.1.2.3: 2^32 min(G, D) + 2 max(G, D) + (G > D), G the controlling agent's candidate
// priority and D the controlled one's.
uint64_t pair_priority(uint32_t controlling, uint32_t controlled);

struct CandidatePair {
    HostCandidate local{};
    RemoteCandidate remote{};
    uint64_t priority = 0;  // with this agent controlling

    friend bool operator==(const CandidatePair&, const CandidatePair&) = default;
};

// Every local candidate with every remote one of its family, highest priority first (ties keep
// the candidates' order); a pair that repeats an earlier one's addresses is left out.
std::vector<CandidatePair> form_pairs(const std::vector<HostCandidate>& local,
                                      const std::vector<RemoteCandidate>& remote);

}  // namespace tandra::webrtc
