#include "output/flv/vod_safe_writer.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include "flv_test_packets.h"

namespace tandra::output::flv {
namespace {

using test::packet_of;

const Bytes slice = {0, 0, 0, 1, 0x65, 0x88};
const Bytes aac = {0x21, 0x10};

// The tags of a byte string: (type, time stamp, body).
struct Tag {
    uint8_t type = 0;
    uint32_t ms = 0;
    Bytes body;
    friend bool operator==(const Tag&, const Tag&) = default;
};

std::vector<Tag> tags_of(const Bytes& bytes) {
    std::vector<Tag> tags;
    size_t at = 0;
    while (at + 11 <= bytes.size()) {
        const size_t size =
            (size_t{bytes[at + 1]} << 16) | (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        const uint32_t ms = (uint32_t{bytes[at + 7]} << 24) | (uint32_t{bytes[at + 4]} << 16) |
                            (uint32_t{bytes[at + 5]} << 8) | bytes[at + 6];
        tags.push_back(Tag{bytes[at], ms,
                           Bytes(bytes.begin() + static_cast<long>(at) + 11,
                                 bytes.begin() + static_cast<long>(at + 11 + size))});
        at += 11 + size + 4;
    }
    EXPECT_EQ(at, bytes.size());
    return tags;
}

FlvResult write(VodSafeFlvWriter& w, const Bytes& data, uint64_t track, int64_t dts, int64_t pts,
                bool key = false) {
    auto p = packet_of(data, dts, pts, key);
    return vod_safe_write(w, *p, track, 1, 1000);
}

TEST(VodSafeWriter, NothingLeavesUntilEveryTrackHasDeliveredAndThenInTimeOrder) {
    VodSafeFlvWriter w;
    EXPECT_TRUE(write(w, slice, 0, 0, 0, true)->empty());
    EXPECT_TRUE(write(w, aac, 1, 0, 0)->empty());
    EXPECT_TRUE(write(w, aac, 1, 21, 21)->empty());
    const auto out = write(w, aac, 2, 10, 10);
    ASSERT_TRUE(out.has_value());
    const auto tags = tags_of(*out);
    ASSERT_EQ(tags.size(), 2u);  // up to the video's last time stamp, 0 ms
    EXPECT_EQ(tags[0].type, tag_video);
    EXPECT_EQ(tags[1].type, tag_audio);
    EXPECT_EQ(tags[1].body[0], 0xAF);
    const auto more = tags_of(*write(w, slice, 0, 33, 33));
    ASSERT_EQ(more.size(), 1u);  // now up to the VOD-safe track's 10 ms
    EXPECT_EQ(more[0].ms, 10u);
    EXPECT_EQ(more[0].body[0], 0x95);
    const auto rest = tags_of(vod_safe_flush(w));
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].ms, 21u);
    EXPECT_EQ(rest[1].ms, 33u);
}

TEST(VodSafeWriter, TagsOfTheSameMillisecondLeaveInTheirOrderOfArrival) {
    VodSafeFlvWriter w;
    ASSERT_TRUE(write(w, aac, 2, 5, 5).has_value());
    ASSERT_TRUE(write(w, aac, 1, 5, 5).has_value());
    const auto out = write(w, slice, 0, 5, 5, true);
    const auto tags = tags_of(*out);
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].body[0], 0x95);
    EXPECT_EQ(tags[1].body[0], 0xAF);
    EXPECT_EQ(tags[2].body[0], 0x17);
}

TEST(VodSafeWriter, TheVideoBodyIsLengthPrefixedWithItsCompositionOffset) {
    VodSafeFlvWriter w;
    (void)write(w, aac, 1, 0, 0);
    (void)write(w, aac, 2, 0, 0);
    const Bytes mixed = {0, 0, 1, 0x09, 0xF0, 0, 0, 0, 1, 0x41, 0x9A};
    const auto tags = tags_of(*write(w, mixed, 0, 0, 40));
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[2].body,
              (Bytes{0x27, 1, 0, 0, 40, 0, 0, 0, 2, 0x09, 0xF0, 0, 0, 0, 2, 0x41, 0x9A}));
    VodSafeFlvWriter other;
    (void)write(other, aac, 1, 0, 0);
    (void)write(other, aac, 2, 0, 0);
    const Bytes not_annex_b = {0, 0, 2, 0x41};
    const auto copied = tags_of(*write(other, not_annex_b, 0, 0, 0, true));
    EXPECT_EQ(copied[2].body, (Bytes{0x17, 1, 0, 0, 0, 0, 0, 2, 0x41}));
}

