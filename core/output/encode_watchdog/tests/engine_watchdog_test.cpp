// The watchdog on a real engine with a fake encode body: a hardware encoder that takes its
// pictures and never gives its packets back, on a manual clock, moved to an x264 body that adds
// the stream outputs sent to it again.

#include "output/encode_watchdog/engine_watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "output/engine/encode_engine.h"
#include "testing/poll_until.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

constexpr const char* reason =
    "its encoder (h264_vaapi) gave nothing back; it carries on with software encoding (x264)";

struct Seen {
    std::mutex mutex;
    std::vector<std::string> encoders;  // in the order the bodies started
    std::vector<uint64_t> added;        // ids the x264 body added
};

// `x264_opens` false: the x264 encode fails to open as a broken encoder program would.
EncodeBody fake_body(std::shared_ptr<Seen> seen, bool x264_opens = true) {
    return [seen, x264_opens](EncodeThreadArgs args) {
        const std::string name = args.settings.encoder.value_or("h264_vaapi");
        set_beat_encoder_name(*args.beat, name);
        {
            std::lock_guard lock(seen->mutex);
            seen->encoders.push_back(name);
        }
        if (name == "x264" && !x264_opens) {
            (void)args.open_reply.try_send(
                std::unexpected(OutputError(Other{"the x264 program exited at once"})));
            return;
        }
        if (name != "x264") {
            // The encoder never gives its packets back: the step is stamped before the open is
            // answered, so the test's clock moves only once the encode is in it.
            stamp_beat(*args.beat, 4);
            (void)args.open_reply.try_send(OpenReply{});
            while (args.pictures.recv()) {
            }
            return;
        }
        (void)args.open_reply.try_send(OpenReply{});
        stamp_beat(*args.beat, 0);
        while (auto command = args.commands.recv()) {
            auto* add = std::get_if<AddOutput>(&*command);
            if (!add) {
                continue;
            }
            const uint64_t id = add->keep_id.value_or(100);
            OutputEntry entry;
            entry.target = add->target;
            entry.status = std::make_shared<SinkStatusCell>();
            entry.stop = std::make_shared<std::atomic<bool>>(false);
            entry.owner = args.owner;
            args.outputs->strict()->insert_or_assign(id, std::move(entry));
            {
                std::lock_guard lock(seen->mutex);
                seen->added.push_back(id);
            }
            (void)add->reply.try_send(id);
        }
    };
}

// A stream output whose sink finishes as soon as its stop flag is raised.
struct FakeStream {
    FakeStream(EncodeShared& shared, uint64_t id) {
        entry.target = StreamTarget{"rtmp://ingest.example"};
        entry.status = std::make_shared<SinkStatusCell>();
        entry.stop = std::make_shared<std::atomic<bool>>(false);
        entry.owner = shared.owner;
        sink = std::jthread([status = entry.status, stop = entry.stop] {
            stop->wait(false);
            lock_sink_status(*status)->finished = true;
        });
        shared.outputs->strict()->insert_or_assign(id, entry);
    }
    ~FakeStream() {
        entry.stop->store(true);
        entry.stop->notify_all();
    }
    std::string note() { return lock_sink_status(*entry.status)->note.value_or(""); }

    OutputEntry entry;
    std::jthread sink;
};

