// Ending a stream through the live control: the group's encode ends with its stream still on it,
// so the pictures its encoder still held reach the server before the stream ends; and what the
// stream loses on the way to the server, through a server that goes away or a link slower than
// the stream, and the frames its canvas didn't draw, are told while live and counted to the end.
// A stream or a recording whose first picture goes out long after its start says when it really
// began, in its status and its end's answer alike, and a stream counts its time live from then.
// Pushed to nginx with its RTMP module started by the test, the software encoder program encoding;
// nginx's recording reads back with ffprobe.

#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "held_encoder.h"
#include "json/write.h"
#include "live/handle_output.h"
#include "live/live_control.h"
#include "output/output_replies.h"
#include "test_peers.h"
#include "testing/throttled_relay.h"

namespace tandra::live {
namespace {

using namespace std::chrono_literals;
using held::counter;
using held::fps;
using held::height;
using held::OneStream;
using held::picture;
using held::small_ask;
using held::start_destination;
using held::width;
namespace peers = output::stream::test;

size_t states_left(LiveControl& live) {
    return live.more.strict()->size();
}

TEST(LiveStop, AStreamThatEndsGetsEveryPictureItsEncoderStillHeld) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());

    const EncodeAsk ask = small_ask();
    LiveControl live;
    OneStream started;
    ASSERT_NO_FATAL_FAILURE(start_destination(
        live, ask, "rtmp://127.0.0.1:" + std::to_string(nginx.port) + "/live/drained", started));

