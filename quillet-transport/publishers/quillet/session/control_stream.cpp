#include "quillet/session/control_stream.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>

#include "quillet/coding/buffer.h"
#include "quillet/ietf/wire/codec.h"
#include "quillet/log/log_sink.h"

namespace quillet::session {
namespace {

constexpr const char* kTag = "Quillet";
constexpr size_t kSetupScratch = 8192;
constexpr size_t kMessageScratch = 4096;

template <typename Message>
bool encode_with(size_t scratch_size, const Message& message,
                 bool (*encoder)(coding::BufferWriter&, const Message&),
                 std::vector<uint8_t>* out) {
    out->assign(scratch_size, 0);
    coding::BufferWriter w{out->data(), out->size(), 0};
    if (!encoder(w, message) || w.position == 0) {
        return false;
    }
    out->resize(w.position);
    return true;
}

}  // namespace

IetfControlStream::IetfControlStream(std::unique_ptr<transport::WtStream> stream,
                                     IetfControlHandler* handler)
    : stream_(std::move(stream)), handler_(handler) {}

IetfControlStream::~IetfControlStream() {
    handler_ = nullptr;
    if (stream_) {
        stream_->Detach();
    }
}

bool IetfControlStream::Start() {
    if (!stream_) {
        return false;
    }
    return stream_->Attach(this, true);
}

void IetfControlStream::Detach() {
    handler_ = nullptr;
    if (stream_) {
        stream_->Detach();
    }
}

bool IetfControlStream::write_encoded(const uint8_t* bytes, size_t length) {
    if (!stream_) {
        return false;
    }
    auto* block = new uint8_t[length];
    std::memcpy(block, bytes, length);
    const bool ok = stream_->Write(block, length, false, block);
    if (!ok) {
        delete[] block;
    }
    return ok;
}

bool IetfControlStream::SendSetup(const wire::Setup& message) {
    std::vector<uint8_t> bytes;
    return encode_with(kSetupScratch, message, &wire::EncodeSetup, &bytes) &&
           write_encoded(bytes.data(), bytes.size());
}

bool IetfControlStream::SendSubscribeOk(const wire::SubscribeOk& message) {
    std::vector<uint8_t> bytes;
    return encode_with(kMessageScratch, message, &wire::EncodeSubscribeOk, &bytes) &&
           write_encoded(bytes.data(), bytes.size());
}

bool IetfControlStream::SendRequestError(const wire::RequestError& message) {
    std::vector<uint8_t> bytes;
    return encode_with(kMessageScratch, message, &wire::EncodeRequestError, &bytes) &&
           write_encoded(bytes.data(), bytes.size());
}

void IetfControlStream::OnWriteDone(transport::WtStream*, void* cookie) {
    delete[] static_cast<uint8_t*>(cookie);
}

void IetfControlStream::OnReceive(transport::WtStream*, const transport::Chunk* chunks,
                                  size_t count, size_t) {
    if (wire_dead_) {
        return;
    }
    // Consumed bytes are dropped before the new ones are appended when they are the larger part.
    if (rx_start_ > 0 && rx_start_ >= rx_.size() - rx_start_) {
        rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(rx_start_));
        rx_start_ = 0;
    }
    const size_t before = buffered();
    size_t added = 0;
    for (size_t i = 0; i < count; ++i) {
        added += chunks[i].length;
    }
    rx_.reserve(rx_.size() + added);
    for (size_t i = 0; i < count; ++i) {
        rx_.insert(rx_.end(), chunks[i].data, chunks[i].data + chunks[i].length);
    }
    log::LogPrintf(log::kDebug, "D", kTag,
                   "Quillet-ietf: OnReceive +%zu bytes (buf was %zu, now %zu, strip_prefix=%d)",
                   added, before, buffered(), 0);
    drain();
    log::LogPrintf(log::kDebug, "D", kTag, "Quillet-ietf: post-drain buf=%zu strip_prefix=%d wire_dead=%d",
                   buffered(), 0, wire_dead_ ? 1 : 0);
}

void IetfControlStream::fail(const char* reason) {
    wire_dead_ = true;
    if (handler_ != nullptr) {
        handler_->OnControlError(this, reason);
    }
}

