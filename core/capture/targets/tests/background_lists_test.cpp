// The two lists capture threads share: the window in front, kept by a thread that a close stops
// and the next read starts again, and the list of open windows, made by one caller at a time
// while the others wait a bounded time.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "capture/targets/foreground_watch.h"
#include "capture/targets/shared_window_list.h"

namespace tandra::capture {
namespace {

using namespace std::chrono_literals;

// Far past any real wait: only a hang reaches it.
constexpr auto hang = 20s;

WindowRecord window_titled(std::string title, uint64_t id) {
    WindowRecord record;
    record.title = std::move(title);
    record.window = id;
    return record;
}

template <typename Ready>
bool eventually(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + hang;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The desktop the watch looks at: the window the test puts in front, and how many looks were
// made and looks are alive (each made on the watch thread and dropped there).
struct FakeDesktop {
    std::mutex lock;
    std::optional<WindowRecord> front;
    std::atomic<int> looks{0};
    std::atomic<int> alive{0};

    ForegroundLookMaker maker() {
        return [this]() -> ForegroundLook {
            ++alive;
            auto gone = std::shared_ptr<void>(nullptr, [this](void*) { --alive; });
            return [this, gone]() -> std::optional<WindowRecord> {
                ++looks;
                std::lock_guard held(lock);
                return front;
            };
        };
    }
    void put_in_front(std::optional<WindowRecord> window) {
        std::lock_guard held(lock);
        front = std::move(window);
    }
};

TEST(ForegroundWatch, TheFirstReadStartsTheThreadAndLaterReadsFollowTheFront) {
    FakeDesktop desktop;
    desktop.put_in_front(window_titled("Game A", 1));
    ForegroundWatch watch(desktop.maker(), 1ms);
    EXPECT_FALSE(watch.running());
    (void)watch.current();  // empty until the thread's first look, or already Game A
    EXPECT_TRUE(watch.running());
    ASSERT_TRUE(eventually([&] { return watch.current().has_value(); }));
    EXPECT_EQ(watch.current()->title, "Game A");

    desktop.put_in_front(window_titled("Game B", 2));
    EXPECT_TRUE(eventually([&] { return watch.current() && watch.current()->window == 2; }));
    desktop.put_in_front(std::nullopt);
    EXPECT_TRUE(eventually([&] { return !watch.current(); }));
}

TEST(ForegroundWatch, StoppingJoinsTheThreadAndDropsItsLookAndTheNextReadStartsItAgain) {
    FakeDesktop desktop;
    desktop.put_in_front(window_titled("Game A", 1));
    ForegroundWatch watch(desktop.maker(), 1ms);
    (void)watch.current();
    ASSERT_TRUE(eventually([&] { return desktop.looks > 0; }));
    EXPECT_TRUE(watch.stop(hang));
    EXPECT_FALSE(watch.running());
    EXPECT_EQ(desktop.alive, 0);  // its connection went with the thread
    const int looks = desktop.looks;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(desktop.looks, looks);  // nothing looks any more

    (void)watch.current();
    EXPECT_TRUE(eventually([&] { return watch.current().has_value(); }));
    EXPECT_EQ(desktop.alive, 1);
    EXPECT_TRUE(watch.stop(hang));
    EXPECT_TRUE(watch.stop(hang));  // a stopped watch stops at once
}

TEST(ForegroundWatch, ALookThatHangsIsLeftBehindAfterTheBound) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> inside{false};
    ForegroundWatch watch(
        [&]() -> ForegroundLook {
            return [&, released]() -> std::optional<WindowRecord> {
                inside = true;
                released.wait();
                return std::nullopt;
            };
        },
        1ms);
    (void)watch.current();
    ASSERT_TRUE(eventually([&] { return inside.load(); }));
    EXPECT_FALSE(watch.stop(10ms));
    release.set_value();  // the thread ends on its own
}

TEST(SharedWindowList, AListIsKeptFor500MsOnTheListsClock) {
    std::atomic<int> made{0};
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    SharedWindowList list(
        [&] {
            ++made;
            return std::vector<WindowRecord>{window_titled("w" + std::to_string(made), 1)};
        },
        [&] { return now; });
    const WindowList first = list.get();
    now += 499ms;
    EXPECT_EQ(list.get(), first);  // the same list, not made again
    now -= 1s;                     // a list made "after" now is fresh too
    EXPECT_EQ(list.get(), first);
    now += 1s + 1ms;
    const WindowList second = list.get();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->front().title, "w2");
    EXPECT_EQ(made, 2);
}

TEST(SharedWindowList, OneCallerEnumeratesWhileTheOthersWaitForItsResultWithinTheBound) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> made{0};
    std::atomic<bool> hung{false};
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    std::mutex clock_lock;
    SharedWindowList list(
        [&, released] {
            const int round = ++made;
            if (round == 2) {  // the desktop stops answering during the second enumeration
                hung = true;
                released.wait();
            }
            return std::vector<WindowRecord>{window_titled("w" + std::to_string(round), 1)};
        },
        [&] {
            std::lock_guard held(clock_lock);
            return now;
        });
    const WindowList first = list.get();
    {
        std::lock_guard held(clock_lock);
        now += 1s;
    }
    auto inside = std::async(std::launch::async, [&] { return list.get(); });
    ASSERT_TRUE(eventually([&] { return hung.load(); }));
    // Another caller isn't held past the bound: it gets the list made before, without
    // enumerating again.
    auto waiting = std::async(std::launch::async, [&] { return list.get(); });
    ASSERT_EQ(waiting.wait_for(hang), std::future_status::ready);
    EXPECT_EQ(waiting.get(), first);
    EXPECT_EQ(made, 2);

    // A caller waiting when the enumeration ends takes its result.
    auto after = std::async(std::launch::async, [&] { return list.get(); });
    release.set_value();
    ASSERT_EQ(inside.wait_for(hang), std::future_status::ready);
    const WindowList made_late = inside.get();
    EXPECT_EQ(made_late->front().title, "w2");
    const WindowList seen = after.get();
    EXPECT_TRUE(seen == made_late || seen == first);  // it may have given up before the end
    EXPECT_EQ(list.get(), made_late);
    EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace tandra::capture
