#include "quillet/transport/testing/fake_webtransport.h"

namespace quillet::testing {

webtransport::ReadResult FakeStream::Read(std::string* output) {
    webtransport::ReadResult result;
    result.bytes_read = incoming_.size();
    output->append(incoming_);
    incoming_.clear();
    if (incoming_fin_ && !fin_delivered_) {
        fin_delivered_ = true;
        result.fin = true;
    }
    return result;
}

webtransport::Status FakeStream::Writev(std::span<const std::string_view> data,
                                        const webtransport::WriteOptions& options) {
    size_t total = 0;
    for (const auto& slice : data) {
        total += slice.size();
    }
    if (fin_sent_) {
        return {webtransport::StatusCode::kFailedPrecondition, "stream already finished"};
    }
    if (options.send_fin && total == 0) {
        if (!fin_status.ok()) {
            return fin_status;
        }
        fin_sent_ = true;
        return {};
    }
    if (refuse_writes) {
        return {webtransport::StatusCode::kError, "write refused"};
    }
    for (const auto& slice : data) {
        written_.append(slice);
    }
    ++writes_;
    if (options.send_fin) {
        fin_sent_ = true;
    }
    return {};
}

void FakeStream::Deliver(const std::string& bytes, bool fin) {
    incoming_ += bytes;
    incoming_fin_ = incoming_fin_ || fin;
    if (visitor_) {
        visitor_->OnCanRead();
    }
}

void FakeStream::DeliverReset(uint64_t code) {
    if (visitor_) {
        visitor_->OnResetStreamReceived(code);
    }
}

void FakeStream::DeliverStopSending(uint64_t code) {
    if (visitor_) {
        visitor_->OnStopSendingReceived(code);
    }
}

void FakeStream::SignalCanWrite() {
    if (visitor_) {
        visitor_->OnCanWrite();
    }
}

FakeSession::~FakeSession() {
    streams_.clear();
    visitor_.reset();
}

webtransport::Stream* FakeSession::OpenOutgoingBidirectionalStream() {
    if (bidi_budget <= 0) {
        return nullptr;
    }
    --bidi_budget;
    const webtransport::StreamId id = next_bidi_;
    next_bidi_ += 4;
    auto& slot = streams_[id];
    slot = std::make_unique<FakeStream>(id, false);
    opened_order_.push_back(id);
    return slot.get();
}

webtransport::Stream* FakeSession::OpenOutgoingUnidirectionalStream() {
    if (uni_budget <= 0) {
        return nullptr;
    }
    --uni_budget;
    const webtransport::StreamId id = next_uni_;
    next_uni_ += 4;
    auto& slot = streams_[id];
    slot = std::make_unique<FakeStream>(id, true);
    opened_order_.push_back(id);
    return slot.get();
}

webtransport::Stream* FakeSession::AcceptIncomingBidirectionalStream() {
    if (waiting_bidi_.empty()) {
        return nullptr;
    }
    FakeStream* s = waiting_bidi_.front();
    waiting_bidi_.pop_front();
    return s;
}

webtransport::Stream* FakeSession::AcceptIncomingUnidirectionalStream() {
    if (waiting_uni_.empty()) {
        return nullptr;
    }
    FakeStream* s = waiting_uni_.front();
    waiting_uni_.pop_front();
    return s;
}

webtransport::Stream* FakeSession::GetStreamById(webtransport::StreamId id) { return stream(id); }

void FakeSession::CloseSession(webtransport::SessionErrorCode code, std::string_view message) {
    closed = true;
    close_code = code;
    close_message = std::string(message);
}

FakeStream* FakeSession::PeerOpens(bool unidirectional, bool announce) {
    webtransport::StreamId& next = unidirectional ? next_peer_uni_ : next_peer_bidi_;
    const webtransport::StreamId id = next;
    next += 4;
    auto& slot = streams_[id];
    slot = std::make_unique<FakeStream>(id, unidirectional);
    FakeStream* s = slot.get();
    (unidirectional ? waiting_uni_ : waiting_bidi_).push_back(s);
    if (visitor_ && announce) {
        if (unidirectional) {
            visitor_->OnIncomingUnidirectionalStreamAvailable();
        } else {
            visitor_->OnIncomingBidirectionalStreamAvailable();
        }
    }
    return s;
}

void FakeSession::DestroyStream(webtransport::StreamId id) {
    auto it = streams_.find(id);
    if (it == streams_.end()) {
        return;
    }
    // Taken out of the map first: the visitor's destructor may look the stream up.
    std::unique_ptr<FakeStream> gone = std::move(it->second);
    streams_.erase(it);
    gone.reset();
}

FakeStream* FakeSession::stream(webtransport::StreamId id) {
    const auto it = streams_.find(id);
    return it == streams_.end() ? nullptr : it->second.get();
}

std::vector<FakeStream*> FakeSession::opened(bool unidirectional) const {
    std::vector<FakeStream*> out;
    for (const webtransport::StreamId id : opened_order_) {
        const auto it = streams_.find(id);
        if (it != streams_.end() && it->second->unidirectional() == unidirectional) {
            out.push_back(it->second.get());
        }
    }
    return out;
}

}  // namespace quillet::testing
