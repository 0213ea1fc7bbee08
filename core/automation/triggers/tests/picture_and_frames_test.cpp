// The picture fingerprint and the automations' frame store.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "automation/triggers/frame_store.h"
#include "automation/triggers/picture_fingerprint.h"
#include "model/records/values/new_id.h"

namespace tandra::testing {
namespace {

std::vector<uint8_t> picture(uint64_t row_bytes, uint64_t rows, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(row_bytes * rows);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = uint8_t(i * 31 + seed);
    }
    return bytes;
}

uint64_t fingerprint(const std::vector<uint8_t>& p, uint64_t row_bytes, uint64_t rows) {
    return picture_fingerprint(p.data(), p.size(), row_bytes, row_bytes, rows);
}

// The hash of an empty loop: the start value, finished.
uint64_t no_rows_fitting(uint64_t row_bytes, uint64_t rows) {
    const uint64_t c = 0x9e3779b97f4a7c15ull ^ row_bytes ^ (rows << 32);
    return c ^ (c >> 33);
}

TEST(PictureFingerprint, SamplesAtMost64RowsIncludingTheFirstAndTheLast) {
    // 100 rows of 40 bytes (a whole block and a tail): rows 0, 99 and 63 others are read.
    auto base = picture(40, 100);
    const uint64_t original = fingerprint(base, 40, 100);
    auto unsampled = base;
    unsampled[2 * 40 + 5] ^= 0xff;  // samples 1 and 2 read rows 1 and 3
    EXPECT_EQ(fingerprint(unsampled, 40, 100), original);
    for (uint64_t row : {0u, 99u, 50u}) {
        auto changed = base;
        changed[row * 40 + 39] ^= 1;  // the tail's last byte
        EXPECT_NE(fingerprint(changed, 40, 100), original) << "row " << row;
    }
    auto block_changed = base;
    block_changed[0] ^= 1;
    EXPECT_NE(fingerprint(block_changed, 40, 100), original);
    // Every row of a 64-row picture counts.
    auto small = picture(8, 64);
    const uint64_t small_print = fingerprint(small, 8, 64);
    small[1 * 8] ^= 1;
    EXPECT_NE(fingerprint(small, 8, 64), small_print);
}

TEST(PictureFingerprint, DependsOnTheShapeAndRefusesEmptyShapes) {
    const auto bytes = picture(64, 4);
    EXPECT_NE(fingerprint(bytes, 64, 4), fingerprint(bytes, 128, 2));
    EXPECT_EQ(picture_fingerprint(bytes.data(), bytes.size(), 64, 0, 4), 0u);
    EXPECT_EQ(picture_fingerprint(bytes.data(), bytes.size(), 64, 64, 0), 0u);
    EXPECT_EQ(picture_fingerprint(bytes.data(), bytes.size(), 32, 64, 4), 0u);
}

TEST(PictureFingerprint, StopsAtTheFirstRowThatDoesNotFit) {
    const auto bytes = picture(16, 4);
    EXPECT_EQ(picture_fingerprint(bytes.data(), 15, 16, 16, 4), no_rows_fitting(16, 4));
    // Two whole rows given: the same value as four rows whose last two cannot be read.
    const uint64_t two = picture_fingerprint(bytes.data(), 32, 16, 16, 4);
    auto changed = bytes;
    changed[3 * 16] ^= 1;
    EXPECT_EQ(picture_fingerprint(changed.data(), 32, 16, 16, 4), two);
    EXPECT_NE(two, picture_fingerprint(bytes.data(), bytes.size(), 16, 16, 4));
    // An offset that overflows ends the loop too.
    EXPECT_EQ(picture_fingerprint(bytes.data(), bytes.size(), UINT64_MAX, 16, 3),
              picture_fingerprint(bytes.data(), 16, UINT64_MAX, 16, 3));
}

TEST(PictureFingerprint, ReadsWordsLittleEndian) {
    // One 32-byte row of zeros except byte 0 = 1: lane 0 takes the word 1.
    std::vector<uint8_t> row(32, 0);
    row[0] = 1;
    constexpr uint64_t p = 0x100000001b3ull;
    constexpr uint64_t k = 0xff51afd7ed558ccdull;
    uint64_t c = 0x9e3779b97f4a7c15ull ^ 32 ^ (uint64_t(1) << 32);
    const uint64_t lanes[4] = {std::rotl(uint64_t(1) * p, 29), 0, 0, 0};
    for (uint64_t lane : lanes) {
        c = std::rotl((c ^ lane) * k, 31);
    }
    EXPECT_EQ(picture_fingerprint(row.data(), 32, 32, 32, 1), c ^ (c >> 33));
}

TEST(FrameStore, NumbersFramesAcrossIdsAndKeepsOneSlotAnId) {
    FrameStore store;
    const Uuid a = new_id();
    const Uuid b = new_id();
    auto first = std::make_shared<const std::vector<uint8_t>>(16, 1);
    std::weak_ptr<const std::vector<uint8_t>> first_seen = first;
    store.publish_frame(a, 2, 2, std::move(first), 7);
    store.publish_frame(b, 2, 2, std::make_shared<const std::vector<uint8_t>>(16, 2), 0);
    store.publish_frame(a, 1, 4, std::make_shared<const std::vector<uint8_t>>(16, 3), 9);
    const auto slots = store.copy();
    ASSERT_EQ(slots.size(), 2u);
    const FrameSlot& slot_a = slots.at(a);
    EXPECT_EQ(slot_a.sequence, 3u);
    EXPECT_EQ(slots.at(b).sequence, 2u);
    EXPECT_EQ(slot_a.width, 1u);
    EXPECT_EQ(slot_a.height, 4u);
    EXPECT_EQ(slot_a.kind, 9);
    EXPECT_EQ((*slot_a.frame)[0], 3);
    EXPECT_TRUE(first_seen.expired()) << "the replaced frame's pixels are let go";
    store.keep_only({b});
    EXPECT_FALSE(store.copy().contains(a));
}

TEST(FrameStore, ConvertsTallFramesToAtMost1080Lines) {
    EXPECT_EQ(automation_frame_size(1920, 1080), std::pair(1920u, 1080u));
    EXPECT_EQ(automation_frame_size(3840, 2160), std::pair(1920u, 1080u));
    EXPECT_EQ(automation_frame_size(1001, 1081), std::pair(1000u, 1080u));
    EXPECT_EQ(automation_frame_size(1, 5000), std::pair(2u, 1080u));
}

}  // namespace
}  // namespace tandra::testing
