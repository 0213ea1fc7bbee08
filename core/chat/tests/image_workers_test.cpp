#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/thread.h"
#include "chat/image_store.h"
#include "chat/image_workers.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

ChatImage one_pixel() {
    ChatImage image;
    image.width = 1;
    image.height = 1;
    image.frames.push_back({{1, 2, 3, 4}, 0});
    return image;
}

std::string thread_name() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(ChatImageWorkers, APictureAskedOfTheStoreIsLoadedOffTheCallersThread) {
    std::mutex lock;
    std::set<std::string> threads;
    const std::string caller = thread_name();
    std::atomic<uint64_t> generation{0};
    ChatImageStore images(
        generation, {worker_loader(
                         [&](const std::string& address) -> std::expected<ChatImage, std::string> {
                             {
                                 std::lock_guard guard(lock);
                                 threads.insert(thread_name());
                             }
                             if (address.ends_with("bad.png")) {
                                 return std::unexpected(std::string("HTTP 500"));
                             }
                             return one_pixel();
                         },
                         2),
                     {}});
    const std::string good = "https://cdn.example.com/good.png";
    const std::string bad = "https://cdn.example.com/bad.png";
    EXPECT_EQ(images.get(good), nullptr) << "not there on the first ask";
    EXPECT_EQ(images.get(bad), nullptr);
    poll_until([&] { return generation.load() >= 2; });
    ASSERT_EQ(generation.load(), 2u) << "each load ended and said so";
    const auto image = images.get(good);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->frames[0].pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(images.why_missing(bad), std::optional<std::string>("HTTP 500"));
    std::lock_guard guard(lock);
    for (const std::string& name : threads) {
        EXPECT_EQ(name, os_thread_name(chat_image_thread)) << "the system keeps 15 bytes of it";
        EXPECT_NE(name, caller);
    }
}

TEST(ChatImageWorkers, LoadersPutInLaterServeAddressesThatHadNone) {
    std::atomic<uint64_t> generation{0};
    ChatImageStore images(generation, {});
    images.allow_local("file:///pictures/alert.png");
    EXPECT_EQ(images.get("file:///pictures/alert.png"), nullptr);
    EXPECT_TRUE(images.failed("file:///pictures/alert.png"));
    images.use_loaders({{}, [](std::string, ChatImageDone done) { done(one_pixel()); }});
    EXPECT_FALSE(images.failed("file:///pictures/alert.png"));
    EXPECT_EQ(images.get("file:///pictures/alert.png"), nullptr);  // asks the loader
    EXPECT_NE(images.get("file:///pictures/alert.png"), nullptr);
}

TEST(ChatImageWorkers, AFullQueueLetsItsOldestWaitingRequestsGoAndCountsThem) {
    // One worker held in its first load while the queue fills past its bound.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    ChatImageLoader loader = worker_loader(
        [&](const std::string&) -> std::expected<ChatImage, std::string> {
            if (first.exchange(false)) {
                entered.set_value();
                released.wait();
            }
            return one_pixel();
        },
        1);
    std::mutex lock;
    std::vector<std::string> let_go;
    std::atomic<size_t> answered{0};
    const auto ask = [&](std::string address) {
        loader(address, [&, address](std::expected<ChatImage, std::string> result) {
            if (!result) {
                EXPECT_EQ(result.error(), chat_image_load_dropped);
                std::lock_guard guard(lock);
                let_go.push_back(address);
            }
            answered.fetch_add(1);
        });
    };
    ask("held");
    entered.get_future().wait();
    const uint64_t dropped_before = chat_image_loads_dropped();
    const size_t extra = 5;
    for (size_t n = 0; n < chat_image_queue_limit + extra; ++n) {
        ask(std::to_string(n));
    }
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(let_go, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    }
    EXPECT_EQ(chat_image_loads_dropped() - dropped_before, extra);
    release.set_value();
    poll_until([&] { return answered.load() == chat_image_queue_limit + extra + 1; });
    std::lock_guard guard(lock);
    EXPECT_EQ(let_go.size(), extra) << "every request still queued was served";
}

