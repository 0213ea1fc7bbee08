#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "render/card/transport/descriptor_passing.h"
#include "render/card/transport/shared_memory.h"

namespace tandra::render {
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

}  // namespace
}  // namespace tandra::render
