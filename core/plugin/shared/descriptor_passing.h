#pragma once
// File descriptors handed to another process over a Unix socket (SCM_RIGHTS), with a message
// that says what they are. The receiver gets its own descriptors of the same files.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "plugin/shared/unique_fd.h"

namespace tandra::plugin {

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

// One descriptor of shared memory on its own, with a one-byte message; the receiver owns what
// it gets. A message without a descriptor fails with "can't receive shared memory: no descriptor
// came", one with several closes them all and fails.
Result<void> send_fd(int socket, int fd);
Result<int> receive_fd(int socket);

}  // namespace tandra::plugin
