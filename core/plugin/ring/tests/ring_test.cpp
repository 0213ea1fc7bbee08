#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "json/text_reader.h"
#include "plugin/ring/ring.h"
#include "plugin/shared/shared_memory.h"

namespace tandra::plugin::ring {
namespace {

uint64_t header_word(const SharedMemory& memory, size_t at) {
    uint64_t value = 0;
    std::memcpy(&value, memory.data() + at, 8);
    return value;
}
void set_header_word(SharedMemory& memory, size_t at, uint64_t value) {
    std::memcpy(memory.data() + at, &value, 8);
}

// The other side's view of a ring the studio made: its own mapping of the same memory, checked
// as a host checks what it was handed.
template <typename Ring>
SharedMemory second_mapping(const Ring& ring) {
    auto fd = duplicate_descriptor(ring.memory.fd());
    EXPECT_TRUE(fd.has_value());
    auto memory = map_shared_memory(fd->release(), ring.memory.size());
    EXPECT_TRUE(memory.has_value()) << memory.error().message;
    return std::move(*memory);
}
RingWriter host_writer(const RingReader& studio) {
    auto writer = open_writer_ring(second_mapping(studio), studio.channels, studio.capacity);
    EXPECT_TRUE(writer.has_value()) << writer.error().message;
    return std::move(*writer);
}
RingReader host_reader(const RingWriter& studio) {
    auto reader = open_reader_ring(second_mapping(studio), studio.channels, studio.capacity);
    EXPECT_TRUE(reader.has_value()) << reader.error().message;
    return std::move(*reader);
}

// Frames whose left sample is the frame's number and right its negative.
std::vector<float> numbered(uint64_t first, uint64_t count) {
    std::vector<float> stereo;
    for (uint64_t i = 0; i < count; ++i) {
        stereo.push_back(static_cast<float>(first + i));
        stereo.push_back(-static_cast<float>(first + i));
    }
    return stereo;
}

TEST(SoundRing, ARingHoldsItsHeaderAndTheSizeItsShapeGives) {
    struct Case {
        uint32_t channels;
        uint32_t capacity;
        uint64_t bytes;
    };
    for (const Case& c : {Case{2, 4096, 32896}, Case{2, 8192, 65664}, Case{4, 8192, 131200},
                          Case{6, 8192, 196736}, Case{8, 8192, 262272}, Case{8, 2048, 65664}}) {
        auto ring = create_reader_ring(c.channels, c.capacity);
        ASSERT_TRUE(ring.has_value()) << ring.error().message;
        EXPECT_EQ(ring->memory.size(), c.bytes);
        EXPECT_EQ(ring_size(c.channels, c.capacity), c.bytes);
        const RingHeader header = read_ring_header(ring->memory.bytes());
        EXPECT_EQ(std::memcmp(header.magic, "KRNG", 4), 0);
        EXPECT_EQ(header.version, 1u);
        EXPECT_EQ(header.channels, c.channels);
        EXPECT_EQ(header.sample_rate, 48000u);
        EXPECT_EQ(header.capacity, c.capacity);
        EXPECT_EQ(header.quantum, 480u);
        for (size_t at = 24; at < ring->memory.size(); ++at) {
            ASSERT_EQ(ring->memory.data()[at], 0) << at;
        }
    }
}

TEST(SoundRing, AFiltersOutputHasTwoChannelsForEachOfItsBusesUpToFour) {
    struct Case {
        const char* schema;
        uint32_t channels;
    };
    const Case cases[] = {
        {R"({"props":[]})", 2},
        {R"({"props":[],"outputs":"clean"})", 2},
        {R"({"props":[],"outputs":[]})", 2},
        {R"({"props":[],"outputs":[["a","A"]]})", 4},
        {R"({"props":[],"outputs":[["a","A"],["b","B"],["c","C"]]})", 8},
        {R"({"props":[],"outputs":[1,2,3,4,5]})", 8},
        {"5", 2},
    };
    for (const Case& c : cases) {
        auto schema = json::parse_json_value(c.schema);
        ASSERT_TRUE(schema.has_value());
        const uint32_t channels = filter_output_channels(*schema);
        EXPECT_EQ(channels, c.channels) << c.schema;
        EXPECT_TRUE(valid_ring_shape(channels, filter_capacity));
    }
    EXPECT_EQ(ring_size(8, filter_capacity), 262272u);
}

using SoundRingDeathTest = ::testing::Test;
TEST_F(SoundRingDeathTest, AShapeOutsideTheRulesStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        uint32_t channels;
        uint32_t capacity;
    };
    for (const Case& c : {Case{2, 1920}, Case{9, 4096}, Case{0, 4096}, Case{2, 1024}}) {
        EXPECT_DEATH((void)create_writer_ring(c.channels, c.capacity),
                     "assertion failed: capacity.is_power_of_two\\(\\)")
            << c.channels << " x " << c.capacity;
    }
}

TEST(SoundRing, AReceivedRingIsCheckedAgainstWhatWasAnnounced) {
    auto ring = create_reader_ring(2, 4096);
    ASSERT_TRUE(ring.has_value());
    struct Case {
        const char* name;
        size_t at;       // a header byte to change, or 0
        uint8_t value;
        size_t size;     // the mapping's size to check
        uint32_t channels;
        uint32_t capacity;
        const char* error;  // nullptr: accepted
    };
    const size_t full = 32896;
    const Case cases[] = {
        {"as made", 0, 0, full, 2, 4096, nullptr},
        {"quantum differs", 20, 7, full, 2, 4096, nullptr},
        {"one byte short", 0, 0, full - 1, 2, 4096, "audio ring: too small"},
        {"shorter than a header", 0, 0, 100, 2, 4096, "audio ring: too small"},
        {"announced larger", 0, 0, full, 2, 8192, "audio ring: too small"},
        {"magic", 3, 'X', full, 2, 4096, "audio ring: its header doesn't match"},
        {"version", 4, 2, full, 2, 4096, "audio ring: its header doesn't match"},
        {"channels", 8, 1, full, 2, 4096, "audio ring: its header doesn't match"},
        {"capacity", 17, 0x20, full, 2, 4096, "audio ring: its header doesn't match"},
        {"sample rate", 12, 0x81, full, 2, 4096, "audio ring: its header doesn't match"},
        {"announced fewer channels", 0, 0, full, 1, 4096, "audio ring: its header doesn't match"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> copy(ring->memory.data(), ring->memory.data() + ring->memory.size());
        if (c.at != 0) {
            copy[c.at] = c.value;
        }
        auto checked = check_ring_header(std::span(copy).first(c.size), c.channels, c.capacity);
        if (c.error == nullptr) {
            EXPECT_TRUE(checked.has_value()) << c.name << ": " << checked.error().message;
        } else {
            ASSERT_FALSE(checked.has_value()) << c.name;
            EXPECT_EQ(checked.error().message, c.error) << c.name;
        }
    }
}

TEST(SoundRing, TheWriterSpreadsStereoOverTheRingsChannelsAndStoresItsCountersLast) {
    struct Case {
        uint32_t channels;
        std::vector<float> expected;  // frame 0 of each channel for the frame (0.25, 0.75)
    };
    for (const Case& c : {Case{1, {0.5f}}, Case{2, {0.25f, 0.75f}}, Case{3, {0.25f, 0.75f, 0}}}) {
        auto studio = create_writer_ring(c.channels, 4096);
        ASSERT_TRUE(studio.has_value());
        RingReader host = host_reader(*studio);
        const std::vector<float> frame = {0.25f, 0.75f};
        write_ring(*studio, frame, 7000);
        std::vector<std::vector<float>> buffers(c.channels, std::vector<float>(1, 9.0f));
        std::vector<std::span<float>> spans(buffers.begin(), buffers.end());
        ASSERT_TRUE(read_ring_exact(host, 0, spans));
        for (uint32_t ch = 0; ch < c.channels; ++ch) {
            EXPECT_EQ(buffers[ch][0], c.expected[ch]) << c.channels << " channels, " << ch;
        }
    }

    auto studio = create_writer_ring(2, 4096);
    ASSERT_TRUE(studio.has_value());
    write_ring(*studio, numbered(0, 480), 1000);
    EXPECT_EQ(header_word(studio->memory, offset::frames_written), 480u);
    EXPECT_EQ(header_word(studio->memory, offset::block_start_plus_one), 1u);
    EXPECT_EQ(header_word(studio->memory, offset::block_time), 1000u);
    write_ring(*studio, numbered(480, 480), 2000);
    EXPECT_EQ(header_word(studio->memory, offset::frames_written), 960u);
    EXPECT_EQ(header_word(studio->memory, offset::block_start_plus_one), 481u);
    write_ring(*studio, {}, 3000);  // an empty write moves only the time
    EXPECT_EQ(header_word(studio->memory, offset::frames_written), 960u);
    EXPECT_EQ(header_word(studio->memory, offset::block_start_plus_one), 961u);
    EXPECT_EQ(header_word(studio->memory, offset::block_time), 3000u);
    write_silent_quantum(*studio, 4000);
    write_silent_quantum(*studio, 5000);
    EXPECT_EQ(header_word(studio->memory, offset::silent_quanta), 2u);
    EXPECT_EQ(header_word(studio->memory, offset::frames_written), 1920u);
}

TEST(SoundRing, AnExactReadCopiesAWrittenStretchOrNothing) {
    auto studio = create_reader_ring(2, 4096);
    ASSERT_TRUE(studio.has_value());
    RingWriter host = host_writer(*studio);
    std::vector<float> left(480), right(480);
    const std::vector<std::span<float>> both = {left, right};
    write_ring(host, numbered(0, 479), 1);
    EXPECT_FALSE(read_ring_exact(*studio, 0, both)) << "not all written yet";
    write_ring(host, numbered(479, 1), 2);
    ASSERT_TRUE(read_ring_exact(*studio, 0, both));
    EXPECT_EQ(left[479], 479.0f);
    EXPECT_EQ(right[10], -10.0f);
    EXPECT_EQ(header_word(studio->memory, offset::frames_read), 480u);
    for (uint64_t f = 480; f < 10000; f += 480) {
        write_ring(host, numbered(f, 480), f);
    }
    // Frame 5000 is more than a capacity behind the 10080 written: gone, and no counter moves.
    EXPECT_FALSE(read_ring_exact(*studio, 5000, both));
    EXPECT_EQ(studio->overruns, 0u);
    EXPECT_EQ(studio->position, 480u);
    std::vector<float> too_many(4097);
    EXPECT_FALSE(read_ring_exact(*studio, 9000, std::vector<std::span<float>>{too_many}));
    ASSERT_TRUE(read_ring_exact(*studio, 8000, both));  // across the ring's end
    EXPECT_EQ(left[0], 8000.0f);
    EXPECT_EQ(left[479], 8479.0f);
    EXPECT_EQ(studio->position, 8480u);
    ASSERT_TRUE(read_ring_exact(*studio, 7000, both));  // the position never goes back
    EXPECT_EQ(studio->position, 8480u);
}

TEST(SoundRing, AStreamingReaderSkipsWhatWasOverwrittenAndRestartsWithTheRing) {
    auto studio = create_writer_ring(2, 4096);
    ASSERT_TRUE(studio.has_value());
    RingReader host = host_reader(*studio);
    std::vector<float> left(8192), right(8192);
    const std::vector<std::span<float>> both = {left, right};

    RingRead nothing = read_ring(host, both);
    EXPECT_EQ(nothing.frames, 0u);
    EXPECT_EQ(nothing.time_ns, 0u) << "never written";

    write_ring(*studio, numbered(0, 10000), 5'000'000);
    RingRead lapped = read_ring(host, both);
    EXPECT_EQ(lapped.frames, 4096u);
    EXPECT_TRUE(lapped.discontinuity);
    EXPECT_EQ(host.lost, 5904u);
    EXPECT_EQ(host.overruns, 1u);
    EXPECT_EQ(left[0], 5904.0f);
    // The block began at frame 0 at 5 ms: frame 5904 lies 5904/48000 s later.
    EXPECT_EQ(lapped.time_ns, 5'000'000u + 5904ull * 1'000'000'000 / 48000);

    write_ring(*studio, numbered(10000, 480), 9'000'000);
    std::vector<float> l(100), r(100);
    RingRead at_block = read_ring(host, std::vector<std::span<float>>{l, r});
    EXPECT_EQ(at_block.frames, 100u);
    EXPECT_FALSE(at_block.discontinuity);
    EXPECT_EQ(at_block.time_ns, 9'000'000u) << "standing at the block's first frame";

    set_header_word(studio->memory, offset::frames_written, 50);  // the ring started over
    RingRead restarted = read_ring(host, both);
    EXPECT_EQ(restarted.frames, 0u);
    EXPECT_TRUE(restarted.discontinuity);
    EXPECT_EQ(restarted.time_ns, 0u);
    EXPECT_EQ(host.position, 50u);
    EXPECT_EQ(host.resets, 1u);
}

TEST(SoundRing, TheStudiosReaderCountsWhatItLostAndStoresItsProgress) {
    auto studio = create_reader_ring(2, 4096);
    ASSERT_TRUE(studio.has_value());
    RingWriter host = host_writer(*studio);
    std::vector<float> out;
    write_ring(host, numbered(0, 4096 + 10), 1);
    EXPECT_EQ(read_ring_available(*studio, out), 4096u);
    EXPECT_EQ(studio->lost, 10u);
    EXPECT_EQ(studio->overruns, 1u);
    ASSERT_EQ(out.size(), 2u * 4096);
    EXPECT_EQ(out[0], 10.0f) << "the oldest frame still held";
    EXPECT_EQ(out[1], -10.0f) << "channels of a frame side by side";
    EXPECT_EQ(header_word(studio->memory, offset::frames_read), 4106u);
    EXPECT_EQ(header_word(studio->memory, offset::overruns), 1u);

    out.clear();
    write_ring(host, numbered(4106, 480), 2);
    EXPECT_EQ(read_ring_available(*studio, out), 480u);
    EXPECT_EQ(out[0], 4106.0f);
    EXPECT_EQ(studio->overruns, 1u);
}

// A host that lies in the header never makes the studio read outside the ring or more than
// its capacity: its capacity word is never used, huge counts are a lap, backward ones a reset.
TEST(SoundRing, AHostileWriterCanOnlyCostFramesNeverMemory) {
    auto studio = create_reader_ring(2, 2048);
    ASSERT_TRUE(studio.has_value());
    RingWriter host = host_writer(*studio);
    set_header_word(host.memory, 16, 0xFFFFFFFF);  // the capacity word and the rate beside it
    struct Step {
        uint64_t written;
        uint64_t frames;
        uint64_t overruns;
        uint64_t resets;
    };
    const uint64_t top = std::numeric_limits<uint64_t>::max();
    const Step steps[] = {
        {top, 2048, 1, 0},        // counters huge: one lap, at most the capacity
        {top, 0, 1, 0},           // nothing new
        {5, 0, 1, 1},             // backwards: the ring started over
        {2048 + 5 + 100, 2048, 2, 1},
        {1u << 20, 2048, 3, 1},
    };
    for (const Step& s : steps) {
        set_header_word(host.memory, offset::frames_written, s.written);
        std::vector<float> out;
        EXPECT_EQ(read_ring_available(*studio, out), s.frames) << s.written;
        EXPECT_EQ(out.size(), 2 * s.frames);
        EXPECT_EQ(studio->overruns, s.overruns) << s.written;
        EXPECT_EQ(studio->resets, s.resets) << s.written;
        std::vector<float> left(2048), right(2048);
        (void)read_ring_exact(*studio, s.written - 2048, std::vector<std::span<float>>{left, right});
    }
}

}  // namespace
}  // namespace tandra::plugin::ring