TEST(ChatImageWorkers, AnAddressLetGoIsNotFailedAndIsAskedForAgain) {
    std::atomic<uint64_t> generation{0};
    int asked = 0;
    ChatImageStore images(generation,
                          {[&](std::string, ChatImageDone done) {
                               ++asked;
                               if (asked == 1) {
                                   done(std::unexpected(std::string(chat_image_load_dropped)));
                               } else {
                                   done(one_pixel());
                               }
                           },
                           {}});
    const std::string address = "https://cdn.example.com/late.png";
    EXPECT_EQ(images.get(address), nullptr);
    EXPECT_FALSE(images.failed(address));
    EXPECT_FALSE(images.recently_failed(address));
    EXPECT_EQ(images.get(address), nullptr);
    EXPECT_EQ(asked, 2);
    EXPECT_NE(images.get(address), nullptr);
}

bool image_workers_run() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == os_thread_name(chat_image_thread)) {
            return true;
        }
    }
    return false;
}

TEST(ChatImageWorkers, TheClosesStopJoinsTheWorkersAndTheNextRequestStartsThemAgain) {
    std::atomic<int> loaded{0};
    ChatImageLoader loader = worker_loader(
        [&](const std::string&) -> std::expected<ChatImage, std::string> {
            ++loaded;
            return one_pixel();
        },
        2);
    const auto ask = [&] {
        auto answered = std::make_shared<std::atomic<bool>>(false);
        loader("https://cdn.example.com/a.png",
               [answered](std::expected<ChatImage, std::string> image) {
                   answered->store(image.has_value());
               });
        return answered;
    };
    for (int round = 1; round <= 2; ++round) {
        const auto answered = ask();
        EXPECT_TRUE(poll_until([&] { return answered->load(); })) << round;
        const auto later = ask();  // the workers wait for more, they don't end with the queue
        EXPECT_TRUE(poll_until([&] { return later->load(); })) << round;
        EXPECT_TRUE(image_workers_run()) << round;
        EXPECT_TRUE(stop_chat_image_workers(std::chrono::seconds(30))) << round;
        EXPECT_TRUE(poll_until([] { return !image_workers_run(); })) << round;
    }
    EXPECT_EQ(loaded.load(), 4);
}

TEST(ChatImageWorkers, TheStopWaitsForALoadUnderWayOnlyWithinItsBound) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto loading = std::make_shared<std::atomic<bool>>(false);
    auto answered = std::make_shared<std::atomic<bool>>(false);
    {
        ChatImageLoader loader = worker_loader(
            [release, loading](const std::string&) -> std::expected<ChatImage, std::string> {
                loading->store(true);
                while (!release->load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                return one_pixel();
            },
            1);
        loader("https://cdn.example.com/slow.png",
               [answered](std::expected<ChatImage, std::string>) { answered->store(true); });
        ASSERT_TRUE(poll_until([&] { return loading->load(); }));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(stop_chat_image_workers(std::chrono::milliseconds(200)));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "tandra: a chat picture worker didn't end within 200 ms\n");
    }
    release->store(true);
    EXPECT_TRUE(poll_until([&] { return answered->load(); }));
    EXPECT_TRUE(poll_until([] { return !image_workers_run(); }));
}

// The loader is kept (the process's picture store keeps its loaders): a worker let go by the
// stop still ends once its load is over, instead of serving on unowned beside the next ones.
TEST(ChatImageWorkers, AWorkerLetGoByTheStopEndsAfterItsLoadWhileTheLoaderLives) {
    std::promise<void> loading;
    std::promise<void> release;
    auto answered = std::make_shared<std::atomic<bool>>(false);
    ChatImageLoader loader = worker_loader(
        [&loading, wait = release.get_future().share()](
            const std::string&) -> std::expected<ChatImage, std::string> {
            loading.set_value();
            wait.wait();
            return one_pixel();
        },
        1);
    loader("https://cdn.example.com/slow.png",
           [answered](std::expected<ChatImage, std::string>) { answered->store(true); });
    loading.get_future().wait();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(stop_chat_image_workers(std::chrono::milliseconds(0)));
    (void)::testing::internal::GetCapturedStderr();
    release.set_value();
    EXPECT_TRUE(poll_until([&] { return answered->load(); }));
    EXPECT_TRUE(poll_until([] { return !image_workers_run(); }));
}

}  // namespace
}  // namespace tandra::chat