TEST(EngineWatchdog, AStalledHardwareEncodeMovesToX264WithItsStreamOutputs) {
    auto clock = std::make_shared<ManualClock>();
    auto seen = std::make_shared<Seen>();
    EncodeParts parts;
    parts.body = fake_body(seen);
    parts.watch = engine_watchdog;
    parts.clock = clock;
    auto started = start_encode(EncodeSettings{}, parts);
    ASSERT_TRUE(started) << fmt_output_error(started.error());
    EncodeHandle handle = std::move(*started);
    ASSERT_TRUE(handle.watch);
    EncodeShared& shared = *handle.shared;
    const uint64_t old_owner = shared.owner;
    const uint64_t generation = shared.generation_cell->load();
    FakeStream first(shared, 2);
    FakeStream second(shared, 4);

    clock->advance(10s);
    ASSERT_TRUE(poll_until([&] { return shared.stats->strict()->fell_back_from.has_value(); }));

    const EncodeStats stats = *shared.stats->strict();
    EXPECT_EQ(stats.fell_back_from, "h264_vaapi");
    EXPECT_EQ(stats.fell_back_note,
              "h264_vaapi gave nothing back (the encoder thread has been waiting for "
              "h264_vaapi's packets for 10 s); the encode moved to x264 and 2 output(s) "
              "reconnected");
    EXPECT_FALSE(stats.stalled);
    EXPECT_EQ(first.note(), reason);
    EXPECT_EQ(second.note(), reason);
    EXPECT_EQ(shared.generation_cell->load(), generation + 1);
    EXPECT_EQ(beat_encoder_name(*shared.engine.strict()->beat), "x264");
    {
        std::lock_guard lock(seen->mutex);
        EXPECT_EQ(seen->encoders, (std::vector<std::string>{"h264_vaapi", "x264"}));
        EXPECT_EQ(seen->added, (std::vector<uint64_t>{2, 4}));
    }
    {
        auto table = shared.outputs->strict();
        ASSERT_EQ(table->size(), 2u);
        for (const uint64_t id : {2u, 4u}) {
            ASSERT_TRUE(table->contains(id));
            EXPECT_NE(table->at(id).owner, old_owner);
            EXPECT_EQ(table->at(id).target, OutputTarget(StreamTarget{"rtmp://ingest.example"}));
        }
    }
    EXPECT_EQ(stop_encode(handle), StopOutcome::Joined);
}

TEST(EngineWatchdog, ARecordingKeepsTheStalledEncodeWhereItIs) {
    auto clock = std::make_shared<ManualClock>();
    auto seen = std::make_shared<Seen>();
    EncodeParts parts;
    parts.body = fake_body(seen);
    parts.watch = engine_watchdog;
    parts.clock = clock;
    auto started = start_encode(EncodeSettings{}, parts);
    ASSERT_TRUE(started);
    EncodeHandle handle = std::move(*started);
    EncodeShared& shared = *handle.shared;
    FakeStream stream(shared, 0);
    {
        OutputEntry recording = stream.entry;
        recording.target = FileTarget{"/tmp/kept.mkv"};
        shared.outputs->strict()->insert_or_assign(1, std::move(recording));
    }
    clock->advance(10s);
    ASSERT_TRUE(poll_until([&] { return shared.stats->strict()->stalled.has_value(); }));
    EXPECT_EQ(shared.stats->strict()->stalled,
              "the encoder thread has been waiting for h264_vaapi's packets for 10 s");
    EXPECT_EQ(shared.outputs->strict()->size(), 2u);
    EXPECT_EQ(stream.note(), "");
    {
        std::lock_guard lock(seen->mutex);
        EXPECT_EQ(seen->encoders, (std::vector<std::string>{"h264_vaapi"}));
    }
    shared.outputs->strict()->erase(1);
    stop_encode(handle);
}

TEST(EngineWatchdog, AnX264ThatDoesNotOpenLeavesTheStreamsOnTheStalledEncode) {
    auto clock = std::make_shared<ManualClock>();
    auto seen = std::make_shared<Seen>();
    EncodeParts parts;
    parts.body = fake_body(seen, false);
    parts.watch = engine_watchdog;
    parts.clock = clock;
    auto started = start_encode(EncodeSettings{}, parts);
    ASSERT_TRUE(started);
    EncodeHandle handle = std::move(*started);
    EncodeShared& shared = *handle.shared;
    const uint64_t generation = shared.generation_cell->load();
    FakeStream stream(shared, 0);
    clock->advance(10s);
    ASSERT_TRUE(poll_until([&] {
        std::lock_guard lock(seen->mutex);
        return seen->encoders.size() == 2;
    }));
    EXPECT_TRUE(shared.stats->strict()->stalled);
    EXPECT_FALSE(shared.stats->strict()->fell_back_from);
    EXPECT_EQ(stream.note(), "");
    EXPECT_EQ(shared.generation_cell->load(), generation);
    EXPECT_EQ(beat_encoder_name(*shared.engine.strict()->beat), "h264_vaapi");
    {
        auto table = shared.outputs->strict();
        ASSERT_TRUE(table->contains(0));
        EXPECT_EQ(table->at(0).owner, shared.owner);
    }
    shared.outputs->strict()->erase(0);
    stop_encode(handle);
}

}  // namespace
}  // namespace tandra::output
