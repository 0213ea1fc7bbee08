// Sound through the real host: a source's quanta on the 10 ms grid, an audio filter in step
// with its input, and an audio feed, all over rings the studio's ring code makes and reads.

#include <sys/mman.h>
#include <unistd.h>

#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/link/announce.h"
#include "plugin/ring/ring.h"
#include "support/host_session.h"

namespace tandra::plugin_host {
namespace {

using namespace host_testing;
namespace ring = plugin::ring;

template <typename F>
bool eventually(F done) {
    const auto end = std::chrono::steady_clock::now() + hang_bound;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

class Sound : public ::testing::Test {
  protected:
    void SetUp() override { host.start_sample(); }
    void create(uint64_t id, const char* type) {
        ASSERT_TRUE(host.send(protocol::CreateInstance{id, type, "{}"}));
        ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    }
    void give_output(uint64_t id, const ring::RingReader& ring) {
        const int descriptors[] = {ring.memory.fd()};
        ASSERT_TRUE(host.send(plugin::link::audio_ring_message(id, ring), descriptors));
    }
    void give_input(uint64_t id, std::string key, const ring::RingWriter& ring) {
        const int descriptors[] = {ring.memory.fd()};
        ASSERT_TRUE(host.send(plugin::link::attach_feed_message(id, std::move(key), ring),
                              descriptors));
    }
    static uint64_t written(const ring::RingReader& ring) {
        return ring::read_ring_header(ring.memory.bytes()).frames_written;
    }
    HostSession host;
};

TEST_F(Sound, ASourceGives480FramesEvery10Milliseconds) {
    create(1, "tone");
    auto own = ring::create_reader_ring(2, 4096);
    ASSERT_TRUE(own);
    const uint64_t start = ring::monotonic_ns();
    give_output(1, *own);
    ASSERT_TRUE(eventually([&] { return written(*own) >= 9600; }));
    const uint64_t frames = written(*own);
    const uint64_t elapsed_ticks = (ring::monotonic_ns() - start) / 10000000;
    EXPECT_EQ(frames % 480, 0u);
    // Never ahead of the clock: one quantum per tick passed, the first tick's catch-up of at
    // most four aside.
    EXPECT_LE(frames, 480 * (elapsed_ticks + 1 + 4));
    const ring::RingHeader header = ring::read_ring_header(own->memory.bytes());
    std::vector<float> left(480), right(480);
    const std::span<float> both[] = {left, right};
    ASSERT_TRUE(ring::read_ring_exact(*own, header.block_start_plus_one - 1, both));
    EXPECT_EQ(left[0], 0.25f);
    EXPECT_EQ(right[479], 0.5f);
    // The block's stamp is ahead of the clock by the ring's lead.
    EXPECT_GT(header.block_time, start);

    // A pull that fails gives silence, counted as such.
    const uint64_t silent = header.silent_quanta;
    ASSERT_TRUE(host.send(protocol::UpdateInstance{1, R"({"fail":{"t":"bool","v":true}})"}));
    ASSERT_TRUE(eventually([&] {
        return ring::read_ring_header(own->memory.bytes()).silent_quanta >= silent + 3;
    }));
}

TEST_F(Sound, AFilterWritesWhatItMadeInStepWithItsInput) {
    create(2, "gain");
    auto output = ring::create_reader_ring(2, 8192);
    auto input = ring::create_writer_ring(2, 8192);
    ASSERT_TRUE(output && input);
    // The input already far along: the output follows its frame numbers from the attach on.
    std::vector<float> earlier(2 * 8000, 0.0f);
    for (int i = 0; i < 12; ++i) {
        ring::write_ring(*input, earlier, ring::monotonic_ns());
    }
    const uint64_t from = 12 * 8000;
    give_output(2, *output);
    give_input(2, "", *input);
    // Attachments take effect in the order they were sent; a frame request after them is
    // answered only once the control thread has handled both.
    ASSERT_TRUE(host.send(protocol::UpdateInstance{2, "{}"}));
    ASSERT_TRUE(host.send(protocol::CreateInstance{3, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    std::vector<float> stereo;
    for (int i = 0; i < 480; ++i) {
        stereo.push_back(0.125f);
        stereo.push_back(-0.25f);
    }
    ring::write_ring(*input, stereo, 777);
    ASSERT_TRUE(eventually([&] { return written(*output) >= from + 480; }));
    EXPECT_EQ(written(*output), from + 480);
    const ring::RingHeader header = ring::read_ring_header(output->memory.bytes());
    EXPECT_EQ(header.block_start_plus_one, from + 1);
    EXPECT_EQ(header.block_time, 777u);
    std::vector<float> left(480), right(480);
    const std::span<float> both[] = {left, right};
    ASSERT_TRUE(ring::read_ring_exact(*output, from, both));
    EXPECT_EQ(left[0], 0.25f);
    EXPECT_EQ(right[479], -0.5f);

    // A failing filter: its sound passes through, and one line tells of it.
    ASSERT_TRUE(host.send(protocol::UpdateInstance{2, R"({"fail":{"t":"bool","v":true}})"}));
    ASSERT_TRUE(host.send(protocol::CreateInstance{4, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    for (int round = 0; round < 3; ++round) {
        const uint64_t before = written(*output);
        ring::write_ring(*input, stereo, 778);
        ASSERT_TRUE(eventually([&] { return written(*output) >= before + 480; }));
    }
    ASSERT_TRUE(ring::read_ring_exact(*output, written(*output) - 480, both));
    EXPECT_EQ(left[0], 0.125f);
    EXPECT_EQ(right[0], -0.25f);
    EXPECT_EQ(host.next_log("audio_filter"),
              "audio_filter() returned -32021 (busy); its sound passes through while it does");
    ASSERT_TRUE(host.send(protocol::Stop{}));
    while (auto line = host.next_of<protocol::Log>()) {
        EXPECT_THAT(line->text, ::testing::Not(::testing::StartsWith("audio_filter")));
    }
}

TEST_F(Sound, AFeedHandsTheStudiosSoundToTheInstance) {
    create(5, "listener");
    auto feed = ring::create_writer_ring(2, 4096);
    ASSERT_TRUE(feed);
    give_input(5, "input", *feed);
    ASSERT_TRUE(host.send(protocol::CreateInstance{6, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    std::vector<float> stereo(960, 0.375f);
    ring::write_ring(*feed, stereo, ring::monotonic_ns());
    EXPECT_EQ(host.next_log("fed"), "fed 480 frames of input, the first 0.375000");
    // Detached, the feed's sound reaches the instance no more.
    ASSERT_TRUE(host.send(protocol::DetachFeed{5, "input"}));
    ASSERT_TRUE(host.send(protocol::CreateInstance{7, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    ring::write_ring(*feed, stereo, ring::monotonic_ns());
    ASSERT_TRUE(host.send(protocol::PressButton{7, "press"}));  // a pass or more later
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(host.send(protocol::PressButton{7, "press"}));
    EXPECT_EQ(host.next_log("pressed"), "pressed press");
    EXPECT_EQ(host.next_log("pressed"), "pressed press");
    EXPECT_THAT(host.logs, ::testing::Not(::testing::Contains(::testing::StartsWith("fed"))));
    // A ring whose header doesn't match what its message says is refused.
    auto mono = ring::create_writer_ring(1, 4096);
    ASSERT_TRUE(mono);
    auto message = plugin::link::attach_feed_message(5, "input", *mono);
    message.capacity = 2048;  // the block is large enough, its header says 4096
    const int descriptors[] = {mono->memory.fd()};
    ASSERT_TRUE(host.send(message, descriptors));
    auto error = host.next_of<protocol::InstanceError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "its audio feed \"input\": audio ring: its header doesn't match");
}

TEST_F(Sound, RingsWhoseMemoryCantHoldThemAreRefusedUnmapped) {
    create(7, "tone");
    auto own = ring::create_reader_ring(2, 4096);
    ASSERT_TRUE(own);
    // A message that says the block is larger than it is.
    auto message = plugin::link::audio_ring_message(7, *own);
    message.size += 4096;
    const int descriptors[] = {own->memory.fd()};
    ASSERT_TRUE(host.send(message, descriptors));
    auto error = host.next_of<protocol::InstanceError>();
    ASSERT_TRUE(error);
    EXPECT_THAT(error->reason, ::testing::StartsWith("its audio: the shared memory holds "));
    // A block its maker could still cut short under the host.
    const int unsealed = ::memfd_create("unsealed", MFD_CLOEXEC);
    ASSERT_GE(unsealed, 0);
    ASSERT_EQ(::ftruncate(unsealed, static_cast<off_t>(ring::ring_size(2, 4096))), 0);
    const int unsealed_descriptors[] = {unsealed};
    ASSERT_TRUE(host.send(plugin::link::audio_ring_message(7, *own), unsealed_descriptors));
    error = host.next_of<protocol::InstanceError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "its audio: the shared memory isn't sealed at its size");
    ::close(unsealed);
    // A message that brought no descriptor at all.
    ASSERT_TRUE(host.send(plugin::link::audio_ring_message(7, *own)));
    error = host.next_of<protocol::InstanceError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "its audio: handle 0 came with no shared memory");
}

}  // namespace
}  // namespace tandra::plugin_host
