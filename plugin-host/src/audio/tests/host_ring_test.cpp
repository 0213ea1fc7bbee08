// The host's side of the sound rings: the header check, the reader's catch-up, overrun and time
// cases, and the write steps, over rings the studio's own ring code makes.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "audio/host_ring.h"
#include "plugin/ring/ring.h"

namespace tandra::plugin_host {
namespace {

namespace ring = plugin::ring;

// A ring as the studio makes it, and a second mapping of it for the host's side.
struct Ring {
    ring::RingWriter studio;
    plugin::SharedMemory view;
};
Ring make_ring(uint32_t channels, uint32_t capacity) {
    auto studio = ring::create_writer_ring(channels, capacity);
    EXPECT_TRUE(studio);
    auto fd = plugin::duplicate_descriptor(studio->memory.fd());
    auto view = plugin::map_shared_memory(fd->release(), studio->memory.size());
    EXPECT_TRUE(view) << view.error().message;
    return Ring{std::move(*studio), std::move(*view)};
}
plugin::SharedMemory second_view(const plugin::SharedMemory& memory) {
    auto fd = plugin::duplicate_descriptor(memory.fd());
    auto view = plugin::map_shared_memory(fd->release(), memory.size());
    return std::move(*view);
}

void set_u64(plugin::SharedMemory& memory, size_t offset, uint64_t value) {
    std::memcpy(memory.data() + offset, &value, 8);
}
void set_u32(plugin::SharedMemory& memory, size_t offset, uint32_t value) {
    std::memcpy(memory.data() + offset, &value, 4);
}
uint64_t u64(const plugin::SharedMemory& memory, size_t offset) {
    uint64_t value;
    std::memcpy(&value, memory.data() + offset, 8);
    return value;
}

TEST(HostRing, ChecksTheSizeFirstThenTheHeader) {
    struct Case {
        const char* what;
        uint32_t channels, capacity;
        int64_t size_change;
        size_t field;  // 0: none changed
        uint32_t value;
        const char* fault;  // null: accepted
    };
    const Case cases[] = {
        {"as made", 2, 4096, 0, 0, 0, nullptr},
        {"one byte short, header wrong too", 2, 4096, -1, 0, 0xFFFF, "audio ring: too small"},
        {"another channel count", 1, 4096, 0, 0, 0, "audio ring: its header doesn't match"},
        {"another capacity", 2, 2048, 0, 0, 0, "audio ring: its header doesn't match"},
        {"a bad magic", 2, 4096, 0, 1, 0x47, "audio ring: its header doesn't match"},
        {"version 2", 2, 4096, 0, 4, 2, "audio ring: its header doesn't match"},
        {"44100 Hz", 2, 4096, 0, 12, 44100, "audio ring: its header doesn't match"},
        {"another quantum", 2, 4096, 0, 20, 512, nullptr},
    };
    for (const Case& c : cases) {
        Ring r = make_ring(2, 4096);
        if (c.field == 1) {
            r.view.data()[0] = 'X';
        } else if (c.field != 0) {
            set_u32(r.view, c.field, c.value);
        }
        const size_t size = static_cast<size_t>(static_cast<int64_t>(r.view.size()) + c.size_change);
        auto checked = check_host_ring(std::span(r.view.data(), size), c.channels, c.capacity);
        if (c.fault == nullptr) {
            EXPECT_TRUE(checked) << c.what << ": " << checked.error().message;
        } else {
            ASSERT_FALSE(checked) << c.what;
            EXPECT_EQ(checked.error().message, c.fault) << c.what;
        }
    }
    // A capacity that is no power of two, or 0, even when header and message agree.
    for (uint32_t capacity : {0u, 3000u}) {
        std::vector<uint8_t> block(128 + 2 * 4 * 3000, 0);
        std::memcpy(block.data(), "KRNG", 4);
        const uint32_t fields[] = {1, 2, 48000, capacity, 480};
        std::memcpy(block.data() + 4, fields, sizeof(fields));
        auto checked = check_host_ring(block, 2, capacity);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().message, "audio ring: its header doesn't match");
    }
}

struct ReadCase {
    const char* what;
    uint64_t position;       // the reader's
    uint64_t written;        // the ring's frames written
    uint64_t mark;           // block start + 1
    int64_t block_time;
    size_t wanted;           // the first destination's length
    uint64_t frames;         // expected
    uint64_t new_position;
    uint64_t skipped, overruns;
    bool discontinuity;
    int64_t time;
};

TEST(HostRing, ReadsCatchingUpWhenMoreThanARingBehind) {
    const uint32_t capacity = 4096;
    const ReadCase cases[] = {
        {"nothing new", 1000, 1000, 521, 5000000, 480, 0, 1000, 0, 0, false, 15000000},
        {"a quantum", 1000, 1480, 1001, 7000000, 480, 480, 1480, 0, 0, false, 7000000},
        {"exactly a ring behind", 0, 4096, 3617, 1000000000, 8192, 4096, 4096, 0, 0, false,
         1000000000 - 3616 * 1000000000ll / 48000},
        {"a ring and 100 behind", 0, 4196, 3717, 1000000000, 8192, 4096, 4196, 100, 1, true,
         1000000000 - 3616 * 1000000000ll / 48000},
        {"the writer went back", 5000, 100, 1, 1, 480, 0, 100, 0, 0, true, 0},
        {"480 before the latest block", 520, 1480, 1001, 50000000, 480, 480, 1000, 0, 0, false,
         40000000},
        {"no block written yet", 0, 480, 0, 0, 480, 480, 480, 0, 0, false, 0},
        {"an empty destination", 0, 480, 481, 9, 0, 0, 0, 0, 0, false, 9 - 10000000},
    };
    for (const ReadCase& c : cases) {
        Ring r = make_ring(2, capacity);
        HostRingReader reader{second_view(r.studio.memory), c.position, 0, 0, 2, capacity};
        set_u64(r.view, 24, c.written);
        set_u64(r.view, 56, static_cast<uint64_t>(c.block_time));
        set_u64(r.view, 64, c.mark);
        std::vector<float> left(c.wanted), right(c.wanted);
        const std::span<float> destinations[] = {left, right};
        const HostRingRead read = read_host_ring(reader, destinations);
        EXPECT_EQ(read.frames, c.frames) << c.what;
        EXPECT_EQ(reader.position, c.new_position) << c.what;
        EXPECT_EQ(reader.skipped_frames, c.skipped) << c.what;
        EXPECT_EQ(reader.overruns, c.overruns) << c.what;
        EXPECT_EQ(read.discontinuity, c.discontinuity) << c.what;
        EXPECT_EQ(read.time, c.time) << c.what;
    }
}

TEST(HostRing, ReaderStartsAtTheWritersPositionAndTakesTheChannelsItHasRoomFor) {
    Ring r = make_ring(1, 4096);
    std::vector<float> stereo(960, 0.25f);
    ring::write_ring(r.studio, stereo, 1);  // mono: (l + r) / 2
    auto reader = open_host_ring_reader(second_view(r.studio.memory), 1, 4096);
    ASSERT_TRUE(reader);
    std::vector<float> left(480, -1), right(480, -1);
    const std::span<float> both[] = {left, right};
    EXPECT_EQ(read_host_ring(*reader, both).frames, 0u);  // what came before the open is past
    for (size_t i = 0; i < stereo.size(); i += 2) {
        stereo[i] = 0.5f;
        stereo[i + 1] = 0.5f;
    }
    ring::write_ring(r.studio, stereo, 2);
    EXPECT_EQ(read_host_ring(*reader, both).frames, 480u);
    EXPECT_EQ(left[0], 0.5f);
    EXPECT_EQ(right[0], -1.0f);  // past the ring's one channel: left alone
}

TEST(HostRing, WritesBlocksPaddingAndSilenceTheStudioReads) {
    Ring r = make_ring(2, 4096);
    auto reader = ring::open_reader_ring(second_view(r.studio.memory), 2, 4096);
    ASSERT_TRUE(reader);
    HostRing own{std::move(r.view), 2, 4096};

    std::vector<float> left(480, 0.5f);
    const std::span<const float> sources[] = {left};  // one source: the second channel is 0
    write_ring_block(own, sources, 480, 1234);
    EXPECT_EQ(frames_written(own), 480u);
    EXPECT_EQ(u64(own.memory, 56), 1234u);
    EXPECT_EQ(u64(own.memory, 64), 1u);
    std::vector<float> got_left(480), got_right(480, -1);
    const std::span<float> both[] = {got_left, got_right};
    ASSERT_TRUE(ring::read_ring_exact(*reader, 0, both));
    EXPECT_EQ(got_left[479], 0.5f);
    EXPECT_EQ(got_right[0], 0.0f);

    write_silent_blocks(own, 3, 99);
    EXPECT_EQ(frames_written(own), 480u + 3 * 480);
    EXPECT_EQ(u64(own.memory, 40), 3u);
    EXPECT_EQ(u64(own.memory, 64), 480u + 2 * 480 + 1);

    // Padding far beyond the writer zeroes only the last ring's worth.
    std::vector<float> loud(4096, 1.0f);
    const std::span<const float> full[] = {loud, loud};
    write_ring_block(own, full, 4096, 5);
    const uint64_t before = frames_written(own);
    pad_ring_to(own, before + 10000);
    EXPECT_EQ(frames_written(own), before + 10000);
    EXPECT_EQ(u64(own.memory, 64), before - 4096 + 1);  // the mark stays
    pad_ring_to(own, 10);  // behind the writer: nothing changes
    EXPECT_EQ(frames_written(own), before + 10000);
}

}  // namespace
}  // namespace tandra::plugin_host
