#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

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

}  // namespace
}  // namespace tandra::chat
