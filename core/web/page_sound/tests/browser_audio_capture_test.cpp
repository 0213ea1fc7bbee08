// Pages of shared browser processes joining and leaving their process's one sound capture: who
// gets the sound and who silence, the registry's order after a removal, the worker started for
// the first page and ended by the time the last one's leave returns, and captures that can't
// start. The system's capture is a stand-in the test feeds packets.

#include <gtest/gtest.h>

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <thread>

#include "base/thread.h"
#include "web/page_sound/browser_audio_capture.h"

namespace tandra::web {
namespace {

using namespace std::chrono_literals;

// What the test hands the stand-in captures and sees of them.
struct Feed {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<BrowserSoundPacket> packets;
    std::vector<int32_t> opened;
    std::string thread_name;
    std::atomic<int> running{0};

    void push(std::vector<float> samples, bool silent = false) {
        {
            std::lock_guard guard(lock);
            packets.push_back({std::move(samples), silent});
        }
        arrived.notify_all();
    }
};

class StandInCapture final : public BrowserSoundCapture {
  public:
    explicit StandInCapture(Feed& feed) : feed_(feed) { ++feed_.running; }
    ~StandInCapture() override { --feed_.running; }
    std::vector<BrowserSoundPacket> wait_packets(std::chrono::milliseconds limit) override {
        std::unique_lock guard(feed_.lock);
        if (feed_.thread_name.empty()) {
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            feed_.thread_name = name;
        }
        feed_.arrived.wait_for(guard, limit, [&] { return !feed_.packets.empty(); });
        std::vector<BrowserSoundPacket> out(feed_.packets.begin(), feed_.packets.end());
        feed_.packets.clear();
        return out;
    }

