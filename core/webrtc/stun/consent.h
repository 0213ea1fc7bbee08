#pragma once
// Consent freshness (RFC 7675) as a state machine without a clock: while media flows, a binding
// request with a new transaction id goes out every interval (5 s, varied between 0.8 and 1.2 by
// a factor the caller draws), never retransmitted; a verified success response to any check of
// the last expiry period renews consent; consent lapses 30 s after the last renewal, and a
// 403 error response revokes it at once. Missing answers to the latest checks make the pair
// "disconnected" before consent lapses, so the session can report it.

#include <cstdint>
#include <deque>
#include <optional>

#include "webrtc/stun/message.h"
#include "webrtc/wire/instant.h"

namespace tandra::webrtc {

struct ConsentTimes {
    Duration interval = std::chrono::seconds(5);
    Duration expiry = std::chrono::seconds(30);
    // How long a check may go unanswered before it counts as missed.
    Duration answer_wait = std::chrono::seconds(1);
    // Missed checks in a row (none answered since) that make the pair disconnected.
    uint32_t missed_for_disconnected = 2;
};

enum class ConsentState : uint8_t { fresh, disconnected, expired, revoked };

class ConsentFreshness {
  public:
    // Consent starts with the connectivity check that succeeded at `granted_at`.
    explicit ConsentFreshness(Instant granted_at, ConsentTimes times = {});

    ConsentState state(Instant now) const;
    bool can_send(Instant now) const {
        const ConsentState s = state(now);
        return s == ConsentState::fresh || s == ConsentState::disconnected;
    }

    // Whether the next check should go out now.
    bool check_due(Instant now) const;
    // The earliest instant at which state or check_due may change: `now` while a check is due,
    // Instant::max() once consent has ended.
    Instant next_time(Instant now) const;

    // A check with a new transaction id went out at `now`. `spread` is the caller's random draw
    // for the wait before the next one, clamped to 0.8 to 1.2.
    void check_sent(const TransactionId& transaction_id, Instant now, double spread);

    // Whether the id is one of this machine's checks still worth an answer.
    bool is_check(const TransactionId& transaction_id) const;
    // A verified success response to one of the checks renews consent; returns whether it was
    // one of them.
    bool on_success(const TransactionId& transaction_id, Instant now);
    // A verified 403 error response to one of the checks ends consent for good.
    bool on_forbidden(const TransactionId& transaction_id);

    Instant last_renewed() const { return renewed_; }

  private:
    struct SentCheck {
        TransactionId transaction_id;
        Instant sent;
    };

    void forget_old(Instant now);

    ConsentTimes times_;
    Instant renewed_;
    Instant next_check_;
    bool revoked_ = false;
    std::deque<SentCheck> sent_;  // oldest first, those of the last expiry period
};

}  // namespace tandra::webrtc
