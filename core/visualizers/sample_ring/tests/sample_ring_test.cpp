#include "visualizers/sample_ring/sample_ring.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tandra::visualizer {
namespace {

std::vector<StereoFrame> frames(int from, int count) {
    std::vector<StereoFrame> out;
    for (int i = from; i < from + count; ++i) {
        out.push_back({static_cast<float>(i), static_cast<float>(-i)});
    }
    return out;
}

// Writes `n` numbered frames and reads them back at once.
void pass_through(SampleRingEnds& ring, int from, int n) {
    ASSERT_EQ(fill_frames(*ring.producer.write_chunk(n), frames(from, n)), size_t(n));
    ASSERT_TRUE(ring.consumer.read_chunk(n));
    ring.consumer.release(n);
}

TEST(SampleRing, ANewRingIsEmptyAndHoldsExactlyItsCapacity) {
    SampleRingEnds ring = make_sample_ring(4);
    EXPECT_EQ(ring.consumer.available(), 0u);
    EXPECT_TRUE(ring.producer.write_chunk(4));
    EXPECT_EQ(ring.producer.write_chunk(5).error(), TooFewSlots{4});
    EXPECT_EQ(ring.consumer.read_chunk(1).error(), TooFewSlots{0});
    SampleRingEnds none = make_sample_ring(0);
    EXPECT_EQ(none.producer.write_chunk(1).error(), TooFewSlots{0});
}

TEST(SampleRing, AChunkAcrossTheEndOfTheBufferComesInTwoRuns) {
    SampleRingEnds ring = make_sample_ring(4);
    pass_through(ring, 0, 3);
    const auto chunk = ring.producer.write_chunk(4);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->first.size(), 1u);
    EXPECT_EQ(chunk->second.size(), 3u);
    ASSERT_EQ(fill_frames(*chunk, frames(10, 4)), 4u);
    const auto read = ring.consumer.read_chunk(4);
    ASSERT_TRUE(read);
    std::vector<StereoFrame> got(read->first.begin(), read->first.end());
    got.insert(got.end(), read->second.begin(), read->second.end());
    EXPECT_EQ(got, frames(10, 4));
}

TEST(SampleRing, PositionsWrapAtTwiceTheCapacity) {
    SampleRingEnds ring = make_sample_ring(4);
    pass_through(ring, 0, 4);
    pass_through(ring, 4, 3);
    EXPECT_EQ(ring.producer.tail(), 7u);
    ASSERT_EQ(fill_frames(*ring.producer.write_chunk(2), frames(7, 2)), 2u);
    EXPECT_EQ(ring.producer.tail(), 1u);
    EXPECT_EQ(ring.consumer.available(), 2u);
}

TEST(SampleRing, AWriterReloadsTheReadersPositionBeforeRefusing) {
    SampleRingEnds ring = make_sample_ring(4);
    ASSERT_EQ(fill_frames(*ring.producer.write_chunk(4), frames(0, 4)), 4u);
    EXPECT_EQ(ring.producer.write_chunk(1).error(), TooFewSlots{0});
    ASSERT_TRUE(ring.consumer.read_chunk(3));
    ring.consumer.release(3);
    EXPECT_TRUE(ring.producer.write_chunk(3));  // its cached head still said 0 free
}

TEST(SampleRing, StereoSamplesBecomeFramesAndAnOddLastSampleIsLeft) {
    SampleRingEnds ring = make_sample_ring(4);
    const std::vector<float> samples{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    fill_stereo(*ring.producer.write_chunk(3), samples, 0, 3);
    EXPECT_EQ(ring.consumer.available(), 2u);
    const auto read = ring.consumer.read_chunk(2);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->first[0], (StereoFrame{0.1f, 0.2f}));
    EXPECT_EQ(read->first[1], (StereoFrame{0.3f, 0.4f}));
}

TEST(SampleRing, OneWriterAndOneReaderOnTwoThreadsSeeEveryFrameInOrder) {
    SampleRingEnds ring = make_sample_ring(64);
    constexpr int total = 200'000;
    std::thread writer([&] {
        int next = 0;
        while (next < total) {
            const int n = std::min(7, total - next);
            if (auto chunk = ring.producer.write_chunk(n)) {
                next += static_cast<int>(fill_frames(*chunk, frames(next, n)));
            }
        }
    });
    int expected = 0;
    bool in_order = true;
    while (expected < total) {
        const uint64_t n = ring.consumer.available();
        if (n == 0) {
            continue;
        }
        const auto read = ring.consumer.read_chunk(n);
        for (const auto run : {read->first, read->second}) {
            for (const StereoFrame& f : run) {
                in_order = in_order && f == StereoFrame{float(expected), float(-expected)};
                ++expected;
            }
        }
        ring.consumer.release(n);
    }
    writer.join();
    EXPECT_TRUE(in_order);
}

}  // namespace
}  // namespace tandra::visualizer
