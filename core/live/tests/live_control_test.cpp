#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "live/drain_workers.h"
#include "live/live_control.h"
#include "live/live_outputs.h"

namespace tandra::live {
namespace {

bool eventually(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(DrainWorkers, ClosingStopsEveryWorkerAndWaitsForIt) {
    DrainWorkers workers;
    std::atomic<int> stopped{0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(workers.start([&stopped](std::stop_token stop) {
            while (!stop.stop_requested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ++stopped;
        }));
    }
    EXPECT_TRUE(workers.close(std::chrono::seconds(20)));
    EXPECT_EQ(stopped.load(), 3);
    EXPECT_EQ(workers.running(), 0u);
}

TEST(DrainWorkers, AWorkerThatOutlastsTheBoundIsLeftToFinish) {
    DrainWorkers workers;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(workers.start([released](std::stop_token) { released.wait(); }));
    EXPECT_FALSE(workers.close(std::chrono::milliseconds(1)));
    release.set_value();
    EXPECT_TRUE(eventually([&] { return workers.running() == 0; }));
}

TEST(DrainWorkers, EndedWorkersAreJoinedAsNewOnesStart) {
    DrainWorkers workers;
    ASSERT_TRUE(workers.start([](std::stop_token) {}));
    ASSERT_TRUE(eventually([&] { return workers.running() == 0; }));
    ASSERT_TRUE(workers.start([](std::stop_token) {}));
    EXPECT_TRUE(workers.close(std::chrono::seconds(20)));
}

TEST(LiveFlag, ItsWatcherHearsEveryChange) {
    std::vector<bool> heard;
    watch_live_flag([&heard](bool live) { heard.push_back(live); });
    set_live_flag(true);
    EXPECT_TRUE(live_flag().load());
    set_live_flag(false);
    watch_live_flag({});
    set_live_flag(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(LiveControl, ClosingWithNothingOnAirIsQuiet) {
    LiveControl live;
    EXPECT_TRUE(close_live_control(live, std::chrono::seconds(20)));
}

TEST(LiveControl, EachLiveSlotIsTheFirstDestinationOnItsCanvas) {
    LiveControl live;
    const auto on_air = [&live](std::string id, bool vertical) {
        LiveDestination destination;
        destination.record.id = std::move(id);
        destination.record.vertical = vertical;
        live.more.strict()->push_back(std::move(destination));
    };
    const auto slot_id = [&live](uint8_t slot) -> std::string {
        std::optional<json::Value> entry = live_slot_entry(live, slot);
        return entry ? *entry->find("destination_id")->if_string() : "none";
    };
    EXPECT_EQ(slot_id(0), "none");
    on_air("portrait", true);
    EXPECT_EQ(slot_id(0), "none");
    EXPECT_EQ(slot_id(1), "portrait");
    on_air("wide", false);
    on_air("wide-2", false);
    EXPECT_EQ(slot_id(0), "wide");
    EXPECT_EQ(*live_slot_entry(live, 0)->find("canvas")->if_string(), "main");
    EXPECT_EQ(slot_id(2), "none");
    live.more.strict()->clear();
}


TEST(LiveControl, TheClocksLiveOutputsFollowTheLiveList) {
    LiveControl live;
    auto clock = std::make_shared<clock::ClockShared>();
    auto group = std::make_shared<SendGroup>();
    group->clock = clock;
    const auto on_air = [&](std::string name, bool vertical) {
        LiveDestination destination;
        destination.record.id = name;
        destination.record.name = std::move(name);
        destination.record.vertical = vertical;
        destination.group = group;
        live.more.strict()->push_back(std::move(destination));
        set_live_outputs(live);
    };
    const auto streams = [&] {
        return std::pair{*clock->main_stream.strict(), *clock->vertical_stream.strict()};
    };
    using Streams = std::pair<std::optional<std::string>, std::optional<std::string>>;
    on_air("Twitch", false);
    on_air("YouTube", false);
    EXPECT_EQ(streams(), (Streams{"Twitch", std::nullopt}));
    on_air("TikTok", true);
    EXPECT_EQ(streams(), (Streams{"Twitch", "TikTok"}));
    {
        auto list = live.more.strict();
        list->erase(list->begin());
    }
    set_live_outputs(live);
    EXPECT_EQ(streams(), (Streams{"YouTube", "TikTok"}));
    // The last destination gone, the clock it was fed from goes quiet too.
    live.more.strict()->clear();
    set_live_outputs(live);
    EXPECT_EQ(streams(), (Streams{std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace tandra::live
