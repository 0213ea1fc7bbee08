#include "webrtc/ice/ice_agent.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

#include "webrtc/stun/integrity.h"
#include "webrtc/stun/message.h"

namespace tandra::webrtc {

namespace {

// Consent checks of the last expiry period whose answers are still taken.
constexpr size_t max_consent_checks = 16;
constexpr uint16_t role_conflict = 487;
constexpr uint16_t forbidden = 403;

}  // namespace

IceAgent::IceAgent(IceConfig config, Instant now)
    : config_(std::move(config)), next_pacing_(now), last_now_(now) {
    tie_breaker_ = random_u64();
    for (CandidatePair& pair : form_pairs(config_.local_candidates, config_.remote_candidates)) {
        pairs_.push_back(Pair{std::move(pair)});
    }
}

uint64_t IceAgent::random_u64() {
    if (config_.random) {
        return config_.random();
    }
    uint64_t value = 0;
    uint8_t bytes[8];
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
        // OpenSSL's generator does not fail once seeded; a fixed value would only weaken the
        // tie-breaker and ids, never the checks' integrity.
        std::memset(bytes, 0x5A, sizeof(bytes));
    }
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

TransactionId IceAgent::new_transaction_id() {
    const uint64_t a = random_u64();
    const uint64_t b = random_u64();
    TransactionId id{};
    std::memcpy(id.data(), &a, 8);
    std::memcpy(id.data() + 8, &b, 4);
    return id;
}

uint32_t IceAgent::check_priority(const HostCandidate& local) const {
    return candidate_priority(peer_reflexive_type_preference,
                              static_cast<uint16_t>((local.priority >> 8) & 0xFFFF),
                              local.component);
}

bool IceAgent::can_send(Instant now) const {
    return (state_ == IceState::connected || state_ == IceState::disconnected) && consent_ &&
           consent_->can_send(now);
}

void IceAgent::set_state(IceState state, Instant) {
    if (state != state_) {
        state_ = state;
        state_changes_.push_back(state);
    }
}

void IceAgent::fail(std::string why, Instant now) {
    failure_ = std::move(why);
    triggered_.clear();
    set_state(IceState::failed, now);
}

void IceAgent::add_remote_candidate(const RemoteCandidate& candidate) {
    if (state_ != IceState::checking) {
        return;
    }
    config_.remote_candidates.push_back(candidate);
    for (CandidatePair& pair : form_pairs(config_.local_candidates, {candidate})) {
        if (find_pair(pair.local.address, pair.remote.address) == nullptr) {
            pairs_.push_back(Pair{std::move(pair)});
        }
    }
}

IceAgent::Pair* IceAgent::find_pair(const SocketAddress& local, const SocketAddress& remote) {
    for (Pair& pair : pairs_) {
        if (pair.pair.local.address == local && pair.pair.remote.address == remote) {
            return &pair;
        }
    }
    return nullptr;
}

void IceAgent::send(const Pair& pair, std::span<const uint8_t> bytes) {
    transmits_.push_back(IceTransmit{pair.pair.local.address, pair.pair.remote.address,
                                     std::vector<uint8_t>(bytes.begin(), bytes.end())});
}

void IceAgent::start_check(Pair& pair, bool nominate, Instant now) {
    const TransactionId id = new_transaction_id();
    const OutgoingCheck check{id, check_priority(pair.pair.local), tie_breaker_, nominate};
    BindingTransaction transaction(id, write_connectivity_check(check, config_.credentials), now,
                                   config_.times.check);
    if (const auto bytes = transaction.poll(now)) {
        send(pair, *bytes);
    }
    if (nominate) {
        pair.nomination = std::move(transaction);
    } else {
        pair.check = std::move(transaction);
        pair.state = PairState::in_progress;
    }
}

void IceAgent::poll_transactions(Instant now) {
    if (state_ != IceState::checking) {
        return;  // a pair is selected: the other checks are over
    }
    bool nomination_lost = false;
    for (Pair& pair : pairs_) {
        if (pair.check && pair.check->state() == TransactionState::waiting) {
            if (const auto bytes = pair.check->poll(now)) {
                send(pair, *bytes);
            }
            if (pair.check->state() == TransactionState::timed_out) {
                pair.state = PairState::failed;
            }
        }
        if (pair.nomination && pair.nomination->state() == TransactionState::waiting) {
            if (const auto bytes = pair.nomination->poll(now)) {
                send(pair, *bytes);
            }
            if (pair.nomination->state() == TransactionState::timed_out) {
                pair.state = PairState::failed;
                nomination_lost = true;
            }
        }
    }
    if (nomination_lost) {
        nominate_next(now);
    }
}

void IceAgent::nominate_next(Instant now) {
    if (state_ != IceState::checking) {
        return;
    }
    for (const Pair& pair : pairs_) {
        if (pair.nomination && pair.nomination->state() == TransactionState::waiting) {
            return;  // one nomination at a time
        }
    }
    for (Pair& pair : pairs_) {
        if (pair.state == PairState::succeeded && !pair.nomination) {
            start_check(pair, true, now);
            return;
        }
    }
}

void IceAgent::check_all_failed(Instant now) {
    if (state_ != IceState::checking || pairs_.empty() || !triggered_.empty()) {
        return;
    }
    const bool all_failed = std::all_of(pairs_.begin(), pairs_.end(), [](const Pair& pair) {
        return pair.state == PairState::failed;
    });
    if (all_failed) {
        fail("no candidate pair answered the connectivity checks", now);
    }
}

void IceAgent::run_consent(Instant now) {
    if (!consent_ || !selected_ || (state_ != IceState::connected && state_ != IceState::disconnected)) {
        return;
    }
    if (consent_->check_due(now)) {
        const TransactionId id = new_transaction_id();
        const OutgoingCheck check{id, check_priority(selected_->local), tie_breaker_, false};
        // Consent checks are never retransmitted: each interval sends a new one.
        BindingTransaction transaction(id, write_connectivity_check(check, config_.credentials),
                                       now, RetransmitTimes{config_.times.consent.expiry, 1, 1});
        if (const auto bytes = transaction.poll(now)) {
            transmits_.push_back(IceTransmit{selected_->local.address, selected_->remote.address,
                                             std::vector<uint8_t>(bytes->begin(), bytes->end())});
        }
        const double spread =
            0.8 + 0.4 * static_cast<double>(random_u64() >> 11) * (1.0 / 9007199254740992.0);
        consent_->check_sent(id, now, spread);
        consent_checks_.push_back(std::move(transaction));
        while (consent_checks_.size() > max_consent_checks) {
            consent_checks_.pop_front();
        }
    }
    switch (consent_->state(now)) {
        case ConsentState::fresh:
            set_state(IceState::connected, now);
            break;
        case ConsentState::disconnected:
            set_state(IceState::disconnected, now);
            break;
        case ConsentState::expired:
            fail("consent to send expired", now);
            break;
        case ConsentState::revoked:
            fail("the server revoked consent to send", now);
            break;
    }
}

void IceAgent::on_request(std::span<const uint8_t> datagram, const StunMessage& message,
                          const SocketAddress& source, const SocketAddress& local, Instant now) {
    const auto check = read_connectivity_check(datagram, message, config_.credentials);
    if (!check) {
        return;  // not for us, or forged: no answer
    }
    const auto it = std::find_if(config_.local_candidates.begin(), config_.local_candidates.end(),
                                 [&](const HostCandidate& c) { return c.address == local; });
    if (it == config_.local_candidates.end()) {
        return;
    }
    if (check->peer_controlling) {
        transmits_.push_back(IceTransmit{local, source,
                                         write_check_error(check->transaction_id, role_conflict,
                                                           "Role Conflict", config_.credentials)});
        return;
    }
    transmits_.push_back(IceTransmit{
        local, source, write_check_success(check->transaction_id, source, config_.credentials)});
    if (state_ != IceState::checking) {
        return;
    }
    Pair* pair = find_pair(local, source);
    if (pair == nullptr) {
        // A peer-reflexive candidate (RFC 8445 7.3.1.3): learnt from the check itself.
        const RemoteCandidate learnt{fmt::format("prflx{}", pairs_.size()), check->priority, source,
                                     "prflx"};
        config_.remote_candidates.push_back(learnt);
        pairs_.push_back(Pair{CandidatePair{*it, learnt, pair_priority(it->priority, learnt.priority)}});
        pair = &pairs_.back();
    }
    if (pair->state == PairState::waiting || pair->state == PairState::failed) {
        pair->state = PairState::waiting;
        const size_t index = static_cast<size_t>(pair - pairs_.data());
        if (std::find(triggered_.begin(), triggered_.end(), index) == triggered_.end()) {
            triggered_.push_back(index);
        }
    }
    (void)now;
}

bool IceAgent::on_response(std::span<const uint8_t> datagram, const StunMessage& message,
                           const SocketAddress& source, Instant now) {
    const auto key = short_term_key(config_.credentials.remote_password);
    for (BindingTransaction& transaction : consent_checks_) {
        if (transaction.transaction_id() != message.transaction_id) {
            continue;
        }
        const auto answer = transaction.on_response(datagram, message, key, now);
        if (!consent_) {
            return false;
        }
        if (answer) {
            consent_->on_success(message.transaction_id, now);
        } else if (transaction.state() == TransactionState::failed && transaction.error() &&
                   transaction.error()->code == forbidden) {
            consent_->on_forbidden(message.transaction_id);
        } else if (transaction.state() == TransactionState::waiting) {
            return false;  // failed its checks: not an answer
        }
        run_consent(now);
        return true;
    }

    for (Pair& pair : pairs_) {
        const bool is_check = pair.check && pair.check->transaction_id() == message.transaction_id;
        const bool is_nomination =
            pair.nomination && pair.nomination->transaction_id() == message.transaction_id;
        if (!is_check && !is_nomination) {
            continue;
        }
        BindingTransaction& transaction = is_check ? *pair.check : *pair.nomination;
        if (transaction.state() != TransactionState::waiting) {
            return true;  // a late or repeated answer (to a retransmitted check): settled already
        }
        const auto answer = transaction.on_response(datagram, message, key, now);
        if (!answer && transaction.state() == TransactionState::waiting) {
            return false;  // forged or malformed: the check goes on
        }
        if (state_ != IceState::checking) {
            return true;
        }
        // An answer from elsewhere than the check went to fails the pair (RFC 8445 7.2.5.2.1).
        if (!answer || source != pair.pair.remote.address) {
            pair.state = PairState::failed;
            if (is_nomination) {
                nominate_next(now);
            }
            check_all_failed(now);
            return true;
        }
        if (is_check) {
            pair.state = PairState::succeeded;
            nominate_next(now);
        } else {
            pair.nominated = true;
            selected_ = pair.pair;
            consent_.emplace(now, config_.times.consent);
            triggered_.clear();
            set_state(IceState::connected, now);
        }
        return true;
    }
    return false;
}

bool IceAgent::receive(std::span<const uint8_t> datagram, const SocketAddress& source,
                       const SocketAddress& local, Instant now) {
    if (state_ == IceState::closed || !looks_like_stun(datagram)) {
        return false;
    }
    last_now_ = std::max(last_now_, now);
    const auto message = read_stun_message(datagram);
    if (!message || message->method != stun_binding) {
        return false;
    }
    switch (message->message_class) {
        case StunClass::request:
            on_request(datagram, *message, source, local, now);
            return true;
        case StunClass::indication:
            return true;  // a keepalive
        case StunClass::success:
        case StunClass::error:
            return on_response(datagram, *message, source, now);
    }
    return false;
}

std::optional<Instant> IceAgent::next_timeout() const {
    if (state_ == IceState::closed || state_ == IceState::failed) {
        return std::nullopt;
    }
    std::optional<Instant> next;
    auto consider = [&](std::optional<Instant> at) {
        if (at && *at != Instant::max() && (!next || *at < *next)) {
            next = at;
        }
    };
    if (state_ == IceState::checking) {
        const bool work = !triggered_.empty() ||
                          std::any_of(pairs_.begin(), pairs_.end(), [](const Pair& pair) {
                              return pair.state == PairState::waiting;
                          });
        if (work) {
            consider(next_pacing_);
        }
    }
    for (const Pair& pair : pairs_) {
        if (state_ != IceState::checking) {
            break;
        }
        if (pair.check) {
            consider(pair.check->next_time());
        }
        if (pair.nomination) {
            consider(pair.nomination->next_time());
        }
    }
    if (consent_) {
        consider(consent_->next_time(last_now_));
    }
    return next;
}

void IceAgent::handle_timeout(Instant now) {
    if (state_ == IceState::closed || state_ == IceState::failed) {
        return;
    }
    last_now_ = std::max(last_now_, now);
    poll_transactions(now);
    if (state_ == IceState::checking && now >= next_pacing_) {
        Pair* next = nullptr;
        while (!triggered_.empty() && next == nullptr) {
            Pair& candidate = pairs_[triggered_.front()];
            triggered_.pop_front();
            if (candidate.state == PairState::waiting) {
                next = &candidate;
            }
        }
        if (next == nullptr) {
            for (Pair& pair : pairs_) {
                if (pair.state == PairState::waiting) {
                    next = &pair;
                    break;
                }
            }
        }
        if (next != nullptr) {
            start_check(*next, false, now);
            next_pacing_ = now + config_.times.pacing;
        }
    }
    check_all_failed(now);
    run_consent(now);
}

std::optional<IceTransmit> IceAgent::poll_transmit() {
    if (transmits_.empty()) {
        return std::nullopt;
    }
    IceTransmit next = std::move(transmits_.front());
    transmits_.pop_front();
    return next;
}

std::optional<IceState> IceAgent::poll_state_change() {
    if (state_changes_.empty()) {
        return std::nullopt;
    }
    const IceState next = state_changes_.front();
    state_changes_.pop_front();
    return next;
}

void IceAgent::close() {
    transmits_.clear();
    triggered_.clear();
    if (state_ != IceState::closed) {
        state_ = IceState::closed;
        state_changes_.push_back(IceState::closed);
    }
}

}  // namespace tandra::webrtc
