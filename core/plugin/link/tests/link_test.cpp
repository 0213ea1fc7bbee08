#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin/link/announce.h"
#include "plugin/link/connection.h"
#include "plugin/link/frames.h"
#include "plugin/link/host_process.h"
#include "plugin/protocol/messages.h"
#include "plugin/ring/ring.h"
#include "plugin/shared/shared_memory.h"

namespace tandra::plugin::link {
namespace {

using namespace protocol;
using namespace std::chrono_literals;

// Only a hang reaches it.
constexpr auto hang_bound = 60s;

size_t open_descriptors() {
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it) {
        ++count;
    }
    return count;
}

struct SocketPair {
    UniqueFd a;
    UniqueFd b;
    SocketPair() {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        a = UniqueFd(ends[0]);
        b = UniqueFd(ends[1]);
    }
};

// What the studio's side of a connection heard.
class Heard {
  public:
    LinkHandlers handlers() {
        return {[this](ReceivedMessage& received) {
                    std::lock_guard lock(mutex_);
                    descriptors_ += received.descriptors.size();
                    messages_.push_back(std::move(received.message));
                    changed_.notify_all();
                    return true;
                },
                [this](const LinkError& reason) {
                    std::lock_guard lock(mutex_);
                    ended_ = reason;
                    changed_.notify_all();
                }};
    }

    // The first message heard that `pick` accepts, removed with everything before it.
    template <typename T, typename Pick>
    std::optional<T> next(Pick pick) {
        std::unique_lock lock(mutex_);
        std::optional<T> found;
        changed_.wait_for(lock, hang_bound, [&] {
            while (!messages_.empty()) {
                PluginMessage message = std::move(messages_.front());
                messages_.pop_front();
                if (T* m = std::get_if<T>(&message); m != nullptr && pick(*m)) {
                    found = std::move(*m);
                    return true;
                }
            }
            return ended_.has_value();
        });
        return found;
    }
    template <typename T>
    std::optional<T> next() {
        return next<T>([](const T&) { return true; });
    }
    std::optional<Log> log_line(const std::string& text) {
        return next<Log>([&](const Log& log) { return log.text == text; });
    }

    std::optional<LinkError> end() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, hang_bound, [&] { return ended_.has_value(); });
        return ended_;
    }
    size_t descriptors() {
        std::lock_guard lock(mutex_);
        return descriptors_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PluginMessage> messages_;
    std::optional<LinkError> ended_;
    size_t descriptors_ = 0;
};

// The stand-in host in a process of its own, on a connection of the studio's.
struct TestHost {
    StartedHost process;
    Heard heard;
    std::unique_ptr<HostConnection> link;

    explicit TestHost(std::vector<std::string> arguments = {}) {
        auto started = start_host_process(TANDRA_PLUGIN_TEST_HOST, arguments);
        EXPECT_TRUE(started.has_value()) << started.error().message;
        process.pid = started->pid;
        LinkOptions options;
        options.expected_pid = started->pid;
        link = HostConnection::start(std::move(started->socket), options, heard.handlers());
    }
    ~TestHost() {
        link.reset();
        if (process.pid > 0) {
            ::kill(process.pid, SIGKILL);
            ::waitpid(process.pid, nullptr, 0);
        }
    }
    void open() {
        ASSERT_TRUE(link->send(Hello{2, 1, 5, static_cast<uint32_t>(getpid()),
                                     transport_bit_shared_memory | transport_bit_shared_texture,
                                     {}, ""}));
        auto hello = heard.next<HostHello>();
        ASSERT_TRUE(hello.has_value());
        EXPECT_EQ(hello->host_pid, static_cast<uint32_t>(process.pid));
        EXPECT_EQ(hello->refusal, "");
        EXPECT_EQ(hello->transports, transport_bit_shared_memory);
    }
    // Waits for the host to end; its exit status.
    int exit_status() {
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + hang_bound;
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(process.pid, &status, WNOHANG) == process.pid) {
                process.pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -2;
    }
};

