#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "plugin/shared/descriptor_passing.h"
#include "plugin/shared/shared_memory.h"

namespace tandra::plugin {
namespace {

size_t open_descriptors() {
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it) {
        ++count;
    }
    return count;
}

TEST(SharedMemory, EmptySharedMemoryIsRefused) {
    auto memory = make_shared_memory(0);
    ASSERT_FALSE(memory.has_value());
    EXPECT_EQ(memory.error().message, "empty shared memory");
}

// What one side writes, the side that received the descriptor over the socket reads, and the
// other way round: both map the same memory.
TEST(SharedMemory, ADescriptorPassedOverASocketMapsTheSameBytes) {
    auto memory = make_shared_memory(4096);
    ASSERT_TRUE(memory.has_value()) << memory.error().message;
    std::memcpy(memory->data(), "frame", 5);

    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    auto sent = send_fd(sockets[0], memory->fd());
    ASSERT_TRUE(sent.has_value()) << sent.error().message;
    auto fd = receive_fd(sockets[1]);
    ASSERT_TRUE(fd.has_value()) << fd.error().message;
    EXPECT_NE(*fd, memory->fd());
    auto peer = map_shared_memory(*fd, 4096);
    ASSERT_TRUE(peer.has_value()) << peer.error().message;
    EXPECT_EQ(std::memcmp(peer->data(), "frame", 5), 0);
    peer->data()[4095] = 0x5A;
    EXPECT_EQ(memory->data()[4095], 0x5A);
    close(sockets[0]);
    close(sockets[1]);
}

TEST(SharedMemory, ASocketThatCarriesNoDescriptorIsAnError) {
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    ASSERT_EQ(write(sockets[0], "x", 1), 1);
    auto fd = receive_fd(sockets[1]);
    ASSERT_FALSE(fd.has_value());
    EXPECT_EQ(fd.error().message, "can't receive shared memory: no descriptor came");
    close(sockets[0]);
    close(sockets[1]);
}

TEST(SharedMemory, SeveralDescriptorsWhereOneIsAwaitedAreClosedAndRefused) {
    auto first = make_shared_memory(64);
    auto second = make_shared_memory(64);
    ASSERT_TRUE(first.has_value() && second.has_value());
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    const uint8_t byte = 0;
    const int both[] = {first->fd(), second->fd()};
    auto sent = send_descriptors(sockets[0], {&byte, 1}, both);
    ASSERT_TRUE(sent.has_value()) << sent.error().message;
    const auto open_before = open_descriptors();
    auto fd = receive_fd(sockets[1]);
    ASSERT_FALSE(fd.has_value());
    EXPECT_EQ(fd.error().message, "can't receive shared memory: 2 descriptors came, not one");
    EXPECT_EQ(open_descriptors(), open_before);
    close(sockets[0]);
    close(sockets[1]);
}

// Runs `body` in a second process (a fork of this one) and gives its exit code; -1 when it did
// not exit by itself.
int in_second_process(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The memory the studio makes and hands to a plug-in host keeps its size: a host that tries to
// shrink it (which would fault the studio's next read of its mapping) or grow it is refused.
TEST(SharedMemory, AProcessItWasSentToCantShrinkOrGrowIt) {
    auto memory = make_shared_memory(4096);
    ASSERT_TRUE(memory.has_value()) << memory.error().message;
    const int seals = fcntl(memory->fd(), F_GET_SEALS);
    EXPECT_EQ(seals & (F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL),
              F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    ASSERT_TRUE(send_fd(sockets[0], memory->fd()).has_value());
    const int host = in_second_process([&] {
        auto fd = receive_fd(sockets[1]);
        if (!fd) {
            return 8;
        }
        const bool shrunk = ftruncate(*fd, 100) == 0;
        const bool grown = ftruncate(*fd, 8192) == 0;
        return (shrunk ? 1 : 0) | (grown ? 2 : 0);
    });
    close(sockets[0]);
    close(sockets[1]);
    ASSERT_EQ(host, 0) << "1: the host shrank it; 2: it grew it; 8: nothing came";
    // Every byte of the mapping still reads.
    memory->data()[4095] = 0x42;
    EXPECT_EQ(memory->data()[4095], 0x42);
}

// A block a host sent and shrank afterwards is refused before it is mapped, never mapped past
// its end (where the first read would fault).
TEST(SharedMemory, ABlockShrunkAfterItWasSentIsRefusedBeforeItIsMapped) {
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The host: makes a block of 4096 bytes, sends it, and shrinks it once it was received.
        const int fd = memfd_create("host-frames", MFD_CLOEXEC);
        char got = 0;
        const bool done = fd >= 0 && ftruncate(fd, 4096) == 0 &&
                          send_fd(sockets[1], fd).has_value() &&
                          read(sockets[1], &got, 1) == 1 && ftruncate(fd, 100) == 0 &&
                          write(sockets[1], "s", 1) == 1;
        _exit(done ? 0 : 1);
    }
    auto fd = receive_fd(sockets[0]);
    ASSERT_TRUE(fd.has_value()) << fd.error().message;
    ASSERT_EQ(write(sockets[0], "r", 1), 1);
    char shrunk = 0;
    ASSERT_EQ(read(sockets[0], &shrunk, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(sockets[0]);
    close(sockets[1]);

    const size_t open_before = open_descriptors();
    auto mapped = map_shared_memory(*fd, 4096);
    ASSERT_FALSE(mapped.has_value()) << "mapped past the end of the block";
    EXPECT_EQ(mapped.error().message,
              "the shared memory holds 100 bytes, fewer than the 4096 it should");
    EXPECT_EQ(open_descriptors(), open_before - 1) << "the refused block's descriptor is closed";
}

// A block whose maker can still shrink it is refused before it is mapped even while it is large
// enough; the maker shrinking it afterwards faults nothing. One sealed against shrinking maps.
TEST(SharedMemory, AReceivedBlockItsMakerCouldStillShrinkIsRefused) {
    struct Case {
        unsigned seals;
        bool maps;
    };
    for (const Case& c : {Case{0, false}, Case{F_SEAL_GROW, false}, Case{F_SEAL_SHRINK, true}}) {
        SCOPED_TRACE(c.seals);
        int sockets[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
        const pid_t child = fork();
        if (child == 0) {
            // The host: sends a block of 4096 bytes and shrinks it once the studio has looked.
            const int fd = memfd_create("host-frames", MFD_CLOEXEC | MFD_ALLOW_SEALING);
            char got = 0;
            const bool done = fd >= 0 && ftruncate(fd, 4096) == 0 &&
                              (c.seals == 0 || fcntl(fd, F_ADD_SEALS, c.seals) == 0) &&
                              send_fd(sockets[1], fd).has_value() &&
                              read(sockets[1], &got, 1) == 1 &&
                              (ftruncate(fd, 100) == 0) != c.maps;
            _exit(done ? 0 : 1);
        }
        auto fd = receive_fd(sockets[0]);
        ASSERT_TRUE(fd.has_value()) << fd.error().message;
        auto mapped = map_shared_memory(*fd, 4096);
        ASSERT_EQ(write(sockets[0], "r", 1), 1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        close(sockets[0]);
        close(sockets[1]);
        if (c.maps) {
            ASSERT_TRUE(mapped.has_value()) << mapped.error().message;
            mapped->data()[4095] = 1;  // the whole block still reads and writes
            EXPECT_EQ(mapped->data()[4095], 1);
        } else {
            ASSERT_FALSE(mapped.has_value());
            EXPECT_EQ(mapped.error().message, "the shared memory isn't sealed at its size");
        }
    }
}

}  // namespace
}  // namespace tandra::plugin
