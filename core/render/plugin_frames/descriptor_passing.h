#pragma once
// File descriptors handed to another process over a Unix socket (SCM_RIGHTS), with a message
// that says what they are. The receiver gets its own descriptors of the same files.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "render/plugin_frames/unique_fd.h"

namespace tandra::render::plugin_frames {

// At most this many descriptors travel with one message.
inline constexpr size_t max_passed_descriptors = 16;

// Sends `message` (at least one byte) and the descriptors in one datagram or stream write.
Result<void> send_descriptors(int socket, std::span<const uint8_t> message,
                              std::span<const int> descriptors);

struct ReceivedDescriptors {
    std::vector<uint8_t> message;
    std::vector<UniqueFd> descriptors;
};

// Receives one message of at most `max_message` bytes with its descriptors (closed on exec).
// Fails with "recvmsg: the descriptors were cut off" when more came than fit, closing those that
// did arrive.
Result<ReceivedDescriptors> receive_descriptors(int socket, size_t max_message);

}  // namespace tandra::render::plugin_frames
