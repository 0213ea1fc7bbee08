#include "whip/attempt/card_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tandra::whip {
namespace {

using namespace std::chrono_literals;
using output::stream::NetworkCard;
using output::stream::NetworkCards;

template <typename F>
bool eventually(F done) {
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

NetworkCard card(bool link) {
    NetworkCard card;
    card.name = "eth7";
    card.index = 7;
    card.up = true;
    card.link = link;
    card.addresses.push_back(*output::stream::parse_ip("192.0.2.5"));
    return card;
}

WhipCardWatchJob job_with(std::shared_ptr<std::atomic<bool>> link) {
    WhipCardWatchJob job;
    job.binding.name = "eth7";
    job.binding.index = 7;
    job.binding.address = *output::stream::parse_ip("192.0.2.5");
    job.interval = 5ms;
    job.slot = make_card_lost_slot();
    job.lister = [link]() -> std::expected<NetworkCards, std::string> {
        return NetworkCards{card(link->load())};
    };
    return job;
}

TEST(WhipCardWatch, ACardThatLosesItsLinkFillsTheSlotWithTheReason) {
    auto link = std::make_shared<std::atomic<bool>>(true);
    WhipCardWatchJob job = job_with(link);
    auto slot = job.slot;
    auto stop = start_whip_card_watch(std::move(job));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(*slot->strict(), std::nullopt);
    link->store(false);
    ASSERT_TRUE(eventually([&] { return slot->strict()->has_value(); }));
    EXPECT_EQ(*slot->strict(), "eth7 lost its link");
    stop->store(true);
}

TEST(WhipCardWatch, AStoppedWatchLeavesTheSlotAlone) {
    auto link = std::make_shared<std::atomic<bool>>(true);
    WhipCardWatchJob job = job_with(link);
    auto slot = job.slot;
    auto stop = start_whip_card_watch(std::move(job));
    stop->store(true);
    std::this_thread::sleep_for(30ms);
    link->store(false);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(*slot->strict(), std::nullopt);
}

}  // namespace
}  // namespace tandra::whip