TEST(PluginFrames, AFrameAndItsDescriptorsCrossTheSocketTogether) {
    SocketPair pair;
    auto memory = make_shared_memory(4096);
    ASSERT_TRUE(memory.has_value());
    std::memcpy(memory->data(), "slots", 5);
    const int descriptors[] = {memory->fd()};
    const FrameSlots sent{9, 1, 16, 16, 0, 0, 0, {{0, 64, 0, 0}}};
    ASSERT_TRUE(write_message(pair.a.get(), sent, descriptors).has_value());
    ASSERT_TRUE(write_message(pair.a.get(), Stop{}).has_value());

    auto received = read_message(pair.b.get());
    ASSERT_TRUE(received.has_value()) << received.error().message;
    EXPECT_EQ(received->message, PluginMessage(sent));
    ASSERT_EQ(received->descriptors.size(), 1u);
    auto mapped = map_handed_memory(*received, std::get<FrameSlots>(received->message).handle,
                                    4096);
    ASSERT_TRUE(mapped.has_value()) << mapped.error().message;
    EXPECT_EQ(std::memcmp(mapped->data(), "slots", 5), 0);
    EXPECT_FALSE(map_handed_memory(*received, 1, 4096).has_value()) << "no second descriptor";

    auto next = read_message(pair.b.get());
    ASSERT_TRUE(next.has_value());
    EXPECT_TRUE(std::holds_alternative<Stop>(next->message));
    EXPECT_TRUE(next->descriptors.empty()) << "the descriptor went with its own message";

    // What stands in a frame's auxiliary and reserved bytes is ignored.
    const uint8_t odd_stop[] = {0, 0, 0, 0, 0x0B, 0, 7, 9};
    ASSERT_EQ(::write(pair.a.get(), odd_stop, sizeof(odd_stop)), 8);
    auto odd = read_message(pair.b.get());
    ASSERT_TRUE(odd.has_value()) << odd.error().message;
    EXPECT_TRUE(std::holds_alternative<Stop>(odd->message));
}

TEST(PluginFrames, ReadsEndWithTheTextOfWhatWentWrong) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool close_after;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"closed before a frame", {}, true, "the other side closed the connection"},
        {"closed inside a header", {0, 0, 0}, true, "the other side closed the connection"},
        {"closed inside a body", {4, 0, 0, 0, 0x07, 0, 0, 0, 1}, true,
         "the other side closed the connection"},
        {"longer than allowed", {1, 0, 0, 1, 0x07, 0, 0, 0}, false,
         "a 16777217-byte message is larger than allowed"},
        {"unknown code", {0, 0, 0, 0, 0x14, 0, 0, 0}, false, "unknown message type 20"},
        {"malformed body", {7, 0, 0, 0, 0x07, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}, false,
         "a message ended early"},
    };
    for (const Case& c : cases) {
        SocketPair pair;
        if (!c.bytes.empty()) {
            ASSERT_EQ(::write(pair.a.get(), c.bytes.data(), c.bytes.size()),
                      static_cast<ssize_t>(c.bytes.size()));
        }
        if (c.close_after) {
            pair.a.reset();
        }
        auto read = read_message(pair.b.get());
        ASSERT_FALSE(read.has_value()) << c.name;
        EXPECT_EQ(read.error().message, c.error) << c.name;
    }
    // An exactly 16 MiB body is read whole.
    SocketPair pair;
    std::thread writer([&] {
        EXPECT_TRUE(
            write_message(pair.a.get(), UpdateInstance{1, std::string(max_body_size - 12, 'v')})
                .has_value());
    });
    auto big = read_message(pair.b.get());
    writer.join();
    ASSERT_TRUE(big.has_value()) << big.error().message;
    EXPECT_EQ(std::get<UpdateInstance>(big->message).values.size(), max_body_size - 12);
}

// A peer that reads nothing: the write gives up once no byte went out for the stall limit.
TEST(PluginFrames, AWriteToAPeerThatStoppedReadingEndsAtTheStallLimit) {
    SocketPair pair;
    const UpdateInstance big{1, std::string(1 << 20, 'x')};
    auto written = write_message(pair.a.get(), big, {}, 100ms);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), (LinkError{LinkErrorKind::TimedOut, "the plugin host stopped reading"}));
}

// Nothing a sender does waits: past 256 waiting messages sends are refused and counted, and a
// host that reads nothing is cut off after the stall limit; the studio's thread goes on.
TEST(PluginConnection, AHostThatStopsReadingFillsTheQueueAndIsCutOff) {
    SocketPair pair;
    Heard heard;
    LinkOptions options;
    options.stall_limit = 200ms;
    auto link = HostConnection::start(std::move(pair.a), options, heard.handlers());
    const std::string values(64 * 1024, 'x');
    size_t refused = 0;
    for (int i = 0; i < 600; ++i) {
        refused += link->send(UpdateInstance{1, values}) ? 0 : 1;
    }
    EXPECT_GT(refused, 0u);
    EXPECT_EQ(link->dropped(), refused);
    auto end = heard.end();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->message, "the plugin host stopped reading");
    EXPECT_TRUE(link->ended());
    EXPECT_FALSE(link->send(Stop{}));
    EXPECT_EQ(link->dropped(), refused + 1);
}

