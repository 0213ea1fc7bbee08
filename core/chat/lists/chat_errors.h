#pragma once
// The failures of a raid on one platform and of the socket.io client's connection, with the text
// forms the user sees; and the split of outgoing messages that waited too long for the Orbisk
// channel's id.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tandra::chat {

enum class RaidErrorKind : uint8_t { unsupported, needs_update, refused, sign_in, network };

struct RaidError {
    RaidErrorKind kind = RaidErrorKind::network;
    std::string message;
    friend bool operator==(const RaidError&, const RaidError&) = default;
};
// "unsupported", "needs_update", "refused", "sign_in", "network".
std::string_view raid_error_key(RaidErrorKind kind);
// The message as it is, whatever the kind.
std::string raid_error_text(const RaidError& error);

namespace sio_errors {
struct CantReach {
    std::string description;
};
struct Dropped {
    std::string description;
};
struct StoppedAnswering {};
}  // namespace sio_errors
using SioError =
    std::variant<sio_errors::CantReach, sio_errors::Dropped, sio_errors::StoppedAnswering>;
// "can't reach the server: ...", "the connection dropped: ...", "the server stopped answering".
std::string sio_error_text(const SioError& error);

inline constexpr auto waiting_message_limit = std::chrono::seconds(60);

template <typename Message>
struct WaitingMessage {
    std::chrono::steady_clock::time_point queued;
    Message message;
};

// The messages older than 60 s (expired) and the others (fresh), each in queue order; a message
// queued "after" now is fresh.
template <typename Message>
std::pair<std::vector<WaitingMessage<Message>>, std::vector<WaitingMessage<Message>>>
split_expired_messages(std::vector<WaitingMessage<Message>> queue,
                       std::chrono::steady_clock::time_point now) {
    std::pair<std::vector<WaitingMessage<Message>>, std::vector<WaitingMessage<Message>>> split;
    for (WaitingMessage<Message>& waiting : queue) {
        const bool expired = now > waiting.queued && now - waiting.queued > waiting_message_limit;
        (expired ? split.first : split.second).push_back(std::move(waiting));
    }
    return split;
}

}  // namespace tandra::chat
