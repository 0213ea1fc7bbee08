// The capsules of a WebTransport session's CONNECT stream (RFC 9297; the stream's DATA payloads
// in order): the session's close with its code and message, and the drain request. Other capsule
// types are skipped as they arrive; a known capsule longer than its cap is an error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quillet::transport::h3 {

inline constexpr uint64_t kCapsuleCloseSession = 0x2843;
inline constexpr uint64_t kCapsuleDrainSession = 0x78ae;
inline constexpr size_t kMaxCloseMessage = 1024;

std::string EncodeCloseSessionCapsule(uint32_t code, std::string_view message);

class CapsuleReader {
public:
    std::function<void(uint32_t code, std::string_view message)> on_close;
    std::function<void()> on_drain;

    // False once a capsule is malformed (a close shorter than its code, or over its cap).
    bool Feed(std::string_view bytes);
    bool failed() const { return failed_; }

private:
    enum class State { kHeader, kCollect, kSkip };
    void finish(std::string_view payload);

    State state_ = State::kHeader;
    std::string pending_;
    uint64_t type_ = 0;
    uint64_t remaining_ = 0;
    bool failed_ = false;
};

}  // namespace quillet::transport::h3