TEST(PluginConnection, MessagesFlowBothWaysWithAStandInHost) {
    TestHost host;
    ASSERT_NO_FATAL_FAILURE(host.open());
    ASSERT_TRUE(host.link->send(LoadPlugin{"com.example.clock", "/nowhere/libclock.so", "00"}));
    auto info = host.heard.next<PluginInfo>();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->info, R"({"id":"com.example.clock","name":"Test"})");
    ASSERT_TRUE(host.link->send(CreateInstance{7, "clock", "{}"}));
    auto created = host.heard.next<InstanceCreated>();
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(*created, (InstanceCreated{7, 64, 32}));

    // Sound from the host: a ring the studio made and reads.
    auto own = ring::create_reader_ring(2, 4096);
    ASSERT_TRUE(own.has_value());
    ASSERT_TRUE(announce_output_ring(*host.link, 7, *own));
    ASSERT_TRUE(host.heard.log_line("wrote 480 frames").has_value());
    std::vector<float> sound;
    ASSERT_EQ(ring::read_ring_available(*own, sound), 480u);
    EXPECT_EQ(sound[2 * 479], 479.0f / 512);
    EXPECT_EQ(sound[2 * 479 + 1], -479.0f / 512);

    // Sound to the host: a feed the studio writes.
    auto feed = ring::create_writer_ring(2, 4096);
    ASSERT_TRUE(feed.has_value());
    ring::write_ring(*feed, std::vector<float>(960, 0.5f), ring::monotonic_ns());
    ASSERT_TRUE(announce_input_ring(*host.link, 7, "mic", *feed));
    EXPECT_TRUE(host.heard.log_line("read 480 frames from \"mic\", the first 0.5 0.5").has_value());

    // A frame: three slots in one block; the host draws slot 1 for request 7.
    const uint32_t width = 64, height = 32, slot_bytes = width * 4 * height;
    auto slots = make_shared_memory(slot_bytes * 3);
    ASSERT_TRUE(slots.has_value());
    const int descriptors[] = {slots->fd()};
    ASSERT_TRUE(host.link->send(
        FrameSlots{7, 1, width, height, 0, 0, 0,
                   {{0, width * 4, 0, 0}, {slot_bytes, width * 4, 0, 0},
                    {2 * slot_bytes, width * 4, 0, 0}}},
        descriptors));
    ASSERT_TRUE(host.link->send(RenderFrame{7, 7, 1, 1, 1, 2, 1.0 / 60, 60}));
    auto done = host.heard.next<FrameDone>();
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(*done, (FrameDone{7, 7, 1, 1, 0, 1, false}));
    EXPECT_EQ(slots->data()[slot_bytes], 7);
    EXPECT_EQ(slots->data()[2 * slot_bytes - 1], 7);
    EXPECT_EQ(slots->data()[slot_bytes - 1], 0) << "slot 0 untouched";

    // A flood arrives whole and in order.
    ASSERT_TRUE(host.link->send(PressButton{7, "flood"}));
    for (uint64_t i = 1; i <= 1000; ++i) {
        auto beat = host.heard.next<Heartbeat>();
        ASSERT_TRUE(beat.has_value());
        ASSERT_EQ(beat->sequence, i);
    }

    ASSERT_TRUE(host.link->send(Stop{}));
    EXPECT_EQ(host.exit_status(), 0);
    auto end = host.heard.end();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->message, "the other side closed the connection");
}

// A host that never answers is cut off by the watchdog; one that answers in time is not.
TEST(PluginConnection, TheOpeningExchangeHasATimeLimit) {
    {
        TestHost mute({"--mute"});
        HandshakeWatchdog watchdog(*mute.link, 500ms);
        ASSERT_TRUE(mute.link->send(Hello{}));
        auto end = mute.heard.end();
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(*end, (LinkError{LinkErrorKind::TimedOut, "the plugin host didn't answer"}));
        EXPECT_FALSE(mute.link->send(Stop{}));
    }
    TestHost host;
    {
        HandshakeWatchdog watchdog(*host.link, 500ms);
        ASSERT_NO_FATAL_FAILURE(host.open());
        watchdog.done();
    }
    EXPECT_FALSE(host.link->ended());
    ASSERT_TRUE(host.link->send(LoadPlugin{"p", "", ""}));
    EXPECT_TRUE(host.heard.next<PluginInfo>().has_value());
}