TEST(VodSafeWriter, CompositionOffsetsBeyondTwentyFourBitsAreRefused) {
    VodSafeFlvWriter w;
    const auto highest = write(w, slice, 0, 0, 8388607);
    EXPECT_TRUE(highest.has_value());
    EXPECT_EQ(write(w, slice, 0, 0, 8388608).error(), AVERROR_INVALIDDATA);
    EXPECT_EQ(write(w, slice, 0, 8388609, 0).error(), AVERROR_INVALIDDATA);
    VodSafeFlvWriter negative;
    const auto back = write(negative, slice, 0, 10, 0);  // -10 ms
    ASSERT_TRUE(back.has_value());
    (void)write(negative, aac, 1, 10, 10);
    const auto tags = tags_of(*write(negative, aac, 2, 10, 10));
    EXPECT_EQ((Bytes{tags[0].body.begin() + 2, tags[0].body.begin() + 5}),
              (Bytes{0xFF, 0xFF, 0xF6}));
}

TEST(VodSafeWriter, TimeStampsOutOfRangeOrBeforeWhatLeftAreRefused) {
    VodSafeFlvWriter w;
    EXPECT_EQ(write(w, aac, 1, 2147483648, 2147483648).error(), AVERROR_INVALIDDATA);
    EXPECT_TRUE(write(w, aac, 1, 2147483647, 2147483647).has_value());
    EXPECT_EQ(write(w, aac, 1, -1, -1).error(), AVERROR_INVALIDDATA);
    EXPECT_EQ(write(w, aac, 3, 0, 0).error(), AVERROR_INVALIDDATA);
    EXPECT_EQ(write(w, {}, 1, 0, 0).error(), AVERROR_INVALIDDATA);

    VodSafeFlvWriter order;
    (void)write(order, slice, 0, 100, 100, true);
    (void)write(order, aac, 1, 100, 100);
    EXPECT_TRUE(write(order, aac, 2, 50, 50).has_value());  // earlier than queued tags only
    EXPECT_FALSE(tags_of(*write(order, aac, 2, 100, 100)).empty());
    EXPECT_EQ(write(order, aac, 2, 99, 99).error(), AVERROR_INVALIDDATA);
}

TEST(VodSafeWriter, NoDtsTakesThePtsAndNeitherGivesZero) {
    VodSafeFlvWriter w;
    (void)write(w, aac, 1, AV_NOPTS_VALUE, 30);
    (void)write(w, aac, 2, AV_NOPTS_VALUE, AV_NOPTS_VALUE);
    const auto tags = tags_of(*write(w, slice, 0, 40, AV_NOPTS_VALUE, true));
    ASSERT_EQ(tags.size(), 1u);  // up to the VOD-safe track's 0 ms
    EXPECT_EQ(tags[0].ms, 0u);
    const auto rest = tags_of(vod_safe_flush(w));
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].ms, 30u);
    EXPECT_EQ(rest[1].ms, 40u);
    EXPECT_EQ(rest[1].body, (Bytes{0x17, 1, 0, 0, 0, 0, 0, 0, 2, 0x65, 0x88}));
}

TEST(VodSafeWriter, TwoTracksOnlyNeverReleaseAndPastEightMebibytesEveryCallFails) {
    VodSafeFlvWriter w;
    const Bytes big(1024 * 1024, 0x41);
    int64_t ms = 0;
    for (int i = 0; i < 7; ++i) {
        const auto out = write(w, big, i % 2 == 0 ? 1 : 2, ms, ms);
        ASSERT_TRUE(out.has_value()) << i;
        EXPECT_TRUE(out->empty());
        ++ms;
    }
    EXPECT_EQ(write(w, big, 2, ms, ms).error(), AVERROR_INVALIDDATA);  // now past 8 MiB
    EXPECT_EQ(write(w, aac, 1, ms, ms).error(), AVERROR_INVALIDDATA);
    EXPECT_EQ(w.queue.size(), 9u);  // a refused call keeps what it queued
    EXPECT_EQ(tags_of(vod_safe_flush(w)).size(), 9u);
    EXPECT_EQ(w.queued_bytes, 0u);
}

TEST(VodSafeWriter, FlushOnAnEmptyWriterGivesNothing) {
    VodSafeFlvWriter w;
    EXPECT_TRUE(vod_safe_flush(w).empty());
}

TEST(VodSafeWriter, ThePacketIsReleasedWhetherTheCallSucceedsOrNot) {
    VodSafeFlvWriter w;
    auto refused = packet_of(aac, -5, -5);
    EXPECT_FALSE(vod_safe_write(w, *refused, 1, 1, 1000).has_value());
    EXPECT_EQ(refused->data, nullptr);
    EXPECT_EQ(refused->buf, nullptr);
    auto taken = packet_of(aac, 5, 5);
    EXPECT_TRUE(vod_safe_write(w, *taken, 1, 1, 1000).has_value());
    EXPECT_EQ(taken->buf, nullptr);
}

}  // namespace
}  // namespace tandra::output::flv
