// The details and thumbnail workers a live Quillet stream starts, run on the test's thread with
// a stepped clock.

#include "quillet/golive/quillet_workers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Started {
    std::vector<std::string> names;
    std::map<std::string, WorkerBody> bodies;
    std::vector<std::string> refused;
    QuilletWorkerStart start() {
        return [this](std::string name, WorkerBody body) {
            names.push_back(name);
            for (const std::string& no : refused) {
                if (no == name) return false;
            }
            bodies.emplace(std::move(name), std::move(body));
            return true;
        };
    }
};

// A stepped clock: each sleep moves it on by the time asked, and the link ends after `passes`.
struct SteppedLink {
    Clock::time_point now = Clock::time_point{} + 1000s;
    Clock::time_point start = now;
    std::shared_ptr<MetaBoard> board = std::make_shared<MetaBoard>();
    int passes = 0;
    int end_after = 0;
};

QuilletWorkers workers_of(SteppedLink& link, Started& started, std::vector<double>& uploads,
                          int& captures) {
    QuilletWorkers workers;
    workers.start = started.start();
    workers.board = link.board;
    workers.snapshot = [] { return std::make_shared<const ModelState>(); };
    workers.program_key = [] { return std::optional<Uuid>(); };
    workers.capture = [&captures]() -> Result<std::string> {
        ++captures;
        return std::string("\xff\xd8 picture");
    };
    workers.upload = [&link, &uploads](std::span<const uint8_t> jpeg) -> std::optional<std::string> {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()),
                  "\xff\xd8 picture");
        uploads.push_back(std::chrono::duration<double>(link.now - link.start).count());
        return std::nullopt;
    };
    workers.names = {"program"};
    workers.now = [&link] { return link.now; };
    workers.sleep = [&link](std::chrono::milliseconds time) {
        link.now += time;
        if (++link.passes == link.end_after) link.board.reset();
    };
    workers.details_sleep = [&link](std::chrono::milliseconds) {
        if (++link.passes == link.end_after) link.board.reset();
    };
    return workers;
}

TEST(QuilletWorkersTest, StartsBothUnderTheirNamesAndTheFirstThumbnailComesAfterThreeSeconds) {
    SteppedLink link;
    link.end_after = 40;  // 10 s of passes
    Started started;
    std::vector<double> uploads;
    int captures = 0;
    EXPECT_EQ(start_quillet_workers(workers_of(link, started, uploads, captures)), 2);
    ASSERT_EQ(started.names,
              (std::vector<std::string>{"tandra-quillet-details", "tandra-quillet-thumbnail"}));
    started.bodies.at("tandra-quillet-thumbnail")(std::stop_token{});
    EXPECT_EQ(captures, 1);  // the next one is due 15 s later, after the link has ended
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_GE(uploads[0], 3.0);
    EXPECT_LT(uploads[0], 3.5);
}

TEST(QuilletWorkersTest, ADelayedThumbnailIsDroppedWhenTheLinkEndsFirst) {
    SteppedLink link;
    link.end_after = 40;
    Started started;
    std::vector<double> uploads;
    int captures = 0;
    QuilletWorkers workers = workers_of(link, started, uploads, captures);
    workers.delay_secs = 30;
    start_quillet_workers(std::move(workers));
    started.bodies.at("tandra-quillet-thumbnail")(std::stop_token{});
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(uploads.empty());
}

TEST(QuilletWorkersTest, ADelayedThumbnailGoesUpOnceTheViewersSeeThatMoment) {
    SteppedLink link;
    link.end_after = 140;  // 35 s
    Started started;
    std::vector<double> uploads;
    int captures = 0;
    QuilletWorkers workers = workers_of(link, started, uploads, captures);
    workers.delay_secs = 30;
    start_quillet_workers(std::move(workers));
    started.bodies.at("tandra-quillet-thumbnail")(std::stop_token{});
    ASSERT_FALSE(uploads.empty());
    EXPECT_GE(uploads[0], 33.0);
    EXPECT_LT(uploads[0], 33.5);
}

TEST(QuilletWorkersTest, TheDetailsWorkerPostsToTheLinksBoardAndEndsWithIt) {
    SteppedLink link;
    Started started;
    std::vector<double> uploads;
    int captures = 0;
    QuilletWorkers workers = workers_of(link, started, uploads, captures);
    std::shared_ptr<const ModelState> state = std::make_shared<const ModelState>();
    workers.snapshot = [state] { return state; };
    uint64_t seen = 0;
    std::vector<DetailsEntries> posted;
    int looks = 0;
    workers.details_sleep = [&](std::chrono::milliseconds time) {
        EXPECT_EQ(time, 400ms);
        if (auto entries = link.board->take_details_if_changed(seen)) posted.push_back(*entries);
        if (++looks == 3) link.board.reset();  // the stream ends
    };
    std::weak_ptr<MetaBoard> board = link.board;
    start_quillet_workers(std::move(workers));
    started.bodies.at("tandra-quillet-details")(std::stop_token{});
    EXPECT_TRUE(board.expired());
    // One post for the one collection; an empty collection has no such stem.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(posted[0].empty());
}

TEST(QuilletWorkersTest, ARefusedDetailsThreadLeavesTheThumbnailsAndNoUploadNoThumbnails) {
    SteppedLink link;
    Started started;
    started.refused = {"tandra-quillet-details"};
    std::vector<double> uploads;
    int captures = 0;
    EXPECT_EQ(start_quillet_workers(workers_of(link, started, uploads, captures)), 1);
    EXPECT_TRUE(started.bodies.contains("tandra-quillet-thumbnail"));

    Started second;
    QuilletWorkers workers = workers_of(link, second, uploads, captures);
    workers.upload = nullptr;
    EXPECT_EQ(start_quillet_workers(std::move(workers)), 1);
    EXPECT_EQ(second.names, (std::vector<std::string>{"tandra-quillet-details"}));
}

}  // namespace
}  // namespace tandra::quillet