// The close marker ends the writer after what was queued before it; later sends are dropped.
// A ring whose memory can't be handed over is not announced at all.
TEST(PluginConnection, TheWriterEndsAtTheCloseMarkerAndNothingIsSentHalfWay) {
    TestHost host;
    ASSERT_NO_FATAL_FAILURE(host.open());
    ASSERT_TRUE(host.link->send(LoadPlugin{"before", "", ""}));
    ASSERT_TRUE(host.link->send_close());
    auto info = host.heard.next<PluginInfo>();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->plugin_id, "before");
    host.link->close();
    const uint64_t dropped = host.link->dropped();
    EXPECT_FALSE(host.link->send(LoadPlugin{"after", "", ""}));
    EXPECT_EQ(host.link->dropped(), dropped + 1);

    TestHost second;
    ASSERT_NO_FATAL_FAILURE(second.open());
    ring::RingReader unmade;  // no memory behind it
    unmade.channels = 2;
    unmade.capacity = 4096;
    EXPECT_FALSE(announce_output_ring(*second.link, 1, unmade));
    EXPECT_EQ(second.link->dropped(), 1u);
    ASSERT_TRUE(second.link->send(Stop{}));
    EXPECT_EQ(second.exit_status(), 0);
    // Everything the host said up to its end: no word of a ring without memory.
    EXPECT_FALSE(second.heard.next<InstanceError>().has_value());
}

TEST(PluginConnection, AHostRefusesAProtocolItDoesntSpeak) {
    TestHost host;
    ASSERT_TRUE(host.link->send(Hello{3, 1, 5, 1, 1, {}, ""}));
    auto hello = host.heard.next<HostHello>();
    ASSERT_TRUE(hello.has_value());
    EXPECT_EQ(hello->refusal, "protocol 3 asked, this host speaks 2");
    ASSERT_TRUE(host.link->send(Hello{2, 2, 0, 1, 1, {}, ""}));
    hello = host.heard.next<HostHello>();
    ASSERT_TRUE(hello.has_value());
    EXPECT_EQ(hello->refusal, "plugin ABI 2 asked, this host runs 1");
}

// A host that stops reading: the studio's sends never wait, and the host is cut off after the
// stall limit (5 s), the studio going on.
TEST(PluginConnection, AStalledHostIsCutOffAndTheStudioGoesOn) {
    TestHost host;
    ASSERT_NO_FATAL_FAILURE(host.open());
    ASSERT_TRUE(host.link->send(PressButton{1, "stall"}));
    const std::string values(64 * 1024, 'x');
    for (int i = 0; i < 600; ++i) {
        (void)host.link->send(UpdateInstance{1, values});
    }
    EXPECT_GT(host.link->dropped(), 0u);
    auto end = host.heard.end();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, (LinkError{LinkErrorKind::TimedOut, "the plugin host stopped reading"}));
    EXPECT_FALSE(host.link->send(Stop{}));
}

TEST(PluginConnection, AHostThatSendsWhatCantBeReadEndsItsConnection) {
    struct Case {
        const char* key;
        LinkErrorKind kind;
        std::string text;  // empty: a process id follows
    };
    const Case cases[] = {
        {"garbage", LinkErrorKind::InvalidData, "a 2147483647-byte message is larger than allowed"},
        {"unknown", LinkErrorKind::InvalidData, "unknown message type 20"},
        {"foreign", LinkErrorKind::PermissionDenied, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TestHost host;
        ASSERT_NO_FATAL_FAILURE(host.open());
        ASSERT_TRUE(host.link->send(PressButton{1, c.key}));
        auto end = host.heard.end();
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->kind, c.kind) << end->message;
        if (c.text.empty()) {
            EXPECT_TRUE(end->message.starts_with("a process that isn't the plugin host (pid "))
                << end->message;
            EXPECT_TRUE(end->message.ends_with(") connected")) << end->message;
            EXPECT_EQ(end->message.find(std::to_string(host.process.pid)), std::string::npos)
                << "the pid named is the foreign one";
        } else {
            EXPECT_EQ(end->message, c.text);
        }
        EXPECT_FALSE(host.link->send(Stop{}));
    }
}

