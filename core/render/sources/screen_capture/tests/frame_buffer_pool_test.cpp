// A capture's picture buffers: kept up to six and used again once no reader holds them, one of
// its own past that, and each filled with opaque rows packed tight.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/sources/screen_capture/frame_buffer_pool.h"

namespace tandra::render {
namespace {

using Buffer = std::shared_ptr<const std::vector<uint8_t>>;

TEST(FrameBufferPool, SixAreKeptAndATakeWhileAllAreHeldGetsOneOfItsOwn) {
    FrameBufferPool pool;
    std::vector<Buffer> held;
    for (int i = 0; i < 6; ++i) {
        held.push_back(pool.take(16));
    }
    EXPECT_EQ(pool.pooled(), 6u);
    Buffer seventh = pool.take(16);
    EXPECT_EQ(pool.pooled(), 6u) << "never more than six";
    EXPECT_EQ(*seventh, std::vector<uint8_t>(16, 0));
    for (const Buffer& b : held) {
        EXPECT_NE(b, seventh);
    }
    std::weak_ptr<const std::vector<uint8_t>> own = seventh;
    seventh.reset();
    EXPECT_TRUE(own.expired()) << "one of its own goes with its last reader";

    // Readers let go of the third and the fifth: the next takes get them in the pool's order.
    Buffer third = held[2];
    Buffer fifth = held[4];
    held[2].reset();
    held[4].reset();
    const std::vector<uint8_t>* third_bytes = third.get();
    const std::vector<uint8_t>* fifth_bytes = fifth.get();
    // Still read by this test: not free yet.
    EXPECT_EQ(pool.pooled(), 6u);
    const Buffer while_read = pool.take(16);
    EXPECT_NE(while_read.get(), third_bytes);
    EXPECT_NE(while_read.get(), fifth_bytes);
    third.reset();
    fifth.reset();
    EXPECT_EQ(pool.take(16).get(), third_bytes);
    const Buffer again = pool.take(16);
    EXPECT_EQ(again.get(), third_bytes) << "the one just given back is free again";
    EXPECT_EQ(pool.take(8).get(), fifth_bytes);
    EXPECT_EQ(pool.pooled(), 6u);
}

TEST(FrameBufferPool, ASmallerTakeReusesTheBufferAtTheSmallerLength) {
    FrameBufferPool pool;
    const std::vector<uint8_t>* first = nullptr;
    {
        const Buffer large = pool.take(64);
        first = large.get();
    }
    const Buffer small = pool.take(8);
    EXPECT_EQ(small.get(), first);
    EXPECT_EQ(small->size(), 8u);
    EXPECT_EQ(pool.pooled(), 1u);
}

TEST(FrameBufferPool, RowsArrivePackedAndOpaqueWithTheirColoursKept) {
    // Two rows of two pixels, 12 bytes apart (padded rows), alpha 0 and 7.
    const std::vector<uint8_t> source = {1, 2, 3,  0, 4,  5,  6,  7, 99, 99, 99, 99,
                                         8, 9, 10, 0, 11, 12, 13, 0, 99, 99, 99, 99};
    FrameBufferPool pool;
    const Buffer rows = pool.take_rows(16, 8, source.data(), 12);
    EXPECT_EQ(*rows,
              (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 8, 9, 10, 255, 11, 12, 13, 255}));
    const std::vector<uint8_t> picture = {5, 6, 7, 8};
    EXPECT_EQ(*pool.take_copy(picture), picture) << "a copy keeps its alpha";
}

}  // namespace
}  // namespace tandra::render
