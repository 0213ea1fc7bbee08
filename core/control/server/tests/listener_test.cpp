#include "control/server/listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/thread.h"
#include "testing/poll_until.h"

namespace tandra::control {
namespace {

int listen_on(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;  // as the listener's own: a closed connection's wait does not hold the port
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int connect_to(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

struct Counting {
    std::atomic<size_t> sessions{0};
    std::atomic<int> served{0};
    ListenerHooks hooks() {
        return ListenerHooks{[this] { return sessions.load(); }, [] { return false; },
                             [this](int socket) {
                                 ++served;
                                 ::close(socket);
                             }};
    }
};

TEST(ControlListenerTest, ATakenPortMovesToTheNextAndAFullRangeNamesItsEnds) {
    Counting counting;
    const int taken = listen_on(0);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    const uint16_t first = ntohs(address.sin_port);
    auto moved = ControlListener::open("127.0.0.1", first, counting.hooks());
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_GT((*moved)->port(), first);
    EXPECT_LT((*moved)->port(), first + 10);
    ::close(taken);

    // 65530 tries only up to 65535; the ports another program holds count as taken as well.
    std::vector<int> held;
    for (uint32_t port = 65530; port <= 65535; ++port) {
        held.push_back(listen_on(static_cast<uint16_t>(port)));
    }
    auto full = ControlListener::open("127.0.0.1", 65530, counting.hooks());
    for (const int fd : held) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ASSERT_FALSE(full);
    EXPECT_TRUE(full.error().starts_with("ports 65530 to 65535 are all taken (")) << full.error();
    EXPECT_TRUE(full.error().ends_with(")"));
}

TEST(ControlListenerTest, AConnectionBeyondSixtyFourSessionsIsClosedBeforeAnyExchange) {
    Counting counting;
    counting.sessions = max_control_sessions;
    auto listener = ControlListener::open("127.0.0.1", 20000 + getpid() % 20000, counting.hooks());
    ASSERT_TRUE(listener) << listener.error();
    const int refused = connect_to((*listener)->port());
    char byte = 0;
    EXPECT_EQ(::recv(refused, &byte, 1, 0), 0);  // closed by the server, nothing said
    ::close(refused);
    EXPECT_EQ(counting.served.load(), 0);

    counting.sessions = max_control_sessions - 1;
    const int taken = connect_to((*listener)->port());
    EXPECT_TRUE(poll_until([&] { return counting.served.load() == 1; }));
    ::close(taken);
}

TEST(ControlListenerTest, StoppingReturnsWithNoClientEver) {
    Counting counting;
    auto listener = ControlListener::open("127.0.0.1", 20000 + getpid() % 20000, counting.hooks());
    ASSERT_TRUE(listener) << listener.error();
    const uint16_t port = (*listener)->port();
    listener->reset();  // joins the accepting thread: a hang here is the fault
    const int again = listen_on(port);
    EXPECT_GE(again, 0) << "the port is still held";
    ::close(again);
}

// The accepting thread carries the listener's name, cut to what the system keeps; the server's
// last holder may let go on that thread itself (a hook of the accept loop), which then ends by
// itself and gives the port back.
TEST(ControlListenerTest, TheAcceptingThreadIsNamedAndMayOutliveAHolderThatLetGoOnIt) {
    std::mutex mutex;
    std::string name;
    std::unique_ptr<ControlListener> holder;
    std::atomic<bool> let_go{false};
    ListenerHooks hooks{[&] {
                            char own[16] = {};
                            pthread_getname_np(pthread_self(), own, sizeof own);
                            std::unique_ptr<ControlListener> last;
                            {
                                std::lock_guard lock(mutex);
                                name = own;
                                last = std::move(holder);
                            }
                            last.reset();  // the listener's destructor, on its own thread
                            let_go = true;
                            return size_t{0};
                        },
                        [] { return false; }, [](int socket) { ::close(socket); }};
    auto opened = ControlListener::open("127.0.0.1", 20000 + getpid() % 20000, std::move(hooks));
    ASSERT_TRUE(opened) << opened.error();
    const uint16_t port = (*opened)->port();
    {
        std::lock_guard lock(mutex);
        holder = std::move(*opened);
    }
    const int client = connect_to(port);
    EXPECT_TRUE(poll_until([&] { return let_go.load(); }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(name, "tandra-control-");
        EXPECT_EQ(holder, nullptr);
    }
    ::close(client);
    int again = -1;
    EXPECT_TRUE(poll_until([&] {
        again = listen_on(port);
        return again >= 0;
    })) << "the accepting thread never ended";
    ::close(again);
}

// Each accepted connection is served on a thread of its own, named for connections; the system
// keeps the name's first 15 bytes, as it does the accepting thread's.
TEST(ControlListenerTest, EachConnectionIsServedOnItsOwnThreadNamedForConnections) {
    std::mutex mutex;
    std::thread::id accepting;
    std::thread::id serving;
    std::string name;
    std::atomic<bool> served{false};
    ListenerHooks hooks{[&] {
                            std::lock_guard lock(mutex);
                            accepting = std::this_thread::get_id();
                            return size_t{0};
                        },
                        [] { return false; },
                        [&](int socket) {
                            char own[16] = {};
                            pthread_getname_np(pthread_self(), own, sizeof own);
                            {
                                std::lock_guard lock(mutex);
                                serving = std::this_thread::get_id();
                                name = own;
                            }
                            ::close(socket);
                            served = true;
                        }};
    auto listener = ControlListener::open("127.0.0.1", 20000 + getpid() % 20000, std::move(hooks));
    ASSERT_TRUE(listener) << listener.error();
    const int client = connect_to((*listener)->port());
    EXPECT_TRUE(poll_until([&] { return served.load(); }));
    ::close(client);
    std::lock_guard lock(mutex);
    EXPECT_EQ(name, os_thread_name("tandra-control-conn"));
    EXPECT_NE(serving, accepting);
    EXPECT_NE(serving, std::thread::id());
}

}  // namespace
}  // namespace tandra::control
