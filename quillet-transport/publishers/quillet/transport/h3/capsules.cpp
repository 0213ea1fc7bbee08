#include "quillet/transport/h3/capsules.h"

#include <algorithm>

#include "quillet/transport/h3/quic_varint.h"

namespace quillet::transport::h3 {

std::string EncodeCloseSessionCapsule(uint32_t code, std::string_view message) {
    message = message.substr(0, kMaxCloseMessage);
    std::string payload;
    for (int shift = 24; shift >= 0; shift -= 8) {
        payload.push_back(static_cast<char>(code >> shift));
    }
    payload.append(message);
    std::string out;
    AppendQuicVarInt(out, kCapsuleCloseSession);
    AppendQuicVarInt(out, payload.size());
    out += payload;
    return out;
}

void CapsuleReader::finish(std::string_view payload) {
    if (type_ == kCapsuleCloseSession) {
        if (payload.size() < 4) {
            failed_ = true;
            return;
        }
        const auto* p = reinterpret_cast<const uint8_t*>(payload.data());
        const uint32_t code = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                              (uint32_t{p[2]} << 8) | p[3];
        if (on_close) on_close(code, payload.substr(4));
    } else if (type_ == kCapsuleDrainSession) {
        if (on_drain) on_drain();
    }
}

bool CapsuleReader::Feed(std::string_view bytes) {
    while (!failed_ && !bytes.empty()) {
        if (state_ == State::kHeader) {
            pending_.push_back(bytes.front());
            bytes.remove_prefix(1);
            const auto* p = reinterpret_cast<const uint8_t*>(pending_.data());
            uint64_t type = 0;
            uint64_t length = 0;
            const size_t n1 = DecodeQuicVarInt(p, pending_.size(), &type);
            if (n1 == 0) continue;
            const size_t n2 = DecodeQuicVarInt(p + n1, pending_.size() - n1, &length);
            if (n2 == 0) continue;
            pending_.clear();
            type_ = type;
            remaining_ = length;
            const bool known = type == kCapsuleCloseSession || type == kCapsuleDrainSession;
            if (known) {
                const uint64_t cap = type == kCapsuleCloseSession ? 4 + kMaxCloseMessage : 0;
                if (length > cap) {
                    failed_ = true;
                    return false;
                }
                state_ = State::kCollect;
            } else {
                state_ = State::kSkip;
            }
            if (remaining_ == 0) {
                state_ = State::kHeader;
                if (known) finish({});
            }
            continue;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining_, bytes.size()));
        if (state_ == State::kCollect) {
            pending_.append(bytes.substr(0, n));
        }
        bytes.remove_prefix(n);
        remaining_ -= n;
        if (remaining_ == 0) {
            const bool collect = state_ == State::kCollect;
            state_ = State::kHeader;
            if (collect) {
                const std::string payload = std::move(pending_);
                pending_.clear();
                finish(payload);
            }
        }
    }
    return !failed_;
}

}  // namespace quillet::transport::h3
