#include "plugin/link/frames.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace tandra::plugin::link {

namespace {

using Clock = std::chrono::steady_clock;

std::unexpected<LinkError> system_failure(std::string_view what, int error) {
    if (error == EPIPE || error == ECONNRESET || error == ENOTCONN) {
        return std::unexpected(LinkError{LinkErrorKind::UnexpectedEnd, closed_text});
    }
    return std::unexpected(
        LinkError{LinkErrorKind::System, fmt::format("{}: {}", what, std::strerror(error))});
}

// One sendmsg of what is left of the frame; the descriptors go with the first byte only.
ssize_t send_part(int socket, std::span<const uint8_t> rest, std::span<const int> descriptors,
                  bool wait) {
    iovec part{const_cast<uint8_t*>(rest.data()), rest.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * max_message_descriptors)]{};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    if (!descriptors.empty()) {
        header.msg_control = control;
        header.msg_controllen = CMSG_SPACE(sizeof(int) * descriptors.size());
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
        std::memcpy(CMSG_DATA(rights), descriptors.data(), sizeof(int) * descriptors.size());
    }
    ssize_t sent = 0;
    do {
        sent = ::sendmsg(socket, &header, MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT));
    } while (sent < 0 && errno == EINTR);
    return sent;
}

// Reads exactly `into.size()` bytes, gathering the descriptors and the sender that come along.
LinkResult<void> receive_exactly(int socket, std::span<uint8_t> into, ReceivedMessage& received,
                                 bool& too_many) {
    size_t done = 0;
    while (done < into.size()) {
        iovec part{into.data() + done, into.size() - done};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * max_message_descriptors) +
                                      CMSG_SPACE(sizeof(ucred))]{};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
        ssize_t got = 0;
        do {
            got = ::recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            return system_failure("recvmsg", errno);
        }
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level != SOL_SOCKET) {
                continue;
            }
            if (c->cmsg_type == SCM_RIGHTS) {
                const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (size_t i = 0; i < count; ++i) {
                    int fd = -1;
                    std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                    received.descriptors.emplace_back(fd);
                }
            } else if (c->cmsg_type == SCM_CREDENTIALS) {
                ucred credentials{};
                std::memcpy(&credentials, CMSG_DATA(c), sizeof(credentials));
                if (received.sender == 0) {
                    received.sender = credentials.pid;
                } else if (received.sender != credentials.pid) {
                    received.sender = -1;  // two processes wrote into one frame
                }
            }
        }
        if ((header.msg_flags & MSG_CTRUNC) != 0 ||
            received.descriptors.size() > max_message_descriptors) {
            too_many = true;
        }
        if (got == 0) {
            return std::unexpected(LinkError{LinkErrorKind::UnexpectedEnd, closed_text});
        }
        done += static_cast<size_t>(got);
    }
    return {};
}

}  // namespace

bool ended_by_host(const LinkError& error) {
    return error.kind == LinkErrorKind::InvalidData || error.kind == LinkErrorKind::TimedOut ||
           error.kind == LinkErrorKind::PermissionDenied;
}

UniqueFd take_descriptor(ReceivedMessage& received, uint64_t handle) {
    if (handle >= received.descriptors.size()) {
        return UniqueFd();
    }
    return std::move(received.descriptors[handle]);
}

LinkResult<void> write_message(int socket, const protocol::PluginMessage& message,
                               std::span<const int> descriptors,
                               std::optional<std::chrono::milliseconds> stall_limit) {
    if (descriptors.size() > max_message_descriptors) {
        return std::unexpected(LinkError{
            LinkErrorKind::Other, fmt::format("{} descriptors are more than a message carries",
                                              descriptors.size())});
    }
    const std::vector<uint8_t> frame = protocol::encode_message(message, 0);
    std::span<const uint8_t> rest(frame);
    Clock::time_point last_progress = Clock::now();
    bool first = true;
    while (!rest.empty()) {
        const ssize_t sent =
            send_part(socket, rest, first ? descriptors : std::span<const int>{}, !stall_limit);
        if (sent > 0) {
            rest = rest.subspan(static_cast<size_t>(sent));
            first = false;
            last_progress = Clock::now();
            continue;
        }
        if (sent == 0) {
            return std::unexpected(LinkError{LinkErrorKind::Other, "the pipe took nothing"});
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return system_failure("sendmsg", errno);
        }
        // No room: wait for some, but never past the stall limit since the last progress.
        const auto waited = Clock::now() - last_progress;
        if (waited >= *stall_limit) {
            return std::unexpected(LinkError{LinkErrorKind::TimedOut, stalled_text});
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*stall_limit - waited).count();
        pollfd ready{socket, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<int64_t>(left, 60000)));
        if (polled < 0 && errno != EINTR) {
            return system_failure("poll", errno);
        }
        if (polled > 0 && (ready.revents & (POLLHUP | POLLERR)) != 0) {
            return std::unexpected(LinkError{LinkErrorKind::UnexpectedEnd, closed_text});
        }
    }
    return {};
}

LinkResult<ReceivedMessage> read_message(int socket) {
    ReceivedMessage received;
    bool too_many = false;
    uint8_t header_bytes[protocol::frame_header_size];
    if (auto read = receive_exactly(socket, header_bytes, received, too_many); !read) {
        return std::unexpected(read.error());
    }
    const protocol::FrameHeader header = protocol::read_frame_header(header_bytes);
    if (header.body_length > protocol::max_body_size) {
        return std::unexpected(LinkError{
            LinkErrorKind::InvalidData,
            protocol::decode_error_text({protocol::DecodeErrorKind::TooLarge, {}, header.body_length})});
    }
    // The body grows as its bytes come: a header alone never makes a 16 MiB buffer.
    std::vector<uint8_t> body;
    constexpr size_t piece = 65536;
    while (body.size() < header.body_length) {
        const size_t done = body.size();
        body.resize(done + std::min<size_t>(piece, header.body_length - done));
        if (auto read = receive_exactly(socket, std::span(body).subspan(done), received, too_many);
            !read) {
            return std::unexpected(read.error());
        }
    }
    if (too_many) {
        return std::unexpected(
            LinkError{LinkErrorKind::InvalidData, "a message came with too many descriptors"});
    }
    auto decoded = protocol::decode_message(header.code, body);
    if (!decoded) {
        return std::unexpected(
            LinkError{LinkErrorKind::InvalidData, protocol::decode_error_text(decoded.error())});
    }
    received.message = std::move(*decoded);
    return received;
}

bool wait_readable(int socket, std::chrono::milliseconds limit) {
    pollfd ready{socket, POLLIN, 0};
    int polled = 0;
    do {
        polled = ::poll(&ready, 1, static_cast<int>(limit.count()));
    } while (polled < 0 && errno == EINTR);
    return polled > 0;
}

}  // namespace tandra::plugin::link
