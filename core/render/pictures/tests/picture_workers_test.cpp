#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "render/pictures/picture_workers.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

std::string current_thread_name() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// A decoder that makes a 1 x 1 picture and notes which thread decoded each path.
struct Recorder {
    std::mutex mutex;
    std::map<std::string, std::string> thread_of;
    std::map<std::string, std::thread::id> id_of;

    PictureDecoder decoder() {
        return [this](const std::string& path, uint32_t) -> std::optional<DecodedPicture> {
            std::lock_guard lock(mutex);
            thread_of[path] = current_thread_name();
            id_of[path] = std::this_thread::get_id();
            return DecodedPicture{{1, 2, 3, 255}, 1, 1, true};
        };
    }
};

// Collects results until every path in `paths` has come, or a few seconds pass.
std::map<std::string, PictureResult> collect(PictureWorkers& pool, size_t count) {
    std::map<std::string, PictureResult> got;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (PictureResult& result : pool.take_results(100ms)) {
            got.emplace(result.path, std::move(result));
        }
    }
    return got;
}

ThreadStarter failing_for(std::set<std::string> refused) {
    return [refused](std::string name, std::function<void()> body) -> std::optional<NamedThread> {
        if (refused.contains(name)) {
            return std::nullopt;
        }
        return start_named_thread(std::move(name), std::move(body));
    };
}

TEST(PictureWorkers, TheCountFollowsTheProcessorsFromTwoToFour) {
    const std::pair<unsigned, unsigned> cases[] = {{0, 4}, {1, 2}, {2, 2}, {3, 3}, {4, 4}, {16, 4}};
    for (auto [processors, workers] : cases) {
        EXPECT_EQ(picture_worker_count(processors), workers) << processors << " processors";
    }
}

TEST(PictureWorkers, NamedWorkersDecodeEveryQueuedPictureOnce) {
    Recorder recorder;
    PictureWorkers pool({16384, recorder.decoder(), 16});
    EXPECT_EQ(pool.worker_names(), (std::vector<std::string>{"tandra-image-0", "tandra-image-1",
                                                             "tandra-image-2", "tandra-image-3"}));
    for (int i = 0; i < 12; ++i) {
        pool.queue("picture " + std::to_string(i),
                   i % 3 == 0 ? PictureUrgency::urgent : PictureUrgency::background);
    }
    auto got = collect(pool, 12);
    ASSERT_EQ(got.size(), 12u);
    for (auto& [path, result] : got) {
        ASSERT_TRUE(result.picture.has_value()) << path;
        EXPECT_EQ(recorder.thread_of[path].rfind("tandra-image-", 0), 0u)
            << path << " decoded on " << recorder.thread_of[path];
    }
}

// Worker 0 is kept for urgent jobs: with the other workers busy on background work, an urgent
// picture still comes at once.
TEST(PictureWorkers, AnUrgentPictureDoesNotWaitBehindBackgroundWork) {
    std::mutex mutex;
    std::condition_variable released_cv;
    bool released = false;
    std::atomic<int> busy = 0;
    PictureDecoder decoder = [&](const std::string& path,
                                 uint32_t) -> std::optional<DecodedPicture> {
        if (path.starts_with("background")) {
            ++busy;
            std::unique_lock lock(mutex);
            released_cv.wait(lock, [&] { return released; });
        }
        return DecodedPicture{{0, 0, 0, 0}, 1, 1, false};
    };
    PictureWorkers pool({16384, decoder, 16});
    for (int i = 0; i < 6; ++i) {
        pool.queue("background " + std::to_string(i), PictureUrgency::background);
    }
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (busy < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(busy, 3);  // workers 1 to 3; worker 0 took none
    pool.queue("urgent", PictureUrgency::urgent);
    auto got = collect(pool, 1);
    EXPECT_TRUE(got.contains("urgent"));
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    released_cv.notify_all();
}

// A worker the system refuses is skipped. Even when worker 0 alone runs, background pictures
// are decoded: it keeps itself for urgent work only while another worker runs.
TEST(PictureWorkers, WorkersThatCannotStartLeaveTheOthersServingEveryJob) {
    const std::set<std::string> refusals[] = {
        {"tandra-image-1"},
        {"tandra-image-1", "tandra-image-2", "tandra-image-3"},
        {"tandra-image-0", "tandra-image-2"},
    };
    for (const auto& refused : refusals) {
        SCOPED_TRACE(*refused.begin() + " and " + std::to_string(refused.size() - 1) + " more");
        Recorder recorder;
        PictureWorkers pool({16384, recorder.decoder(), 16, failing_for(refused)});
        EXPECT_EQ(pool.worker_count(), 4 - refused.size());
        pool.queue("urgent", PictureUrgency::urgent);
        pool.queue("background", PictureUrgency::background);
        auto got = collect(pool, 2);
        EXPECT_TRUE(got.contains("urgent"));
        EXPECT_TRUE(got.contains("background"));
    }
}

// With no worker at all a picture is decoded on the thread that queues it, rather than never.
TEST(PictureWorkers, WithoutAnyWorkerPicturesAreDecodedWhereTheyAreQueued) {
    Recorder recorder;
    PictureWorkers pool(
        {16384, recorder.decoder(), 2, failing_for({"tandra-image-0", "tandra-image-1"})});
    EXPECT_EQ(pool.worker_count(), 0u);
    pool.queue("now", PictureUrgency::background);
    auto results = pool.take_results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].path, "now");
    EXPECT_TRUE(results[0].picture.has_value());
    EXPECT_EQ(recorder.id_of["now"], std::this_thread::get_id());
}

TEST(PictureWorkers, ADecoderThatThrowsGivesNoPictureAndTheWorkerGoesOn) {
    PictureDecoder decoder = [](const std::string& path,
                                uint32_t) -> std::optional<DecodedPicture> {
        if (path == "bad") {
            throw std::runtime_error("broken file");
        }
        return DecodedPicture{{0, 0, 0, 255}, 1, 1, true};
    };
    PictureWorkers pool({16384, decoder, 2});
    pool.queue("bad", PictureUrgency::background);
    pool.queue("good", PictureUrgency::background);
    auto got = collect(pool, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got.at("bad").picture.has_value());
    EXPECT_TRUE(got.at("good").picture.has_value());
}

// Dropping the pool ends its workers: jobs not yet taken are never decoded afterwards.
TEST(PictureWorkers, DroppingThePoolJoinsItsWorkers) {
    std::atomic<int> decoded = 0;
    PictureDecoder decoder = [&](const std::string&, uint32_t) -> std::optional<DecodedPicture> {
        std::this_thread::sleep_for(2ms);
        ++decoded;
        return std::nullopt;
    };
    {
        PictureWorkers pool({16384, decoder, 4});
        for (int i = 0; i < 200; ++i) {
            pool.queue("picture " + std::to_string(i), PictureUrgency::urgent);
        }
    }
    int after_drop = decoded;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(decoded, after_drop);
    EXPECT_LT(after_drop, 200);
}

}  // namespace
}  // namespace tandra::render
