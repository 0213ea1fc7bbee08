#include "webrtc/stun/binding_transaction.h"

#include <fmt/format.h>

#include "webrtc/stun/integrity.h"

namespace tandra::webrtc {

BindingTransaction::BindingTransaction(const TransactionId& transaction_id,
                                       std::vector<uint8_t> request, Instant now,
                                       RetransmitTimes times)
    : transaction_id_(transaction_id),
      request_(std::move(request)),
      times_(times),
      started_(now),
      next_(now),
      rto_(times.initial_rto),
      last_send_(now) {
    if (times_.max_sends == 0) {
        times_.max_sends = 1;
    }
}

std::optional<std::span<const uint8_t>> BindingTransaction::poll(Instant now) {
    if (state_ != TransactionState::waiting || now < next_) {
        return std::nullopt;
    }
    if (sends_ >= times_.max_sends) {
        state_ = TransactionState::timed_out;
        return std::nullopt;
    }
    if (sends_ == 0) {
        started_ = now;
    }
    ++sends_;
    last_send_ = now;
    if (sends_ < times_.max_sends) {
        next_ = now + rto_;
        rto_ *= 2;
    } else {
        next_ = now + times_.initial_rto * times_.last_wait;
    }
    return std::span<const uint8_t>(request_);
}

std::optional<Instant> BindingTransaction::next_time() const {
    if (state_ != TransactionState::waiting) {
        return std::nullopt;
    }
    return next_;
}

Result<SocketAddress> BindingTransaction::on_response(std::span<const uint8_t> datagram,
                                                      const StunMessage& message,
                                                      std::span<const uint8_t> key, Instant now) {
    if (message.transaction_id != transaction_id_) {
        return fail("STUN response is for another transaction");
    }
    if (state_ != TransactionState::waiting) {
        return fail("STUN response came after its transaction ended");
    }
    if (message.message_class != StunClass::success && message.message_class != StunClass::error) {
        return fail("STUN message is not a response");
    }
    if (message.find(stun_attribute::fingerprint) != nullptr) {
        TRY(check_fingerprint(datagram, message));
    }
    TRY(check_message_integrity(datagram, message, key));
    if (message.message_class == StunClass::error) {
        const StunAttribute* code = message.find(stun_attribute::error_code);
        if (code == nullptr) {
            return fail("STUN error response has no ERROR-CODE");
        }
        error_ = TRY(read_error_code(code->value));
        state_ = TransactionState::failed;
        return fail(fmt::format("binding request refused: {} {}", error_->code, error_->reason));
    }
    const StunAttribute* mapped = message.find(stun_attribute::xor_mapped_address);
    if (mapped == nullptr) {
        return fail("STUN success response has no XOR-MAPPED-ADDRESS");
    }
    const SocketAddress address = TRY(read_xor_mapped_address(mapped->value, transaction_id_));
    state_ = TransactionState::succeeded;
    round_trip_ = now - started_;
    return address;
}

}  // namespace tandra::webrtc
