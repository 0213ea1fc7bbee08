#include "audio/application/native/feed.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::audio {
namespace {

std::vector<float> drain(RingReader& reader) {
    std::vector<float> out(reader.readable());
    reader.copy(0, out);
    reader.consume(out.size());
    return out;
}

TEST(ApplicationFeed, ANewCaptureTakesOverAtItsFirstSoundAndFadesInFromTheOldOnesLastPair) {
    RingEnds ends = make_sample_ring(4096);
    auto feed = new_application_feed(std::move(ends.writer));
    FeedWriter old = claim_feed(feed);
    FeedWriter fresh = claim_feed(feed);
    EXPECT_TRUE(feed_owned_by(*feed, old.id));

    const std::vector<float> quiet(2 * 100, 0.25f);
    const std::vector<float> loud(2 * 100, 1.0f);
    EXPECT_EQ(write_application_samples(old, quiet, 100, 48000), 200u);
    drain(ends.reader);
    EXPECT_EQ(write_application_samples(fresh, loud, 100, 48000), 200u);
    EXPECT_FALSE(feed_owned_by(*feed, old.id));
    EXPECT_EQ(write_application_samples(old, quiet, 100, 48000), 0u);  // the old one is silent now

    const std::vector<float> heard = drain(ends.reader);
    ASSERT_EQ(heard.size(), 200u);
    // Frame k of the fade: held + (sample - held) x (1 - (96 - k) / 97).
    for (std::size_t k = 0; k < 96; ++k) {
        const float want = 0.25f + (1.0f - 0.25f) * (1.0f - static_cast<float>(96 - k) / 97.0f);
        EXPECT_EQ(heard[2 * k], want) << k;
        EXPECT_EQ(heard[2 * k + 1], want) << k;
    }
    EXPECT_EQ(heard[2 * 96], 1.0f);
}

TEST(ApplicationFeed, NothingIsWrittenForAnEmptyOrUnreadableBuffer) {
    RingEnds ends = make_sample_ring(64);
    auto feed = new_application_feed(std::move(ends.writer));
    FeedWriter writer = claim_feed(feed);
    const std::vector<float> samples(8, 0.5f);
    struct Case {
        std::span<const float> samples;
        uint32_t frames;
        uint32_t rate;
    };
    const Case cases[] = {{samples, 0, 48000}, {{}, 4, 48000}, {samples, 4, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(write_application_samples(writer, c.samples, c.frames, c.rate), 0u);
    }
    EXPECT_EQ(ends.reader.readable(), 0u);
}

TEST(ApplicationFeed, AFullRingDropsWhatDoesNotFitAndKeepsUnreadSound) {
    RingEnds ends = make_sample_ring(6);
    auto feed = new_application_feed(std::move(ends.writer));
    FeedWriter writer = claim_feed(feed);
    const std::vector<float> first = {1, 2, 3, 4};
    const std::vector<float> second = {5, 6, 7, 8};
    EXPECT_EQ(write_application_samples(writer, first, 2, 44100), 4u);
    EXPECT_EQ(write_application_samples(writer, second, 2, 44100), 2u);
    EXPECT_EQ(drain(ends.reader), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(feed->rate->load(), 44100u);
}

TEST(ApplicationFeed, ReleasingTheOwnerHandsTheFeedToThePendingWriter) {
    RingEnds ends = make_sample_ring(64);
    auto feed = new_application_feed(std::move(ends.writer));
    FeedWriter old = claim_feed(feed);
    FeedWriter fresh = claim_feed(feed);
    release_feed(*feed, old.id);
    EXPECT_TRUE(feed_owned_by(*feed, fresh.id));
    EXPECT_FALSE(feed_ring_abandoned(*feed));
    ends.reader = RingReader();
    EXPECT_TRUE(feed_ring_abandoned(*feed));
}

}  // namespace
}  // namespace tandra::audio