// Memory a host sends the studio is never mapped: its descriptors are closed on arrival.
TEST(PluginConnection, DescriptorsFromAHostAreClosedOnArrival) {
    TestHost host;
    ASSERT_NO_FATAL_FAILURE(host.open());
    const size_t before = open_descriptors();
    ASSERT_TRUE(host.link->send(PressButton{1, "descriptor"}));
    ASSERT_TRUE(host.heard.log_line("here is memory").has_value());
    EXPECT_EQ(host.heard.descriptors(), 0u);
    EXPECT_EQ(open_descriptors(), before);
}

// The host checks a ring against what announced it, and refuses one that disagrees.
TEST(PluginConnection, AHostRefusesARingThatDisagreesWithItsAnnouncement) {
    TestHost host;
    ASSERT_NO_FATAL_FAILURE(host.open());
    auto own = ring::create_reader_ring(2, 4096);
    ASSERT_TRUE(own.has_value());
    const int descriptors[] = {own->memory.fd()};
    struct Case {
        AudioRing announced;
        std::string error;
    };
    const Case cases[] = {
        {{1, 4, 48000, 4096, 480, 32896, 0}, "audio ring: too small"},
        {{2, 1, 48000, 4096, 480, 32896, 0}, "audio ring: its header doesn't match"},
        {{3, 2, 48000, 2048, 480, 32896, 0}, "audio ring: its header doesn't match"},
        {{4, 2, 44100, 4096, 480, 32896, 0}, "audio ring: its header doesn't match"},
        {{5, 2, 48000, 4096, 480, 100, 0}, "audio ring: too small"},
        {{6, 2, 48000, 8192, 480, 65664, 0},
         "the shared memory holds 32896 bytes, fewer than the 65664 it should"},
        {{7, 2, 48000, 4096, 480, 32896, 1}, "handle 1 came with no shared memory"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(host.link->send(c.announced, descriptors));
        auto refused = host.heard.next<InstanceError>();
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->instance, c.announced.instance);
        EXPECT_EQ(refused->reason, c.error) << c.announced.instance;
    }
    EXPECT_EQ(ring::read_ring_header(own->memory.bytes()).frames_written, 0u) << "no host wrote it";
}

// A host that lies in its ring's counters costs frames, never memory or a crash.
TEST(PluginConnection, AHostLyingInItsRingsCountersCostsOnlyFrames) {
    TestHost host;
    ASSERT_NO_FATAL_FAILURE(host.open());
    auto own = ring::create_reader_ring(2, 4096);
    ASSERT_TRUE(own.has_value());
    ASSERT_TRUE(announce_output_ring(*host.link, 1, *own));
    ASSERT_TRUE(host.heard.log_line("wrote 480 frames").has_value());
    std::vector<float> sound;
    ASSERT_EQ(ring::read_ring_available(*own, sound), 480u);

    ASSERT_TRUE(host.link->send(PressButton{1, "lie-high"}));
    ASSERT_TRUE(host.heard.log_line("lied").has_value());
    sound.clear();
    EXPECT_EQ(ring::read_ring_available(*own, sound), 4096u);
    EXPECT_EQ(sound.size(), 2u * 4096);
    EXPECT_EQ(own->overruns, 1u);

    ASSERT_TRUE(host.link->send(PressButton{1, "lie-back"}));
    ASSERT_TRUE(host.heard.log_line("lied").has_value());
    sound.clear();
    EXPECT_EQ(ring::read_ring_available(*own, sound), 0u);
    EXPECT_EQ(own->resets, 1u);
    EXPECT_EQ(own->position, 5u);
}

TEST(PluginHostStart, TheHostFindsItsEndOfTheConnectionOnItsCommandLine) {
    SocketPair pair;
    const std::string fd_word = "fd:" + std::to_string(pair.b.get());
    const std::string_view good[] = {"--plugin", "x", "--connect", fd_word};
    auto found = host_socket_from_arguments(good);
    ASSERT_TRUE(found.has_value()) << found.error().message;
    EXPECT_EQ(found->get(), pair.b.get());
    (void)found->release();
    struct Case {
        std::vector<std::string_view> words;
        std::string error;
    };
    const Case cases[] = {
        {{"--plugin", "x"}, "--connect is missing"},
        {{"--connect", "fd:999"}, "--connect fd:999 names no open descriptor"},
        {{"--connect", "\\\\.\\pipe\\x"}, "--connect \\\\.\\pipe\\x names no open descriptor"},
        {{"--connect", "fd:3x"}, "--connect fd:3x names no open descriptor"},
    };
    for (const Case& c : cases) {
        auto refused = host_socket_from_arguments(c.words);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().message, c.error);
    }
}

}  // namespace
}  // namespace tandra::plugin::link
