#include "plugin/shared/descriptor_passing.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace tandra::plugin {

Result<void> send_descriptors(int socket, std::span<const uint8_t> message,
                              std::span<const int> descriptors) {
    if (message.empty()) {
        return fail("sendmsg: a message carrying descriptors needs at least one byte");
    }
    if (descriptors.size() > max_passed_descriptors) {
        return fail(fmt::format("sendmsg: {} descriptors are more than the {} a message carries",
                                descriptors.size(), max_passed_descriptors));
    }
    iovec part{const_cast<uint8_t*>(message.data()), message.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * max_passed_descriptors)]{};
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
        sent = ::sendmsg(socket, &header, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        return fail(fmt::format("sendmsg: {}", std::strerror(errno)));
    }
    if (static_cast<size_t>(sent) != message.size()) {
        return fail(fmt::format("sendmsg: {} of {} bytes sent", sent, message.size()));
    }
    return {};
}

Result<ReceivedDescriptors> receive_descriptors(int socket, size_t max_message) {
    ReceivedDescriptors received;
    received.message.resize(max_message);
    iovec part{received.message.data(), received.message.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * max_passed_descriptors)]{};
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
        return fail(fmt::format("recvmsg: {}", std::strerror(errno)));
    }
    received.message.resize(static_cast<size_t>(got));
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) {
            continue;
        }
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
            received.descriptors.emplace_back(fd);
        }
    }
    if (header.msg_flags & MSG_CTRUNC) {
        return fail("recvmsg: the descriptors were cut off");
    }
    return received;
}

Result<void> send_fd(int socket, int fd) {
    const uint8_t byte = 0;
    const int descriptors[] = {fd};
    if (auto sent = send_descriptors(socket, {&byte, 1}, descriptors); !sent) {
        return fail(fmt::format("can't pass shared memory: {}", sent.error().message));
    }
    return {};
}

Result<int> receive_fd(int socket) {
    auto received = receive_descriptors(socket, 1);
    if (!received) {
        return fail(fmt::format("can't receive shared memory: {}", received.error().message));
    }
    if (received->descriptors.empty()) {
        return fail("can't receive shared memory: no descriptor came");
    }
    if (received->descriptors.size() > 1) {  // all of them are closed here
        return fail(fmt::format("can't receive shared memory: {} descriptors came, not one",
                                received->descriptors.size()));
    }
    return received->descriptors[0].release();
}

}  // namespace tandra::plugin
