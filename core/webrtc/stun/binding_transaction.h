#pragma once
// One binding request in flight (RFC 8489 6.2.1): the request is sent at once, then again after
// RTO, 2 RTO, 4 RTO ... until it has gone out `max_sends` times; the transaction times out
// `last_wait` RTOs after the last send. The caller gives the time of every call and sends the
// bytes; the record only says when.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/error.h"
#include "webrtc/stun/attributes.h"
#include "webrtc/stun/message.h"
#include "webrtc/wire/instant.h"
#include "webrtc/wire/socket_address.h"

namespace tandra::webrtc {

struct RetransmitTimes {
    Duration initial_rto = std::chrono::milliseconds(500);
    uint32_t max_sends = 7;   // Rc
    uint32_t last_wait = 16;  // Rm, in RTOs
};

enum class TransactionState : uint8_t { waiting, succeeded, failed, timed_out };

class BindingTransaction {
  public:
    BindingTransaction(const TransactionId& transaction_id, std::vector<uint8_t> request,
                       Instant now, RetransmitTimes times = {});

    const TransactionId& transaction_id() const { return transaction_id_; }
    TransactionState state() const { return state_; }
    uint32_t sends() const { return sends_; }

    // The request when a send is due at `now` (the first call always sends), else nothing.
    // A waiting transaction whose last wait has run out becomes timed out here.
    std::optional<std::span<const uint8_t>> poll(Instant now);

    // When poll next has something to do; none once the transaction has ended.
    std::optional<Instant> next_time() const;

    // A response whose transaction id is this one's. A success must carry a matching
    // MESSAGE-INTEGRITY under `key` (the password the request was signed with) and
    // XOR-MAPPED-ADDRESS; it gives the mapped address. An error response gives its code and
    // reason as the error. A response that fails the checks is refused and leaves the
    // transaction waiting, so a forged answer cannot end it.
    Result<SocketAddress> on_response(std::span<const uint8_t> datagram, const StunMessage& message,
                                      std::span<const uint8_t> key, Instant now);

    // The error code of a failed transaction (487 asks the agent to change role).
    std::optional<StunErrorCode> error() const { return error_; }

    // Time from the first send to the response, once it succeeded.
    std::optional<Duration> round_trip() const { return round_trip_; }

  private:
    TransactionId transaction_id_;
    std::vector<uint8_t> request_;
    RetransmitTimes times_;
    TransactionState state_ = TransactionState::waiting;
    uint32_t sends_ = 0;
    Instant started_;
    Instant next_;
    Duration rto_;
    Instant last_send_;
    std::optional<StunErrorCode> error_;
    std::optional<Duration> round_trip_;
};

}  // namespace tandra::webrtc
