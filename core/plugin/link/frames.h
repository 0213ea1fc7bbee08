#pragma once
// Plug-in messages over one end of a Unix stream socket pair, both ways and in both programs.
// Descriptors (the memory of rings and frame slots) travel with SCM_RIGHTS in the same sendmsg
// as the first byte of their message's frame; a handle field of the message holds a
// descriptor's position among that message's descriptors. With SO_PASSCRED on the receiving end
// the system attaches the sender's process id to what it reads.
//
// Failures are lower-case sentences: "the other side closed the connection" (the peer ended or
// the socket was shut), "the plugin host stopped reading" (no byte of a frame went out for the
// stall limit), a decode failure's text (the rest of the stream is then unusable), or the
// system's text.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plugin/protocol/messages.h"
#include "plugin/shared/unique_fd.h"

namespace tandra::plugin::link {

enum class LinkErrorKind {
    UnexpectedEnd,     // "the other side closed the connection"
    TimedOut,          // a write made no progress for the stall limit
    PermissionDenied,  // bytes from a process that isn't the host
    InvalidData,       // the frame could not be decoded
    Other,
    System,
};
struct LinkError {
    LinkErrorKind kind = LinkErrorKind::Other;
    std::string message;
    friend bool operator==(const LinkError&, const LinkError&) = default;
};
template <typename T>
using LinkResult = std::expected<T, LinkError>;

// Whether the link ended because of what the host did: a frame it can't take (too large or
// undecodable), a host that stopped reading, or bytes from another process. An end the host
// closed, the studio chose or the system caused is not.
bool ended_by_host(const LinkError& error);

inline constexpr const char* closed_text = "the other side closed the connection";
inline constexpr const char* stalled_text = "the plugin host stopped reading";
// At most this many descriptors travel with one message; more end the connection.
inline constexpr size_t max_message_descriptors = 16;

struct ReceivedMessage {
    protocol::PluginMessage message;
    std::vector<UniqueFd> descriptors;  // closed with the message unless taken
    pid_t sender = 0;                   // 0 unless the socket passes credentials
};

// The descriptor a handle field names, taken out of the message; an invalid one when the
// message brought no descriptor at that position.
UniqueFd take_descriptor(ReceivedMessage& received, uint64_t handle);

// Writes one whole frame, its descriptors with its first byte. With a stall limit the write
// never blocks longer than that without progress (the socket is used without waiting, and
// poll waits for room); without one it waits as long as the peer takes.
LinkResult<void> write_message(int socket, const protocol::PluginMessage& message,
                               std::span<const int> descriptors = {},
                               std::optional<std::chrono::milliseconds> stall_limit = std::nullopt);

// Reads one whole frame and decodes it, waiting as long as the peer takes (shutdown() of the
// socket ends the wait with "the other side closed the connection").
LinkResult<ReceivedMessage> read_message(int socket);

// Reads nothing but waits at most `limit` for something to read: false when nothing came.
bool wait_readable(int socket, std::chrono::milliseconds limit);

}  // namespace tandra::plugin::link
