#include <unistd.h>

#include <gtest/gtest.h>

#include "output/x264/child_process.h"
#include "output/x264/x264_flv.h"
#include "output/x264/x264_timestamps.h"

namespace tandra {
namespace {

std::vector<uint8_t> flv_start() { return {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0}; }

void put_video_tag(std::vector<uint8_t>& out, uint32_t ts, std::vector<uint8_t> data) {
    const auto size = static_cast<uint32_t>(data.size());
    const uint8_t head[11] = {9,
                              uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size),
                              uint8_t(ts >> 16), uint8_t(ts >> 8), uint8_t(ts), uint8_t(ts >> 24),
                              0, 0, 0};
    out.insert(out.end(), head, head + 11);
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t prev = 11 + size;
    const uint8_t tail[4] = {uint8_t(prev >> 24), uint8_t(prev >> 16), uint8_t(prev >> 8),
                             uint8_t(prev)};
    out.insert(out.end(), tail, tail + 4);
}

// Runs the reader over `bytes` written into a pipe; gives its outcome and the events.
std::pair<std::optional<std::string>, std::vector<X264Event>> read_bytes(
    const std::vector<uint8_t>& bytes) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    OwnedFd read_end(ends[0]);
    {
        OwnedFd write_end(ends[1]);
        EXPECT_EQ(::write(write_end.get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    auto [tx, rx] = make_channel<X264Event>(1000);
    auto outcome = read_x264_flv(read_end.get(), tx);
    std::vector<X264Event> events;
    while (auto e = rx.try_recv()) {
        events.push_back(std::move(*e));
    }
    return {outcome, events};
}

TEST(X264Reading, FlvBecomesAnnexBWithWrapAroundsCounted) {
    auto bytes = flv_start();
    // Sequence header: one SPS {0x67, 0x4d}, one PPS {0x68}.
    put_video_tag(bytes, 0, {0x17, 0, 0, 0, 0, 1, 0x4d, 0, 0x1f, 0xff, 0xe1, 0, 2, 0x67, 0x4d, 1,
                             0, 1, 0x68});
    put_video_tag(bytes, 0xffffff00u, {0x17, 1, 0, 0, 0, 0, 0, 0, 1, 0x65});
    // A drop of more than 2^31 is a wrap-around; a small step back is not.
    put_video_tag(bytes, 0x10, {0x27, 1, 0xff, 0xff, 0xfe, 0, 0, 0, 1, 0x41});
    put_video_tag(bytes, 0x08, {0x27, 1, 0, 0, 0, 0, 0, 0, 1, 0x41});
    const auto [outcome, events] = read_bytes(bytes);
    EXPECT_FALSE(outcome.has_value()) << *outcome;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(std::get<X264Header>(events[0]).parameter_sets,
              (std::vector<uint8_t>{0, 0, 0, 1, 0x67, 0x4d, 0, 0, 0, 1, 0x68}));
    const auto& key = std::get<X264PacketEvent>(events[1]);
    EXPECT_TRUE(key.keyframe);
    EXPECT_EQ(key.data, (std::vector<uint8_t>{0, 0, 0, 1, 0x65}));
    EXPECT_EQ(key.dts_ms, 0xffffff00ll);
    const auto& wrapped = std::get<X264PacketEvent>(events[2]);
    EXPECT_EQ(wrapped.dts_ms, (1ll << 32) + 0x10);
    EXPECT_EQ(wrapped.cts_ms, -2);
    EXPECT_FALSE(wrapped.keyframe);
    EXPECT_EQ(std::get<X264PacketEvent>(events[3]).dts_ms, (1ll << 32) + 0x08);
}

TEST(X264Reading, BrokenOutputEndsWithItsText) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string text;
    };
    auto bad_frame = flv_start();
    put_video_tag(bad_frame, 0, {0x17, 1, 0, 0, 0, 0, 0, 0, 9, 0x65});
    auto bad_header = flv_start();
    put_video_tag(bad_header, 0, {0x17, 0, 0, 0, 0, 1, 0x4d, 0, 0x1f, 0xff, 0xe1, 0, 9, 0x67});
    auto cut = flv_start();
    put_video_tag(cut, 0, {0x17, 1, 0, 0, 0, 0, 0, 0, 1, 0x65});
    cut.resize(cut.size() - 3);
    const std::vector<Case> cases = {
        {{'F', 'L', 'X', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0}, "its output isn't FLV"},
        {bad_frame, "a frame in its output can't be read"},
        {bad_header, "its sequence header can't be read"},
        {cut, "its output ended mid-frame (the stream ended)"},
    };
    for (const auto& c : cases) {
        const auto [outcome, events] = read_bytes(c.bytes);
        ASSERT_TRUE(outcome.has_value()) << c.text;
        EXPECT_EQ(*outcome, c.text);
    }
}

TEST(X264Reading, PacketsGetThePicturesOwnTimes) {
    // Inputs 0, 1, 2, 10, 11 (a gap) at 30 fps; x264's clock counts frames as 33 or 34 ms.
    TimestampBook book;
    for (const int64_t t : {0, 1, 2, 10, 11}) {
        book.queue.push_back(t);
    }
    book.first_input = 0;
    std::vector<int64_t> pts;
    for (int frame = 0; frame < 5; ++frame) {
        const int64_t ms = (frame * 1000 + 15) / 30;
        pts.push_back(map_x264_packet_times(book, ms, 0, 30, 1).pts);
    }
    EXPECT_EQ(pts, (std::vector<int64_t>{0, 1, 2, 10, 11}));
    // Past the recorded inputs: one more per frame from the newest.
    EXPECT_EQ(map_x264_packet_times(book, (5 * 1000 + 15) / 30, 0, 30, 1).pts, 12);

    // With B-frames a decoding index that maps later than the presentation gives dts = pts.
    TimestampBook b;
    b.first_input = 100;
    for (const int64_t t : {100, 200, 300, 400}) {
        b.queue.push_back(t);
    }
    const auto first = map_x264_packet_times(b, 0, 67, 30, 1);  // presented 2 frames later
    EXPECT_EQ(first.pts, 100);
    EXPECT_LE(first.dts, first.pts);
    const auto later = map_x264_packet_times(b, 100, -67, 30, 1);  // decoded after shown
    EXPECT_EQ(later.dts, later.pts);
    // Huge times saturate instead of wrapping.
    const auto huge = map_x264_packet_times(b, INT64_MAX, INT32_MAX / 256, 30, 1);
    EXPECT_GT(huge.pts, 0);
}

}  // namespace
}  // namespace tandra
