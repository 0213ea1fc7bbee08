// Sound carried from an engine tap into outputs: one output per forwarder, and the VOD shares
// through which several outputs take one source's VOD sound from one tap.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "quillet/feeds/sound_feed.h"
#include "quillet/feeds/vod_shares.h"
#include "testing/poll_until.h"

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;

audio::TapBlock block(uint64_t period) {
    auto samples = std::make_shared<audio::Block>();
    samples->fill(static_cast<float>(period) / 1000.0f);
    return audio::TapBlock{period, samples, std::chrono::milliseconds(10 * period)};
}

// An output's audio input that records what it took, and refuses once told to stop.
struct Output {
    std::mutex mutex;
    std::vector<std::pair<uint64_t, uint64_t>> taken;  // (tag, period)
    std::atomic<bool> stopped{false};
    std::atomic<uint64_t> offers{0};

    OutputAudioInput input() {
        return [this](uint64_t tag, const audio::TapBlock& b) {
            ++offers;
            if (stopped.load()) {
                return false;
            }
            std::lock_guard guard(mutex);
            taken.emplace_back(tag, b.period);
            return true;
        };
    }
    std::vector<uint64_t> periods() {
        std::lock_guard guard(mutex);
        std::vector<uint64_t> out;
        for (const auto& [tag, period] : taken) {
            out.push_back(period);
        }
        return out;
    }
    size_t count() {
        std::lock_guard guard(mutex);
        return taken.size();
    }
};

bool sent(Sender<audio::TapBlock>& to, uint64_t period) {
    return to.send_timeout(block(period), std::chrono::milliseconds(30000)).has_value();
}

TEST(SoundFeed, EveryBlockGoesToTheOutputUnderItsTagUntilTheTapCloses) {
    auto [to, tap] = make_channel<audio::TapBlock>(sound_tap_blocks);
    Output output;
    auto thread = start_sound_feed("tandra-quillet-feed100", std::move(tap), output.input(), 100);
    ASSERT_TRUE(thread.has_value());
    for (uint64_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(sent(to, i));
    }
    { auto closing = std::move(to); }
    thread->join();
    EXPECT_EQ(output.periods(), (std::vector<uint64_t>{0, 1, 2, 3, 4}));
    for (const auto& [tag, period] : output.taken) {
        EXPECT_EQ(tag, 100u);
    }
}

TEST(SoundFeed, AForwarderWhoseOutputStoppedEndsOnTheNextBlockNotBefore) {
    auto [to, tap] = make_channel<audio::TapBlock>(sound_tap_blocks);
    Output output;
    std::atomic<bool> ended{false};
    std::jthread thread([&, tap = std::move(tap)]() mutable {
        sound_feed_loop(std::move(tap), output.input(), 0);
        ended = true;
    });
    ASSERT_TRUE(sent(to, 1));
    ASSERT_TRUE(poll_until([&] { return output.count() == 1; }));
    output.stopped = true;
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(ended.load()) << "the forwarder ended before a block came";
    ASSERT_TRUE(sent(to, 2));
    ASSERT_TRUE(poll_until([&] { return ended.load(); }));
    EXPECT_EQ(output.count(), 1u);
    // The tap was released with the forwarder: the engine's side sees it closed.
    EXPECT_FALSE(to.send_timeout(block(3), std::chrono::milliseconds(30000)));
}

TEST(SoundFeed, StemsAreNumberedZeroThenFromAHundred) {
    EXPECT_EQ(stem_feed_number(0), 0u);
    EXPECT_EQ(stem_feed_number(1), 100u);
    EXPECT_EQ(stem_feed_number(2), 101u);
    EXPECT_EQ(stem_feed_number(3), 102u);
}

