// HTTP/3 framing as the library's WebTransport client speaks it (RFC 9114, RFC 9297 and the
// WebTransport over HTTP/3 draft): frame headers, SETTINGS, the stream types and prefixes, and a
// reader that cuts a stream's bytes into frames. Frames whose payload the client needs (SETTINGS,
// HEADERS, GOAWAY) are capped; every other frame is skipped as it arrives, never buffered whole.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace quillet::transport::h3 {

// Frame types.
inline constexpr uint64_t kFrameData = 0x00;
inline constexpr uint64_t kFrameHeaders = 0x01;
inline constexpr uint64_t kFrameSettings = 0x04;
inline constexpr uint64_t kFrameGoaway = 0x07;
inline constexpr uint64_t kFrameWebTransportStream = 0x41;

// Unidirectional stream types.
inline constexpr uint64_t kStreamControl = 0x00;
inline constexpr uint64_t kStreamPush = 0x01;
inline constexpr uint64_t kStreamQpackEncoder = 0x02;
inline constexpr uint64_t kStreamQpackDecoder = 0x03;
inline constexpr uint64_t kStreamWebTransport = 0x54;

// Settings.
inline constexpr uint64_t kSettingQpackMaxTableCapacity = 0x01;
inline constexpr uint64_t kSettingMaxFieldSectionSize = 0x06;
inline constexpr uint64_t kSettingQpackBlockedStreams = 0x07;
inline constexpr uint64_t kSettingEnableConnectProtocol = 0x08;
inline constexpr uint64_t kSettingH3Datagram = 0x33;
inline constexpr uint64_t kSettingEnableWebTransport = 0x2b603742;  // earlier drafts
inline constexpr uint64_t kSettingWebTransportMaxSessions = 0xc671706a;
inline constexpr uint64_t kSettingWtMaxSessions = 0x14e9cd29;  // later drafts

// Caps on what a peer can make the client hold.
inline constexpr uint64_t kMaxSettingsPayload = 4096;
inline constexpr size_t kMaxSettings = 64;
inline constexpr uint64_t kMaxHeadersPayload = 16384;
inline constexpr uint64_t kMaxGoawayPayload = 8;

using Settings = std::map<uint64_t, uint64_t>;

// The client's SETTINGS frame: no dynamic QPACK table, datagrams and WebTransport offered.
std::string EncodeClientSettingsFrame();
std::string EncodeSettingsFrame(const Settings& settings);
// A SETTINGS payload; false for a cut entry, a repeated identifier or too many entries.
bool DecodeSettingsPayload(std::string_view payload, Settings* out);
// Whether the server's SETTINGS allow a WebTransport session over extended CONNECT.
bool SupportsWebTransport(const Settings& settings);

std::string EncodeFrame(uint64_t type, std::string_view payload);
// The bytes that open a WebTransport stream of a session: a unidirectional stream's type and
// session id, or a bidirectional stream's signal frame type and session id.
std::string WebTransportUniPrefix(uint64_t session_id);
std::string WebTransportBidiPrefix(uint64_t session_id);

// Cuts one stream's bytes into frames. DATA payloads are passed on piece by piece as they
// arrive; SETTINGS, HEADERS and GOAWAY whole, within their caps; other frames are skipped.
class FrameReader {
public:
    enum class Error { kNone, kTooLarge };

    std::function<void(uint64_t type, std::string_view payload)> on_frame;
    std::function<void(std::string_view data)> on_data;

    // False (and error() set) once a capped frame announces more than its cap; nothing more is
    // read after that.
    bool Feed(std::string_view bytes);
    Error error() const { return error_; }
    // Whether the bytes so far end between two frames.
    bool at_frame_boundary() const { return state_ == State::kHeader && pending_.empty(); }

private:
    enum class State { kHeader, kData, kCollect, kSkip };
    State state_ = State::kHeader;
    std::string pending_;  // header bytes, or a collected payload
    uint64_t type_ = 0;
    uint64_t remaining_ = 0;
    Error error_ = Error::kNone;
};

}  // namespace quillet::transport::h3
