// The process's list of threads nobody joins: a thread is listed from its start until its body and
// what it holds are gone, and the wait gives the names of those still running at its bound.

#include "base/listed_threads.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace tandra {
namespace {

using namespace std::chrono_literals;

constexpr auto hang_bound = 60s;  // only a hang gets this far

TEST(ListedThreads, AThreadIsListedUntilItsBodyAndWhatItHoldsAreGone) {
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    std::promise<std::string> named;
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watched = held;
    ASSERT_TRUE(start_listed_thread("tandra-test-listed-one", [released, &named,
                                                               held = std::move(held)] {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        named.set_value(name);
        released.wait();
    }));
    ASSERT_TRUE(start_listed_thread("tandra-test-listed-two", [released] { released.wait(); }));
    EXPECT_EQ(named.get_future().get(), "tandra-test-lis") << "the system's name, cut to 15";
    EXPECT_EQ(listed_threads(),
              (std::vector<std::string>{"tandra-test-listed-one", "tandra-test-listed-two"}));
    // Both are held: a wait to a bound already passed names them.
    EXPECT_EQ(wait_for_listed_threads(std::chrono::steady_clock::now()),
              (std::vector<std::string>{"tandra-test-listed-one", "tandra-test-listed-two"}));

    go.set_value();
    EXPECT_TRUE(wait_for_listed_threads(std::chrono::steady_clock::now() + hang_bound).empty());
    EXPECT_TRUE(watched.expired()) << "the body's captures went before the thread left the list";
    EXPECT_TRUE(listed_threads().empty());
}

TEST(ListedThreads, ABodyThatEndsAtOnceLeavesTheListEmpty) {
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(start_listed_thread("tandra-test-quick", [] {}));
    }
    EXPECT_TRUE(wait_for_listed_threads(std::chrono::steady_clock::now() + hang_bound).empty());
}

}  // namespace
}  // namespace tandra