// A producer whose taps the test feeds by hand.
struct Producer {
    std::vector<Sender<audio::TapBlock>> senders;
    int opened = 0;
    std::function<SoundTap(size_t)> opener() {
        return [this](size_t capacity) {
            EXPECT_EQ(capacity, sound_tap_blocks);
            ++opened;
            auto [to, from] = make_channel<audio::TapBlock>(capacity);
            senders.push_back(std::move(to));
            return std::move(from);
        };
    }
};

size_t share_count(VodShares& registry) { return registry.shares.strict()->size(); }

TEST(VodShares, TwoOutputsOfOneSourceBothGetEveryBlockAndOneStoppingLeavesTheOther) {
    VodShares registry;
    Producer producer;
    Output first;
    Output second;
    auto a = share_vod_sound(registry, &producer, producer.opener(), first.input());
    auto b = share_vod_sound(registry, &producer, producer.opener(), second.input());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(producer.opened, 1) << "one tap serves the share";
    for (uint64_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(sent(producer.senders[0], i));
    }
    ASSERT_TRUE(poll_until([&] { return first.count() == 3 && second.count() == 3; }));
    EXPECT_EQ(first.periods(), (std::vector<uint64_t>{0, 1, 2}));
    EXPECT_EQ(second.periods(), (std::vector<uint64_t>{0, 1, 2}));
    EXPECT_EQ(first.taken.front().first, vod_sound_tag);

    first.stopped = true;
    ASSERT_TRUE(sent(producer.senders[0], 3));
    ASSERT_TRUE(sent(producer.senders[0], 4));
    ASSERT_TRUE(poll_until([&] { return second.count() == 5; }));
    EXPECT_EQ(first.count(), 3u);
    EXPECT_EQ(first.offers.load(), 4u) << "a sink that refused is not offered again";
    EXPECT_EQ(share_count(registry), 1u);
}

TEST(VodShares, TheLastOutputLeavingEndsTheShareAndANewRequestMakesAHigherId) {
    VodShares registry;
    Producer producer;
    Output only;
    auto first = share_vod_sound(registry, &producer, producer.opener(), only.input());
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 1u);
    only.stopped = true;
    ASSERT_TRUE(sent(producer.senders[0], 1));
    ASSERT_TRUE(poll_until([&] { return share_count(registry) == 0; }));
    // Its worker ended and let the tap go.
    EXPECT_FALSE(producer.senders[0].send_timeout(block(2), std::chrono::milliseconds(30000)));

    Output next;
    auto again = share_vod_sound(registry, &producer, producer.opener(), next.input());
    ASSERT_TRUE(again);
    EXPECT_GT(*again, *first);
    EXPECT_EQ(producer.opened, 2);
    ASSERT_TRUE(sent(producer.senders[1], 7));
    ASSERT_TRUE(poll_until([&] { return next.count() == 1; }));
    { auto closing = std::move(producer.senders[1]); }
    ASSERT_TRUE(poll_until([&] { return share_count(registry) == 0; }));
}

TEST(VodShares, TheProducersTapClosingRemovesItsShareWhileOutputsStillWantBlocks) {
    VodShares registry;
    Producer producer;
    Producer other;
    Output a;
    Output b;
    ASSERT_TRUE(share_vod_sound(registry, &producer, producer.opener(), a.input()));
    ASSERT_TRUE(share_vod_sound(registry, &other, other.opener(), b.input()));
    EXPECT_EQ(share_count(registry), 2u);
    { auto closing = std::move(producer.senders[0]); }
    ASSERT_TRUE(poll_until([&] { return share_count(registry) == 1; }));
    EXPECT_EQ(registry.shares.strict()->front().producer, &other);
    ASSERT_TRUE(sent(other.senders[0], 1));
    ASSERT_TRUE(poll_until([&] { return b.count() == 1; }));
    { auto closing = std::move(other.senders[0]); }
    registry.join_workers();
    EXPECT_EQ(share_count(registry), 0u);
    EXPECT_EQ(registry.worker_count(), 0u);
}

}  // namespace
}  // namespace tandra::quillet
