#include <poll.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "output/x264/child_process.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

// True once `fd` reads as ended; false when a hang's time passes first.
bool ends_within_hang_limit(int fd) {
    pollfd p{fd, POLLIN, 0};
    const int ms = static_cast<int>(std::chrono::milliseconds(hang_limit).count());
    if (::poll(&p, 1, ms) != 1) {
        return false;
    }
    char byte = 0;
    return ::read(fd, &byte, 1) == 0;
}

TEST(ChildProcess, ASecondChildDoesNotHoldTheFirstOnesPipes) {
    auto first = spawn_with_pipes("/bin/cat", {});
    ASSERT_TRUE(first.has_value()) << first.error().message;
    auto second = spawn_with_pipes("/bin/cat", {});
    ASSERT_TRUE(second.has_value()) << second.error().message;
    // The first child's input ends only if nobody else holds its writing end.
    first->stdin_write.reset();
    EXPECT_TRUE(ends_within_hang_limit(first->stdout_read.get()));
    EXPECT_EQ(wait_child(*first), 0);
    EXPECT_FALSE(child_has_exited(*second));
    second->stdin_write.reset();
    EXPECT_TRUE(ends_within_hang_limit(second->stdout_read.get()));
    EXPECT_EQ(wait_child(*second), 0);
}

TEST(ChildProcess, AWriteToADeadChildIsAnErrorNotASignal) {
    auto child = spawn_with_pipes("/bin/cat", {});
    ASSERT_TRUE(child.has_value()) << child.error().message;
    terminate_child(*child);
    EXPECT_EQ(wait_child(*child), -9);
    // Reaped: a second terminate goes nowhere, whoever has the id now.
    terminate_child(*child);
    const char data[4096] = {};
    errno = 0;
    EXPECT_EQ(::write(child->stdin_write.get(), data, sizeof data), -1);
    EXPECT_EQ(errno, EPIPE);
}

TEST(ChildProcess, AProgramThatIsNotThereFailsWithTheSystemsText) {
    const auto child = spawn_with_pipes("/nonexistent/tandra-x264", {});
    ASSERT_FALSE(child.has_value());
    EXPECT_EQ(child.error().message, "No such file or directory");
}

}  // namespace
}  // namespace tandra
