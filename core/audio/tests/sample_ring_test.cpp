#include "audio/engine/sample_ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::audio {
namespace {

TEST(SampleRing, FullRingWrapsIntoItsFirstSlotsAndPositionsRunToTwiceTheCapacity) {
    RingEnds ends = make_sample_ring(8);
    const std::vector<float> eight{0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(ends.writer.write(eight), 8u);
    SampleRing& ring = *ends.reader.ring();
    EXPECT_EQ(ring.write_position().load(), 8u);
    EXPECT_EQ(ring.read_position().load(), 0u);
    EXPECT_EQ(ends.writer.write(eight), 0u);  // full

    ends.reader.consume(3);
    const std::vector<float> three{10, 11, 12};
    EXPECT_EQ(ends.writer.write(three), 3u);
    EXPECT_EQ(ring.write_position().load(), 11u);
    EXPECT_EQ(ring.slot(11), 3u);
    EXPECT_EQ(ring.samples()[0], 10);
    EXPECT_EQ(ring.samples()[2], 12);
    EXPECT_EQ(ends.reader.readable(), 8u);
    std::vector<float> out(8);
    ends.reader.copy(0, out);  // across the end of the storage, in two pieces
    EXPECT_EQ(out, (std::vector<float>{3, 4, 5, 6, 7, 10, 11, 12}));
}

TEST(SampleRing, AfterTwiceTheCapacityBothPositionsAreBackAtZero) {
    RingEnds ends = make_sample_ring(8);
    const std::vector<float> eight(8, 1.0f);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(ends.writer.write(eight), 8u);
        ends.reader.consume(8);
    }
    SampleRing& ring = *ends.reader.ring();
    EXPECT_EQ(ring.write_position().load(), 0u);
    EXPECT_EQ(ring.read_position().load(), 0u);
    EXPECT_EQ(ends.reader.readable(), 0u);
}

TEST(SampleRing, WriterKeepsWhatFitsAndLeavesTheRestToTheCaller) {
    RingEnds ends = make_sample_ring(8);
    ASSERT_EQ(ends.writer.write(std::vector<float>(2, 0.0f)), 2u);
    EXPECT_EQ(ends.writer.write(std::vector<float>(10, 1.0f)), 6u);
}

TEST(SampleRing, DroppingTheReadingEndIsSeenByTheWriter) {
    RingEnds ends = make_sample_ring(4);
    std::shared_ptr<SampleRing> ring = ends.writer.ring();
    EXPECT_TRUE(ring->reader_alive());
    ends.reader.reset();
    EXPECT_FALSE(ring->reader_alive());
}

}  // namespace
}  // namespace tandra::audio
