#pragma once
// The controlling ICE agent of a WHIP publisher (RFC 8445; the server is often ICE lite, and then
// only this side checks), without I/O or a clock: the caller hands in every STUN datagram from
// the shared socket with the time, sends what poll_transmit gives, calls handle_timeout at
// next_timeout, and reads the state changes.
//
// Checks go out one per pacing interval (Ta, 50 ms), highest pair priority first, each
// retransmitted as a STUN transaction; the first pair that answers is nominated with a check
// carrying USE-CANDIDATE, and its success selects it (state connected). Checks the peer sends are
// answered, and start a triggered check on their pair. When every pair's check has failed or
// timed out, the state becomes failed. On the selected pair, consent freshness (RFC 7675) keeps
// checking: unanswered checks make the state disconnected, answers make it connected again, and
// consent lapsing (30 s) or revoked (403) makes it failed.
//
// This agent is always the controlling one: a peer that claims that role too gets 487 (Role
// Conflict), which makes an RFC 8445 peer take the controlled role; a 487 to our check fails
// that pair.
//
//   IceAgent ice({.credentials = {...}, .local_candidates = {host},
//                 .remote_candidates = answer.candidates}, now);
//   ice.receive(datagram, source, now);  ice.handle_timeout(now);
//   while (auto out = ice.poll_transmit()) socket.send_to(out->bytes, out->destination);
//   while (auto state = ice.poll_state_change()) ...;
//
// One thread at a time.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "webrtc/ice/candidate_pair.h"
#include "webrtc/sdp/remote_candidate.h"
#include "webrtc/stun/binding_transaction.h"
#include "webrtc/stun/connectivity_check.h"
#include "webrtc/stun/consent.h"
#include "webrtc/stun/host_candidate.h"
#include "webrtc/wire/instant.h"
#include "webrtc/wire/socket_address.h"

namespace tandra::webrtc {

enum class IceState : uint8_t { checking, connected, disconnected, failed, closed };

struct IceTimes {
    Duration pacing = std::chrono::milliseconds(50);  // Ta
    RetransmitTimes check{};                           // RFC 8489: 500 ms, 7 sends, 16 RTO
    ConsentTimes consent{};
};

struct IceConfig {
    IceCredentials credentials{};
    std::vector<HostCandidate> local_candidates{};
    std::vector<RemoteCandidate> remote_candidates{};
    IceTimes times{};
    // 64 random bits a call, for transaction ids, the tie-breaker and the consent spread; empty:
    // OpenSSL's generator.
    std::function<uint64_t()> random{};
};

// A datagram to send from the local candidate's socket.
struct IceTransmit {
    SocketAddress source{};
    SocketAddress destination{};
    std::vector<uint8_t> bytes{};
};

class IceAgent {
  public:
    // Checks may start at `now`.
    IceAgent(IceConfig config, Instant now);

    IceState state() const { return state_; }
    // The nominated pair, once connected.
    const std::optional<CandidatePair>& selected_pair() const { return selected_; }
    // Why the agent failed: "no candidate pair answered the connectivity checks", "consent to
    // send expired", "the server revoked consent to send".
    const std::string& failure() const { return failure_; }
    // Media may go to the selected pair: connected or disconnected, with consent.
    bool can_send(Instant now) const;

    // A candidate the peer gave later (trickle); a repeated one is ignored.
    void add_remote_candidate(const RemoteCandidate& candidate);

    // A datagram the demultiplexer found to be STUN, from `source`, to the local candidate at
    // `local` (our one socket). Returns false when it was not a request or response this agent
    // takes (it is dropped).
    bool receive(std::span<const uint8_t> datagram, const SocketAddress& source,
                 const SocketAddress& local, Instant now);

    std::optional<Instant> next_timeout() const;
    void handle_timeout(Instant now);

    std::optional<IceTransmit> poll_transmit();
    std::optional<IceState> poll_state_change();

    // Stops everything; nothing more is sent.
    void close();

    uint64_t tie_breaker() const { return tie_breaker_; }

  private:
    enum class PairState : uint8_t { waiting, in_progress, succeeded, failed };

    struct Pair {
        CandidatePair pair{};
        PairState state = PairState::waiting;
        std::optional<BindingTransaction> check{};
        std::optional<BindingTransaction> nomination{};
        bool nominated = false;
    };

    TransactionId new_transaction_id();
    uint64_t random_u64();
    void set_state(IceState state, Instant now);
    void fail(std::string why, Instant now);
    Pair* find_pair(const SocketAddress& local, const SocketAddress& remote);
    void start_check(Pair& pair, bool nominate, Instant now);
    void send(const Pair& pair, std::span<const uint8_t> bytes);
    void poll_transactions(Instant now);
    void on_request(std::span<const uint8_t> datagram, const StunMessage& message,
                    const SocketAddress& source, const SocketAddress& local, Instant now);
    bool on_response(std::span<const uint8_t> datagram, const StunMessage& message,
                     const SocketAddress& source, Instant now);
    void nominate_next(Instant now);
    void check_all_failed(Instant now);
    void run_consent(Instant now);
    uint32_t check_priority(const HostCandidate& local) const;

    IceConfig config_;
    uint64_t tie_breaker_ = 0;
    IceState state_ = IceState::checking;
    std::string failure_;
    std::vector<Pair> pairs_;  // highest priority first
    std::deque<size_t> triggered_;
    Instant next_pacing_;
    std::optional<CandidatePair> selected_;
    std::optional<ConsentFreshness> consent_;
    std::deque<BindingTransaction> consent_checks_;
    std::deque<IceTransmit> transmits_;
    std::deque<IceState> state_changes_;
    Instant last_now_;
};

}  // namespace tandra::webrtc