    // The program's pictures in real time until the stream is live, and two seconds more.
    const auto start = std::chrono::steady_clock::now();
    uint64_t index = 0;
    const auto offer_next = [&] {
        std::this_thread::sleep_until(start +
                                      std::chrono::nanoseconds(1'000'000'000 * index / fps));
        offer_linked_picture(*started.encode, index, picture(index), false);
        ++index;
    };
    const auto bound = start + peers::long_bound;
    while (std::chrono::steady_clock::now() < bound) {
        std::optional<StreamFigures> now = linked_stream_figures(*started.encode, started.output);
        if (now && now->state == "live") {
            break;
        }
        offer_next();
    }
    ASSERT_EQ(linked_stream_figures(*started.encode, started.output)->state, "live");
    for (int i = 0; i < 2 * static_cast<int>(fps); ++i) {
        offer_next();
    }

    const json::Value stopped = live_stop(live, false);
    const json::Value* canvases = stopped.find("canvases");
    ASSERT_NE(canvases, nullptr) << json::to_compact_text(stopped);
    ASSERT_EQ(canvases->if_array()->size(), 1u);
    const json::Value& ended = (*canvases->if_array())[0];
    const std::string shown = json::to_compact_text(ended);
    EXPECT_EQ(*ended.find("state")->if_string(), "stopped") << shown;
    // Every picture the encoder made went out, but those made while the stream connected.
    const uint64_t encoded = counter(ended, "encoder_frames") + counter(ended, "encoder_repeated");
    EXPECT_GT(counter(ended, "video_frames"), 2 * fps) << shown;
    EXPECT_EQ(counter(ended, "video_frames") + counter(ended, "start_dropped"), encoded) << shown;
    EXPECT_EQ(counter(ended, "dropped"), 0u) << shown;

    nginx.process.stop(SIGQUIT);
    const peers::ProbeCounts counts = peers::probe_file(nginx.recording("drained"));
    EXPECT_EQ(counts.video_codec, "h264");
    EXPECT_EQ(static_cast<uint64_t>(counts.video_frames), counter(ended, "video_frames")) << shown;
    ::unsetenv("TANDRA_X264");
}

// One of two streams of an encode ends while the other goes on: it gets every picture handed to
// the encoder before its end, though the encoder still held the last ones.
TEST(LiveStop, AStreamEndedWhileItsGroupGoesOnGetsThePicturesHandedToTheEncoderBefore) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const EncodeAsk ask = small_ask();
    auto encode = start_linked_encode(ask, {}, nullptr);
    ASSERT_TRUE(encode) << encode.error().message;
    LiveControl live;
    auto group = std::make_shared<SendGroup>();
    group->ask = ask;
    group->encode = *encode;
    std::vector<uint64_t> outputs;
    for (const std::string key : {"first", "second"}) {
        StreamAsk stream;
        stream.address = "rtmp://127.0.0.1:" + std::to_string(nginx.port) + "/live/" + key;
        auto output = add_linked_stream(**encode, stream);
        ASSERT_TRUE(output) << output.error().message;
        outputs.push_back(*output);
        LiveDestination destination;
        destination.record.id = key;
        destination.record.name = key;
        destination.record.protocol = "rtmp";
        destination.output = *output;
        destination.group = group;
        ++group->destinations;
        live.more.strict()->push_back(destination);
    }

    // Pictures in real time from a thread of their own until the test has its answers.
    std::atomic<bool> done{false};
    std::atomic<uint64_t> offered{0};
    std::thread feeder([&] {
        const auto start = std::chrono::steady_clock::now();
        for (uint64_t index = 0; !done.load(); ++index) {
            std::this_thread::sleep_until(start +
                                          std::chrono::nanoseconds(1'000'000'000 * index / fps));
            offer_linked_picture(**encode, index, picture(index), false);
            offered.store(index + 1);
        }
    });
    const auto live_now = [&](uint64_t output) {
        std::optional<StreamFigures> now = linked_stream_figures(**encode, output);
        return now && now->state == "live";
    };
    const auto bound = std::chrono::steady_clock::now() + peers::long_bound;
    while (!(live_now(outputs[0]) && live_now(outputs[1])) &&
           std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(live_now(outputs[0]) && live_now(outputs[1]));
    const uint64_t until = offered.load() + 2 * fps;
    while (offered.load() < until) {
        std::this_thread::sleep_for(10ms);
    }
    const EncodeFigures before = linked_figures(**encode);
    const json::Value ended = live_stop_destination(live, "first");
    done.store(true);
    feeder.join();
    const std::string shown = json::to_compact_text(ended);
    EXPECT_EQ(*ended.find("state")->if_string(), "stopped") << shown;
    EXPECT_GE(counter(ended, "video_frames") + counter(ended, "start_dropped"),
              before.frames + before.repeated)
        << shown;
    EXPECT_EQ(counter(ended, "dropped"), 0u) << shown;
    EXPECT_EQ(states_left(live), 1u);
    (void)live_stop(live, false);

    nginx.process.stop(SIGQUIT);
    const peers::ProbeCounts counts = peers::probe_file(nginx.recording("first"));
    EXPECT_EQ(static_cast<uint64_t>(counts.video_frames), counter(ended, "video_frames")) << shown;
    ::unsetenv("TANDRA_X264");
}

const std::string* text_of(const json::Value& status, const char* key) {
    const json::Value* value = status.find(key);
    return value != nullptr ? value->if_string() : nullptr;
}

// The program's pictures in real time, from a thread of its own, for as long as it lives: every
// `step`th frame of the canvas (a canvas that draws only one in `step`).
class PictureFeeder {
  public:
    explicit PictureFeeder(LinkedEncode& encode, uint64_t step = 1)
        : thread_([this, &encode, step] {
              const auto start = std::chrono::steady_clock::now();
              for (uint64_t index = 0; !done_.load(); index += step) {
                  std::this_thread::sleep_until(
                      start + std::chrono::nanoseconds(1'000'000'000 * index / fps));
                  offer_linked_picture(encode, index, picture(index), false);
              }
          }) {}
    ~PictureFeeder() { stop(); }
    PictureFeeder(const PictureFeeder&) = delete;
    PictureFeeder& operator=(const PictureFeeder&) = delete;
    void stop() {
        done_.store(true);
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The live status read once a second, as the window reads it, until `met` (or a bound only a
// hang reaches); each status read is handed to `seen` too.
json::Value status_until(LiveControl& live, const std::function<bool(const json::Value&)>& met,
                         const std::function<void(const json::Value&)>& seen = {}) {
    const auto bound = std::chrono::steady_clock::now() + peers::long_bound;
    json::Value status = live_status(live);
    while (!met(status) && std::chrono::steady_clock::now() < bound) {
        if (seen) {
            seen(status);
        }
        std::this_thread::sleep_for(1000ms);
        status = live_status(live);
    }
    if (seen) {
        seen(status);
    }
    return status;
}

bool live_with_frames(const json::Value& status) {
    const std::string* state = text_of(status, "state");
    return state != nullptr && *state == "live" && counter(status, "video_frames") > fps;
}

bool told_network_loss(const json::Value& status) {
    const std::string* note = text_of(status, "lost_note");
    return note != nullptr && note->ends_with("% of frames dropped on the way to the server");
}

// The one canvas entry of a stop's answer.
json::Value ended_entry(const json::Value& stopped) {
    const json::Value* canvases = stopped.find("canvases");
    const json::Array* list = canvases != nullptr ? canvases->if_array() : nullptr;
    return list != nullptr && list->size() == 1 ? (*list)[0] : json::Value(nullptr);
}

// The server goes away while the stream is live: every frame from then on is dropped on the way
// to it. The status says so with the destination's note once it has lasted three checks and counts
// those frames; the stop's answer counts every one of them, up to the end.
TEST(LiveStop, FramesDroppedOnTheWayToTheServerAreToldAndCountedToTheEnd) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const EncodeAsk ask = small_ask();
    LiveControl live;
    OneStream started;
    ASSERT_NO_FATAL_FAILURE(start_destination(
        live, ask, "rtmp://127.0.0.1:" + std::to_string(nginx.port) + "/live/gone", started));

    PictureFeeder feeder(*started.encode);
    const json::Value on_air = status_until(live, live_with_frames);
    ASSERT_EQ(*text_of(on_air, "state"), "live") << json::to_compact_text(on_air);
    EXPECT_EQ(counter(on_air, "lost_frames"), counter(on_air, "encoder_lost"));

    (void)nginx.process.stop(SIGKILL);
    const json::Value told = status_until(
        live, [](const json::Value& status) { return text_of(status, "lost_note") != nullptr; });
    const std::string shown = json::to_compact_text(told);
    ASSERT_NE(text_of(told, "lost_note"), nullptr) << shown;
    const std::string& note = *text_of(told, "lost_note");
    EXPECT_TRUE(note.starts_with("Nginx: ")) << shown;
    EXPECT_TRUE(note.ends_with("% of frames dropped on the way to the server")) << shown;
    EXPECT_GT(counter(told, "frames_dropped"), 0u) << shown;
    EXPECT_EQ(counter(told, "lost_frames"),
              counter(told, "frames_dropped") + counter(told, "encoder_lost"))
        << shown;

    const json::Value stopped = live_stop(live, false);
    feeder.stop();
    const json::Value ended = ended_entry(stopped);
    ASSERT_TRUE(ended.if_object()) << json::to_compact_text(stopped);
    const std::string end_shown = json::to_compact_text(ended);
    EXPECT_GE(counter(ended, "lost_frames"), counter(told, "lost_frames")) << end_shown;
    EXPECT_EQ(counter(ended, "lost_frames"),
              counter(ended, "frames_dropped") + counter(ended, "encoder_lost"))
        << end_shown;
    ::unsetenv("TANDRA_X264");
}

// Every picture the encoder gave, made or repeated, reached the server, went before the stream's
// first key picture or was dropped on the way.
void expect_every_encoded_picture_counted(const json::Value& ended) {
    const uint64_t encoded = counter(ended, "encoder_frames") + counter(ended, "encoder_repeated");
    EXPECT_EQ(counter(ended, "video_frames") + counter(ended, "start_dropped") +
                  counter(ended, "frames_dropped"),
              encoded)
        << json::to_compact_text(ended);
}

// Waits for the relay to pass on what it still held, then ends nginx so that its recording is
// whole.
void end_once_relayed(tandra::testing::ThrottledRelay& relay, peers::NginxRtmp& nginx) {
    const auto bound = std::chrono::steady_clock::now() + peers::long_bound;
    while (relay.relaying() && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(relay.relaying());
    nginx.process.stop(SIGQUIT);
}

// A link slower than the stream all along: a relay of the test's own at 40 % of the video's rate
// between the stream and nginx. The link, not the machine, decides what is lost: the status tells
// it with the destination's note while live and counts more as the run goes on, and the stop's
// answer counts exactly the frames that never reached the server.
TEST(LiveStop, FramesASlowLinkDropsAreToldWhileLiveAndCountedAsTheServerMissesThem) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    // A key picture every two seconds, as every destination streams: the runs of pictures the
    // push drops come seconds apart.
    EncodeAsk ask = small_ask();
    ask.keyint_seconds = 2;
    tandra::testing::ThrottledRelay relay(nginx.port, uint64_t{ask.kbps} * 1000 * 4 / 10);
    ASSERT_NE(relay.port(), 0);
    LiveControl live;
    OneStream started;
    ASSERT_NO_FATAL_FAILURE(start_destination(
        live, ask, "rtmp://127.0.0.1:" + std::to_string(relay.port()) + "/live/slow", started));

    PictureFeeder feeder(*started.encode);
    // Every status of the run counts what was dropped so far: never fewer than before.
    uint64_t most_dropped = 0;
    bool counts_fell = false;
    const auto watch = [&](const json::Value& status) {
        const uint64_t dropped = counter(status, "frames_dropped");
        if (dropped != UINT64_MAX) {
            counts_fell = counts_fell || dropped < most_dropped;
            most_dropped = std::max(most_dropped, dropped);
        }
    };
    const json::Value on_air = status_until(live, live_with_frames, watch);
    ASSERT_EQ(*text_of(on_air, "state"), "live") << json::to_compact_text(on_air);
    const json::Value told = status_until(live, told_network_loss, watch);
    const std::string shown = json::to_compact_text(told);
    ASSERT_TRUE(told_network_loss(told)) << shown;
    EXPECT_TRUE(text_of(told, "lost_note")->starts_with("Nginx: ")) << shown;
    EXPECT_EQ(*text_of(told, "state"), "live") << shown;
    EXPECT_GT(counter(told, "frames_dropped"), 0u) << shown;
    EXPECT_EQ(counter(told, "lost_frames"),
              counter(told, "frames_dropped") + counter(told, "encoder_lost"))
        << shown;
    // The note stays while the link stays slow, and the count goes on: the next run of pictures
    // dropped (they go a key picture's interval at a time, so two reads can see the same count).
    const uint64_t dropped_when_told = counter(told, "frames_dropped");
    const json::Value later = status_until(
        live,
        [&](const json::Value& status) {
            const uint64_t dropped = counter(status, "frames_dropped");
            return dropped != UINT64_MAX && dropped > dropped_when_told;
        },
        watch);
    const std::string later_shown = json::to_compact_text(later);
    EXPECT_TRUE(told_network_loss(later)) << later_shown;
    EXPECT_GT(counter(later, "frames_dropped"), counter(told, "frames_dropped")) << later_shown;
    EXPECT_FALSE(counts_fell);

    const json::Value stopped = live_stop(live, false);
    feeder.stop();
    const json::Value ended = ended_entry(stopped);
    ASSERT_TRUE(ended.if_object()) << json::to_compact_text(stopped);
    const std::string end_shown = json::to_compact_text(ended);
    EXPECT_EQ(*text_of(ended, "state"), "stopped") << end_shown;
    EXPECT_GE(counter(ended, "frames_dropped"), most_dropped) << end_shown;
    EXPECT_EQ(counter(ended, "lost_frames"),
              counter(ended, "frames_dropped") + counter(ended, "encoder_lost"))
        << end_shown;
    // Only pictures went, and each one counted as dropped is one the stream never sent.
    EXPECT_EQ(counter(ended, "dropped"), counter(ended, "frames_dropped")) << end_shown;
    expect_every_encoded_picture_counted(ended);

    // What the relay still held reaches nginx before it records the end.
    end_once_relayed(relay, nginx);
    const peers::ProbeCounts counts = peers::probe_file(nginx.recording("slow"));
    ASSERT_GT(counts.video_frames, 0);
    const uint64_t at_server = static_cast<uint64_t>(counts.video_frames);
    EXPECT_EQ(at_server, counter(ended, "video_frames")) << end_shown;
    const uint64_t encoded = counter(ended, "encoder_frames") + counter(ended, "encoder_repeated");
    EXPECT_EQ(counter(ended, "frames_dropped"),
              encoded - counter(ended, "start_dropped") - at_server)
        << at_server << " frames at the server; " << end_shown;
    ::unsetenv("TANDRA_X264");
}

// A canvas that draws one frame in ten: the encoder holds the last picture in the others' place,
// so the stream loses none of its time, but the status counts those frames as not drawn, says
// the rate the canvas reached in the destination's note while live, and the stop's answer
// counts every one.
TEST(LiveStop, FramesTheCanvasDidNotDrawAreToldWhileLiveAndCounted) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    LiveControl live;
    OneStream started;
    ASSERT_NO_FATAL_FAILURE(start_destination(
        live, small_ask(), "rtmp://127.0.0.1:" + std::to_string(nginx.port) + "/live/undrawn",
        started));

    PictureFeeder feeder(*started.encode, 10);
    const json::Value told = status_until(live, [](const json::Value& status) {
        const std::string* note = text_of(status, "lost_note");
        return note != nullptr && note->find("canvas") != std::string::npos;
    });
    const std::string shown = json::to_compact_text(told);
    ASSERT_NE(text_of(told, "lost_note"), nullptr) << shown;
    EXPECT_EQ(*text_of(told, "lost_note"), "Nginx: the canvas drew only 3 of 30 fps") << shown;
    EXPECT_GT(counter(told, "not_drawn_held"), 0u) << shown;
    EXPECT_EQ(counter(told, "lost_frames"), 0u) << shown;

    const json::Value stopped = live_stop(live, false);
    feeder.stop();
    const json::Value ended = ended_entry(stopped);
    ASSERT_TRUE(ended.if_object()) << json::to_compact_text(stopped);
    const std::string end_shown = json::to_compact_text(ended);
    // Every frame held in place of one the canvas didn't draw is counted; none was lost.
    EXPECT_EQ(counter(ended, "not_drawn_held"), counter(ended, "encoder_repeated")) << end_shown;
    EXPECT_GE(counter(ended, "not_drawn_held"), counter(told, "not_drawn_held")) << end_shown;
    EXPECT_EQ(counter(ended, "lost_frames"), 0u) << end_shown;
    ::unsetenv("TANDRA_X264");
}

// The link stops taking anything just before the stop, so that nothing that waits can go out:
// the stop waits only so long for the stream, and its answer counts the whole run all the same,
// every frame written then reaching the server once the link takes again.
TEST(LiveStop, AStopWhileTheLinkTakesNothingCountsTheWholeRunInItsAnswer) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const EncodeAsk ask = small_ask();
    tandra::testing::ThrottledRelay relay(nginx.port, uint64_t{ask.kbps} * 1000 * 4 / 10);
    ASSERT_NE(relay.port(), 0);
    LiveControl live;
    OneStream started;
    ASSERT_NO_FATAL_FAILURE(start_destination(
        live, ask, "rtmp://127.0.0.1:" + std::to_string(relay.port()) + "/live/held", started));

    PictureFeeder feeder(*started.encode);
    const json::Value on_air = status_until(live, live_with_frames);
    ASSERT_EQ(*text_of(on_air, "state"), "live") << json::to_compact_text(on_air);
    relay.hold(true);
    const json::Value stopped = live_stop(live, false);
    feeder.stop();
    relay.hold(false);
    const json::Value ended = ended_entry(stopped);
    ASSERT_TRUE(ended.if_object()) << json::to_compact_text(stopped);
    const std::string end_shown = json::to_compact_text(ended);
    EXPECT_EQ(*text_of(ended, "state"), "stopped") << end_shown;
    EXPECT_GT(counter(ended, "frames_dropped"), 0u) << end_shown;
    EXPECT_EQ(counter(ended, "lost_frames"),
              counter(ended, "frames_dropped") + counter(ended, "encoder_lost"))
        << end_shown;
    expect_every_encoded_picture_counted(ended);

    end_once_relayed(relay, nginx);
    const peers::ProbeCounts counts = peers::probe_file(nginx.recording("held"));
    EXPECT_EQ(static_cast<uint64_t>(counts.video_frames), counter(ended, "video_frames"))
        << end_shown;
    ::unsetenv("TANDRA_X264");
}

// How long the tests below hold a start: longer than any start takes on a loaded machine.
constexpr auto start_held = 6s;
// The longest a picture waits in the encoder's queue and the encoder program before it comes out.
constexpr auto picture_waited = 500ms;

uint64_t wall_ms_now() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

uint64_t ms_since(std::chrono::steady_clock::time_point since) {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - since)
                                     .count());
}

// The link takes nothing for seconds after the start: the stream connects only once the test lets
// it. Until then it hasn't begun; once its first picture went out its status says when, how long
// after its start was asked for, and counts its seconds live from then; the stop's answer too.
TEST(LiveStop, AStreamHeldAtItsStartSaysWhenItReallyBeganAndCountsItsTimeFromThen) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const EncodeAsk ask = small_ask();
    tandra::testing::ThrottledRelay relay(nginx.port, uint64_t{ask.kbps} * 1000 * 20);
    ASSERT_NE(relay.port(), 0);
    relay.hold(true);
    LiveControl live;
    OneStream started;
    ASSERT_NO_FATAL_FAILURE(start_destination(
        live, ask, "rtmp://127.0.0.1:" + std::to_string(relay.port()) + "/live/late", started));

    PictureFeeder feeder(*started.encode);
    std::this_thread::sleep_for(start_held);
    const json::Value waiting = live_status(live);
    const std::string waiting_shown = json::to_compact_text(waiting);
    EXPECT_NE(*text_of(waiting, "state"), "live") << waiting_shown;
    ASSERT_NE(waiting.find("first_picture_ms"), nullptr) << waiting_shown;
    EXPECT_TRUE(waiting.find("first_picture_ms")->is_null()) << waiting_shown;
    EXPECT_TRUE(waiting.find("first_picture_after_ms")->is_null()) << waiting_shown;
    EXPECT_EQ(counter(waiting, "seconds"), 0u) << waiting_shown;

    const uint64_t wall_released = wall_ms_now();
    const auto released = std::chrono::steady_clock::now();
    relay.hold(false);
    const json::Value on_air = status_until(live, live_with_frames);
    const uint64_t live_for = ms_since(released);
    const std::string shown = json::to_compact_text(on_air);
    ASSERT_EQ(*text_of(on_air, "state"), "live") << shown;
    const uint64_t after = counter(on_air, "first_picture_after_ms");
    const uint64_t at = counter(on_air, "first_picture_ms");
    ASSERT_NE(after, UINT64_MAX) << shown;
    // The first picture the link let through is told at its own time: it may have been made a
    // little before the link let go, while it waited in the encoder.
    const uint64_t made_before = std::chrono::milliseconds(picture_waited).count();
    EXPECT_GE(after + made_before,
              static_cast<uint64_t>(std::chrono::milliseconds(start_held).count()))
        << shown;
    EXPECT_GE(at + 1 + made_before, wall_released) << shown;
    EXPECT_LE(at, wall_ms_now()) << shown;
    EXPECT_LE(counter(on_air, "seconds"), (live_for + made_before) / 1000) << shown;

    const json::Value stopped = live_stop(live, false);
    feeder.stop();
    const json::Value ended = ended_entry(stopped);
    ASSERT_TRUE(ended.if_object()) << json::to_compact_text(stopped);
    const std::string end_shown = json::to_compact_text(ended);
    EXPECT_EQ(counter(ended, "first_picture_after_ms"), after) << end_shown;
    const uint64_t at_end = counter(ended, "first_picture_ms");
    EXPECT_LE(std::max(at, at_end) - std::min(at, at_end), 5u) << end_shown;
    nginx.process.stop(SIGQUIT);
    ::unsetenv("TANDRA_X264");
}

// The canvas hands a recording nothing for seconds after its start: its report says nothing of a
// first picture until one is written, then when it was and how long after the start was asked
// for, in its status and in its end's answer.
TEST(LiveStop, ARecordingWhosePicturesComeLateSaysWhenItReallyBegan) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    char folder[] = "/tmp/tandra-late-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::filesystem::path path = std::filesystem::path(folder) / "late.mkv";
    const auto asked = std::chrono::steady_clock::now();
    auto encode = start_linked_encode(small_ask(), path, nullptr);
    ASSERT_TRUE(encode) << encode.error().message;
    HandleOutput output(*encode, output::EncodeSettings{}, asked);
    std::this_thread::sleep_for(start_held);
    EXPECT_FALSE(output.status().first_picture_after_ms);

    const uint64_t wall_released = wall_ms_now();
    PictureFeeder feeder(**encode);
    const auto bound = std::chrono::steady_clock::now() + peers::long_bound;
    while (output.status().written_frames == 0 && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(10ms);
    }
    const output::OutputReport running = output.status();
    ASSERT_GT(running.written_frames, 0u);
    ASSERT_TRUE(running.first_picture_after_ms && running.first_picture_ms);
    EXPECT_GE(*running.first_picture_after_ms,
              static_cast<uint64_t>(std::chrono::milliseconds(start_held).count()));
    EXPECT_LE(*running.first_picture_after_ms, ms_since(asked));
    EXPECT_GE(*running.first_picture_ms + 1, wall_released);

    feeder.stop();
    const output::OutputReport finished = output.finish();
    EXPECT_EQ(finished.first_picture_after_ms, running.first_picture_after_ms);
    const Result<json::Value> answer = output::output_stats_to_json(finished);
    ASSERT_TRUE(answer);
    EXPECT_EQ(counter(*answer, "first_picture_after_ms"), *running.first_picture_after_ms)
        << json::to_compact_text(*answer);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ::unsetenv("TANDRA_X264");
}

}  // namespace
}  // namespace tandra::live
