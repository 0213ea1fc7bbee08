#include "quillet/transport/h3/frames.h"

#include <algorithm>

#include "quillet/transport/h3/quic_varint.h"

namespace quillet::transport::h3 {
namespace {

const uint8_t* bytes_of(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

uint64_t cap_of(uint64_t type) {
    switch (type) {
        case kFrameSettings: return kMaxSettingsPayload;
        case kFrameHeaders: return kMaxHeadersPayload;
        case kFrameGoaway: return kMaxGoawayPayload;
        default: return 0;
    }
}

}  // namespace

std::string EncodeFrame(uint64_t type, std::string_view payload) {
    std::string out;
    AppendQuicVarInt(out, type);
    AppendQuicVarInt(out, payload.size());
    out.append(payload);
    return out;
}

std::string EncodeSettingsFrame(const Settings& settings) {
    std::string payload;
    for (const auto& [id, value] : settings) {
        AppendQuicVarInt(payload, id);
        AppendQuicVarInt(payload, value);
    }
    return EncodeFrame(kFrameSettings, payload);
}

std::string EncodeClientSettingsFrame() {
    return EncodeSettingsFrame({
        {kSettingQpackMaxTableCapacity, 0},
        {kSettingQpackBlockedStreams, 0},
        {kSettingH3Datagram, 1},
        {kSettingEnableWebTransport, 1},
        {kSettingWebTransportMaxSessions, 1},
        {kSettingWtMaxSessions, 1},
    });
}

bool DecodeSettingsPayload(std::string_view payload, Settings* out) {
    Settings settings;
    size_t at = 0;
    while (at < payload.size()) {
        uint64_t id = 0;
        uint64_t value = 0;
        const size_t n1 = DecodeQuicVarInt(bytes_of(payload) + at, payload.size() - at, &id);
        if (n1 == 0) return false;
        at += n1;
        const size_t n2 = DecodeQuicVarInt(bytes_of(payload) + at, payload.size() - at, &value);
        if (n2 == 0) return false;
        at += n2;
        if (settings.size() >= kMaxSettings || !settings.emplace(id, value).second) {
            return false;
        }
    }
    if (out != nullptr) {
        *out = std::move(settings);
    }
    return true;
}

bool SupportsWebTransport(const Settings& settings) {
    auto value = [&](uint64_t id) {
        const auto it = settings.find(id);
        return it == settings.end() ? uint64_t{0} : it->second;
    };
    const bool sessions = value(kSettingEnableWebTransport) == 1 ||
                          value(kSettingWebTransportMaxSessions) > 0 ||
                          value(kSettingWtMaxSessions) > 0;
    return value(kSettingEnableConnectProtocol) == 1 && value(kSettingH3Datagram) == 1 && sessions;
}

std::string WebTransportUniPrefix(uint64_t session_id) {
    std::string out;
    AppendQuicVarInt(out, kStreamWebTransport);
    AppendQuicVarInt(out, session_id);
    return out;
}

std::string WebTransportBidiPrefix(uint64_t session_id) {
    std::string out;
    AppendQuicVarInt(out, kFrameWebTransportStream);
    AppendQuicVarInt(out, session_id);
    return out;
}

bool FrameReader::Feed(std::string_view bytes) {
    while (error_ == Error::kNone && !bytes.empty()) {
        switch (state_) {
            case State::kHeader: {
                // A frame header is at most 16 bytes: collect it a byte at a time.
                pending_.push_back(bytes.front());
                bytes.remove_prefix(1);
                uint64_t type = 0;
                uint64_t length = 0;
                const size_t n1 = DecodeQuicVarInt(bytes_of(pending_), pending_.size(), &type);
                if (n1 == 0) break;
                const size_t n2 =
                    DecodeQuicVarInt(bytes_of(pending_) + n1, pending_.size() - n1, &length);
                if (n2 == 0) break;
                pending_.clear();
                type_ = type;
                remaining_ = length;
                if (type == kFrameData) {
                    state_ = State::kData;
                } else if (const uint64_t cap = cap_of(type); cap != 0) {
                    if (length > cap) {
                        error_ = Error::kTooLarge;
                        return false;
                    }
                    state_ = State::kCollect;
                    pending_.reserve(static_cast<size_t>(length));
                } else {
                    state_ = State::kSkip;
                }
                if (remaining_ == 0) {
                    if (state_ == State::kCollect && on_frame) on_frame(type_, {});
                    state_ = State::kHeader;
                }
                break;
            }
            case State::kData:
            case State::kCollect:
            case State::kSkip: {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining_, bytes.size()));
                const std::string_view piece = bytes.substr(0, n);
                bytes.remove_prefix(n);
                remaining_ -= n;
                if (state_ == State::kData) {
                    if (on_data && !piece.empty()) on_data(piece);
                } else if (state_ == State::kCollect) {
                    pending_.append(piece);
                }
                if (remaining_ == 0) {
                    if (state_ == State::kCollect) {
                        const std::string payload = std::move(pending_);
                        pending_.clear();
                        state_ = State::kHeader;
                        if (on_frame) on_frame(type_, payload);
                    } else {
                        state_ = State::kHeader;
                    }
                }
                break;
            }
        }
    }
    return error_ == Error::kNone;
}

}  // namespace quillet::transport::h3
