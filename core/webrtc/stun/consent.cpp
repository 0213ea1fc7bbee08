#include "webrtc/stun/consent.h"

#include <algorithm>

namespace tandra::webrtc {

namespace {

// More checks than an expiry period can hold at the shortest spacing are never kept.
constexpr size_t max_remembered_checks = 16;

}  // namespace

ConsentFreshness::ConsentFreshness(Instant granted_at, ConsentTimes times)
    : times_(times), renewed_(granted_at), next_check_(granted_at + times.interval) {}

ConsentState ConsentFreshness::state(Instant now) const {
    if (revoked_) {
        return ConsentState::revoked;
    }
    if (now - renewed_ >= times_.expiry) {
        return ConsentState::expired;
    }
    uint32_t missed = 0;
    for (const SentCheck& check : sent_) {
        if (check.sent > renewed_ && now - check.sent >= times_.answer_wait) {
            ++missed;
        }
    }
    return missed >= times_.missed_for_disconnected && times_.missed_for_disconnected > 0
               ? ConsentState::disconnected
               : ConsentState::fresh;
}

bool ConsentFreshness::check_due(Instant now) const {
    return can_send(now) && now >= next_check_;
}

Instant ConsentFreshness::next_time(Instant now) const {
    const ConsentState current = state(now);
    if (current == ConsentState::expired || current == ConsentState::revoked) {
        return Instant::max();  // nothing changes any more
    }
    Instant next = std::max(next_check_, now);
    next = std::min(next, renewed_ + times_.expiry);
    for (const SentCheck& check : sent_) {
        const Instant missed_at = check.sent + times_.answer_wait;
        if (check.sent > renewed_ && missed_at > now) {
            next = std::min(next, missed_at);
        }
    }
    return next;
}

void ConsentFreshness::check_sent(const TransactionId& transaction_id, Instant now, double spread) {
    forget_old(now);
    sent_.push_back(SentCheck{transaction_id, now});
    while (sent_.size() > max_remembered_checks) {
        sent_.pop_front();
    }
    spread = std::clamp(spread, 0.8, 1.2);
    next_check_ = now + std::chrono::duration_cast<Duration>(times_.interval * spread);
}

bool ConsentFreshness::is_check(const TransactionId& transaction_id) const {
    return std::any_of(sent_.begin(), sent_.end(), [&](const SentCheck& check) {
        return check.transaction_id == transaction_id;
    });
}

bool ConsentFreshness::on_success(const TransactionId& transaction_id, Instant now) {
    if (revoked_ || !is_check(transaction_id) || now - renewed_ >= times_.expiry) {
        return false;
    }
    // The answer renews consent from when its check was sent, not when it came.
    for (const SentCheck& check : sent_) {
        if (check.transaction_id == transaction_id) {
            renewed_ = std::max(renewed_, check.sent);
        }
    }
    std::erase_if(sent_, [&](const SentCheck& check) { return check.sent <= renewed_; });
    return true;
}

bool ConsentFreshness::on_forbidden(const TransactionId& transaction_id) {
    if (!is_check(transaction_id)) {
        return false;
    }
    revoked_ = true;
    return true;
}

void ConsentFreshness::forget_old(Instant now) {
    while (!sent_.empty() && now - sent_.front().sent >= times_.expiry) {
        sent_.pop_front();
    }
}

}  // namespace tandra::webrtc