  private:
    Feed& feed_;
};

BrowserSoundCapturer capturer_of(Feed& feed) {
    return [&feed](int32_t process_id)
               -> std::expected<std::unique_ptr<BrowserSoundCapture>, std::string> {
        {
            std::lock_guard guard(feed.lock);
            feed.opened.push_back(process_id);
        }
        return std::make_unique<StandInCapture>(feed);
    };
}

std::shared_ptr<std::atomic<bool>> flag(bool playing) {
    return std::make_shared<std::atomic<bool>>(playing);
}

// Reads a ticket's ring until it holds `count` samples; a bound only a hang reaches.
std::vector<float> read_samples(AudioCaptureTicket& ticket, size_t count) {
    std::vector<float> got;
    for (int i = 0; i < 6000 && got.size() < count; ++i) {
        const std::vector<float> more = ticket.ring.take();
        got.insert(got.end(), more.begin(), more.end());
        if (got.size() < count) {
            std::this_thread::sleep_for(10ms);
        }
    }
    return got;
}

TEST(BrowserAudioCapture, TwoPagesShareOneCaptureAndTheLastToLeaveEndsIt) {
    Feed feed;
    BrowserAudioCaptures captures(capturer_of(feed));
    auto quiet = captures.join(4100, flag(false));
    auto loud = captures.join(4100, flag(true));
    ASSERT_TRUE(quiet && loud) << (quiet ? loud.error() : quiet.error());
    EXPECT_NE(quiet->key, 0u);
    EXPECT_NE(quiet->key, loud->key);
    EXPECT_EQ(quiet->sample_rate, 48000u);
    EXPECT_EQ(quiet->channels, 2u);
    EXPECT_EQ(feed.opened, std::vector<int32_t>{4100}) << "one capture for the process";
    EXPECT_EQ(feed.running.load(), 1);

    feed.push({0.5f, -0.5f, 0.25f, -0.25f});
    EXPECT_EQ(read_samples(*loud, 4), (std::vector<float>{0.5f, -0.5f, 0.25f, -0.25f}))
        << "the playing page owns the sound";
    EXPECT_EQ(read_samples(*quiet, 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(captures.look(4100)->owner, loud->key);
    {
        std::lock_guard guard(feed.lock);
        EXPECT_EQ(feed.thread_name, os_thread_name("tandra-web-audio"));
    }

    // The owner leaves: no owner until the next packet, which goes to the page left.
    captures.leave(*loud);
    const auto after = captures.look(4100);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->owner, std::nullopt);
    EXPECT_EQ(after->keys, std::vector<uint64_t>{quiet->key});
    captures.leave(*loud);  // again: nothing changes
    EXPECT_EQ(captures.look(4100)->keys, std::vector<uint64_t>{quiet->key});
    feed.push({0.75f, 0.75f});
    EXPECT_EQ(read_samples(*quiet, 2), (std::vector<float>{0.75f, 0.75f}));

    captures.leave(*quiet);
    EXPECT_TRUE(captures.process_ids().empty());
    EXPECT_EQ(feed.running.load(), 0) << "the worker ended before the leave returned";
    // A ticket's ring outlives the capture as long as the page holds it.
    feed.push({1, 1});
    EXPECT_TRUE(quiet->ring.take().empty());
    EXPECT_TRUE(quiet->ring.valid());

    // The next page of that process starts a new capture.
    auto again = captures.join(4100, flag(false));
    ASSERT_TRUE(again);
    EXPECT_GT(again->key, quiet->key);
    EXPECT_EQ(feed.opened, (std::vector<int32_t>{4100, 4100}));
    captures.leave(*again);
}

TEST(BrowserAudioCapture, TheLastEntryTakesTheRemovedOnesPlace) {
    Feed feed;
    BrowserAudioCaptures captures(capturer_of(feed));
    std::vector<AudioCaptureTicket> tickets;
    for (int32_t process : {11, 22, 33}) {
        auto ticket = captures.join(process, flag(false));
        ASSERT_TRUE(ticket);
        tickets.push_back(std::move(*ticket));
    }
    captures.leave(tickets[0]);
    EXPECT_EQ(captures.process_ids(), (std::vector<int32_t>{33, 22}));
    EXPECT_EQ(feed.running.load(), 2);

    // A ticket of no subscription, or of a key 0, leaves the captures as they are.
    AudioCaptureTicket stranger;
    stranger.process_id = 22;
    captures.leave(stranger);
    stranger.key = tickets[2].key;
    captures.leave(stranger);
    EXPECT_EQ(captures.look(22)->keys, std::vector<uint64_t>{tickets[1].key});
    EXPECT_EQ(captures.process_ids(), (std::vector<int32_t>{33, 22}));
}

TEST(BrowserAudioCapture, ACaptureThatCantStartAddsNothing) {
    BrowserAudioCaptures refusing([](int32_t)
                                      -> std::expected<std::unique_ptr<BrowserSoundCapture>,
                                                       std::string> {
        return std::unexpected(std::string("the browser process has no sound stream"));
    });
    EXPECT_EQ(refusing.join(7, flag(true)).error(), "the browser process has no sound stream");
    EXPECT_TRUE(refusing.process_ids().empty());

    BrowserAudioCaptures silent([](int32_t)
                                    -> std::expected<std::unique_ptr<BrowserSoundCapture>,
                                                     std::string> {
        throw std::runtime_error("the capture failed before it said anything");
    });
    EXPECT_EQ(silent.join(7, flag(true)).error(), capture_thread_silent_text);
    EXPECT_TRUE(silent.process_ids().empty());

    BrowserAudioCaptures without({});
    EXPECT_EQ(without.join(7, flag(true)).error(), page_sound_unavailable_text);
}

// A packet handed out by the owner rules, each row from a fresh capture of three pages.
TEST(BrowserAudioCapture, EachPacketGoesToTheOwnerAndSilenceToTheOthers) {
    struct Case {
        const char* what;
        std::vector<bool> playing;
        std::optional<uint64_t> owner;  // before the packet
        bool silent;
        uint64_t chosen;  // the owner after it
        std::vector<bool> heard;
    };
    const Case cases[] = {
        {"a playing owner is kept", {true, true, false}, 2, false, 2, {false, true, false}},
        {"an owner that stopped gives way to the first playing", {false, false, true}, 1, false, 3,
         {false, false, true}},
        {"with none playing the owner stays", {false, false, false}, 2, false, 2,
         {false, true, false}},
        {"with none playing and no owner, the first", {false, false, false}, std::nullopt, false,
         1, {true, false, false}},
        {"an owner no longer listed gives way", {false, false, false}, 9, false, 1,
         {true, false, false}},
        {"a silent packet gives zeros to all", {true, false, false}, 1, true, 1,
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SharedAudioCapture capture;
        std::vector<PageSoundReader> readers;
        for (uint64_t key = 1; key <= 3; ++key) {
            PageSoundRing ring = make_page_sound_ring(8);
            capture.subscribers.push_back({flag(c.playing[key - 1]), std::move(ring.writer), key});
            readers.push_back(std::move(ring.reader));
        }
        capture.owner = c.owner;
        deliver_browser_sound(capture, {{0.5f, 0.5f}, c.silent});
        EXPECT_EQ(capture.owner, c.chosen) << c.what;
        for (size_t i = 0; i < 3; ++i) {
            const std::vector<float> expected =
                c.heard[i] ? std::vector<float>{0.5f, 0.5f} : std::vector<float>{0, 0};
            EXPECT_EQ(readers[i].take(), expected) << c.what << ", page " << i + 1;
        }
    }

    // Each ring takes what its room allows; no subscribers: no owner.
    SharedAudioCapture capture;
    PageSoundRing small = make_page_sound_ring(3);
    capture.subscribers.push_back({flag(true), std::move(small.writer), 1});
    deliver_browser_sound(capture, {{1, 2, 3, 4}, false});
    EXPECT_EQ(small.reader.take(), (std::vector<float>{1, 2, 3}));
    capture.subscribers.clear();
    deliver_browser_sound(capture, {{1, 2}, false});
    EXPECT_EQ(capture.owner, std::nullopt);
}

}  // namespace
}  // namespace tandra::web