void IetfControlStream::drain() {
    while (!wire_dead_ && handler_ != nullptr && rx_start_ < rx_.size()) {
        const uint8_t* base = rx_.data() + rx_start_;
        const size_t available = rx_.size() - rx_start_;
        coding::BufferReader header{base, available, 0};
        uint64_t type = 0;
        uint16_t length = 0;
        int error = coding::kOk;
        if (!header.ReadMessageHeader(&type, &length, &error)) {
            if (error == coding::kTruncated) {
                return;
            }
            fail("malformed message header");
            return;
        }
        if (available - header.position < length) {
            return;
        }
        coding::BufferReader body{base + header.position, length, 0};
        IetfControlHandler* h = handler_;
        bool decoded = true;
        const char* reason = nullptr;
        switch (type) {
            case wire::kSubscribeUpdateType: {
                wire::SubscribeUpdate m;
                decoded = wire::DecodeSubscribeUpdate(body, &m);
                reason = "decode SubscribeUpdate body failed";
                if (decoded) h->OnSubscribeUpdate(this, m);
                break;
            }
            case wire::kSubscribeType: {
                wire::Subscribe m;
                decoded = wire::DecodeSubscribe(body, &m);
                reason = "decode Subscribe body failed";
                if (decoded) h->OnSubscribe(this, m);
                break;
            }
            case wire::kSubscribeOkType: {
                wire::SubscribeOk m;
                decoded = wire::DecodeSubscribeOk(body, &m);
                reason = "decode SubscribeOk body failed";
                if (decoded) h->OnSubscribeOk(this, m);
                break;
            }
            case wire::kRequestErrorType: {
                wire::RequestError m;
                decoded = wire::DecodeRequestError(body, &m);
                reason = "decode RequestError body failed";
                if (decoded) h->OnRequestError(this, m);
                break;
            }
            case wire::kPublishNamespaceOkType: {
                wire::PublishNamespaceOk m;
                decoded = wire::DecodePublishNamespaceOk(body, &m);
                reason = "decode PublishNamespaceOk body failed";
                if (decoded) h->OnPublishNamespaceOk(this, m);
                break;
            }
            case wire::kUnsubscribeType: {
                wire::Unsubscribe m;
                decoded = wire::DecodeUnsubscribe(body, &m);
                reason = "decode Unsubscribe body failed";
                if (decoded) h->OnUnsubscribe(this, m);
                break;
            }
            case wire::kGoawayType: {
                wire::Goaway m;
                decoded = wire::DecodeGoaway(body, &m);
                reason = "decode Goaway body failed";
                if (decoded) h->OnGoaway(this, m);
                break;
            }
            case wire::kSetupType: {
                wire::Setup m;
                decoded = wire::DecodeSetup(body, &m);
                reason = "decode Setup body failed";
                if (decoded) h->OnSetup(this, m);
                break;
            }
            default:
                h->OnUnknownMessage(this, type, length);
                break;
        }
        if (!decoded) {
            fail(reason);  // the failing message stays unconsumed
            return;
        }
        rx_start_ += header.position + length;
        if (rx_start_ == rx_.size()) {
            rx_.clear();
            rx_start_ = 0;
        }
    }
}

void IetfControlStream::peer_ended(const char* reason_when_partial) {
    if (buffered() == 0) {
        handler_->OnPeerClosed(this);
    } else {
        fail(reason_when_partial);
    }
}

void IetfControlStream::OnFin(transport::WtStream*) {
    // After an error nothing more reaches the handler.
    if (handler_ == nullptr || wire_dead_) {
        return;
    }
    peer_ended("control stream FIN'd with partial message");
}

void IetfControlStream::OnReset(transport::WtStream*, uint64_t code) {
    if (handler_ == nullptr || wire_dead_) {
        return;
    }
    if (code == 0) {
        log::LogPrintf(log::kInfo, "I", kTag,
                       "Quillet-ietf: peer half-closed write side (RESET_STREAM code=0) — keeping "
                       "bidi alive for response");
        peer_ended("peer reset write side with partial message");
        return;
    }
    char reason[64];
    std::snprintf(reason, sizeof reason, "peer reset control stream (code=%llu)",
                  static_cast<unsigned long long>(code));
    fail(reason);
}

void IetfControlStream::OnStreamGone(transport::WtStream*) {
    if (handler_ != nullptr) {
        handler_->OnControlStreamGone(this);
    }
}

}  // namespace quillet::session
