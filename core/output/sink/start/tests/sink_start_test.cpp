// Starting and ending sinks: the muxer's opening on a destination that never opens, writers of
// the tests' own that refuse, never end, or end once told to give up; the kinds this build
// refuses, with labels that never show a stream key.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "output/errors/output_log.h"
#include "output/sink/start/address_kind.h"
#include "output/sink/start/sink_start.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto patience = 30s;

struct Opening {
    std::vector<PipelineStream> streams;
    SinkOpening opening;
    explicit Opening(OutputTarget target) {
        PipelineStream video;
        video.parameters.reset(avcodec_parameters_alloc());
        video.parameters->codec_type = AVMEDIA_TYPE_VIDEO;
        video.parameters->codec_id = AV_CODEC_ID_H264;
        video.time_base_den = 30;
        streams.push_back(std::move(video));
        opening.target = std::move(target);
        opening.streams = streams;
        opening.taken = {true};
    }
};

SinkTimes quick() {
    return SinkTimes{1000ms, 200ms, 200ms, 200ms, nullptr};
}

std::string error_text(const std::expected<OutputSinkPtr, OutputError>& made) {
    return made ? std::string("started") : fmt_output_error(made.error());
}

// A writer of the test's own: it ends when `ends_on_abort` says so and it is told to give up.
struct FakeWriter final : SinkWriter {
    std::shared_ptr<SinkStatusCell> status;
    bool ends_on_abort = false;
    bool closed = false;
    bool aborted = false;
    bool let_go_called = false;
    void close() override { closed = true; }
    bool finished_within(std::chrono::milliseconds limit) override {
        return status_finished_within(*status, limit);
    }
    void abort() override {
        aborted = true;
        if (ends_on_abort) {
            lock_sink_status(*status)->finished = true;
        }
    }
    void let_go() override { let_go_called = true; }
    NamedThread take_thread() override { return {}; }
};

WriterStart fake_writer(FakeWriter** made, bool ends_on_abort) {
    return [made, ends_on_abort](MuxerJob job) -> std::expected<OpenedWriter, OutputError> {
        PacketChannel channel = make_packet_channel(job.channel_bytes, job.channel_packets);
        auto writer = std::make_unique<FakeWriter>();
        writer->status = job.status;
        writer->ends_on_abort = ends_on_abort;
        *made = writer.get();
        return OpenedWriter{std::move(channel.sender), std::move(writer)};
    };
}

TEST(SinkStart, ADestinationThatNeverOpensIsGivenUpWithinTheLimit) {
    // Opening a pipe for writing waits for a reader that never comes.
    const std::filesystem::path pipe =
        std::filesystem::temp_directory_path() /
        ("tandra-sink-start-pipe-" + std::to_string(::getpid()) + ".mkv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Opening o(FileTarget{pipe, false});
    const auto started = Clock::now();
    auto made = start_sink(o.opening, quick());
    EXPECT_LT(Clock::now() - started, patience);
    EXPECT_EQ(error_text(made), "can't write " + pipe.string() +
                                    ": the file didn't open within 1 s; check the drive it is on");
    // A reader lets the writer's open through; the writer then finds itself given up and ends.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(reader, 0);
    std::this_thread::sleep_for(100ms);
    ::close(reader);
    std::filesystem::remove(pipe);
}

TEST(SinkStart, TheStartLimitIsTenSecondsUnlessToldOtherwise) {
    EXPECT_EQ(SinkTimes{}.start_limit, 10s);
    EXPECT_EQ(SinkTimes{}.close_limit, 5s);
    EXPECT_EQ(SinkTimes{}.file_close_limit, 20s);
    EXPECT_EQ(SinkTimes{}.abort_limit, 3s);
}

TEST(SinkStart, AWriterThatRefusesGivesItsOwnError) {
    Opening o(FileTarget{"/tmp/never/there.mp4", false});
    auto made =
        start_sink(o.opening, quick(), [](MuxerJob) -> std::expected<OpenedWriter, OutputError> {
            return std::unexpected(OutputError(CantWrite{"/tmp/never/there.mp4", "no"}));
        });
    EXPECT_EQ(error_text(made), "can't write /tmp/never/there.mp4: no");
}

TEST(SinkStart, AWriterThatNeverEndsIsLetGoWithItsStatusSayingSo) {
    Opening o(FileTarget{"/tmp/x.mkv", false});
    FakeWriter* writer = nullptr;
    auto made = start_sink(o.opening, quick(), fake_writer(&writer, false));
    ASSERT_TRUE(made) << error_text(made);
    const auto started = Clock::now();
    (*made)->stop();
    EXPECT_LT(Clock::now() - started, patience);
    EXPECT_TRUE(writer->closed);
    EXPECT_TRUE(writer->aborted);
    EXPECT_TRUE(writer->let_go_called);
    SinkStatusGuard s = lock_sink_status(*(*made)->shares.status);
    EXPECT_TRUE(s->finished);
    EXPECT_EQ(s->phase, "stopped");
    EXPECT_EQ(s->note, let_go_note);
}

TEST(SinkStart, AWriterThatIsToldToGiveUpEndsTheSinkOnTheSecondWait) {
    Opening o(FileTarget{"/tmp/x.mkv", false});
    FakeWriter* writer = nullptr;
    auto made = start_sink(o.opening, quick(), fake_writer(&writer, true));
    ASSERT_TRUE(made) << error_text(made);
    (*made)->stop();
    EXPECT_TRUE(writer->aborted);
    EXPECT_FALSE(writer->let_go_called);
    SinkStatusGuard s = lock_sink_status(*(*made)->shares.status);
    EXPECT_TRUE(s->finished);
    EXPECT_FALSE(s->note) << "it ended itself";
}

TEST(SinkStart, AStreamKeepsRealTimeAndAFileDoesNot) {
    FakeWriter* writer = nullptr;
    auto file = start_sink(Opening(FileTarget{"/tmp/x.mkv", false}).opening, quick(),
                           fake_writer(&writer, true));
    ASSERT_TRUE(file);
    EXPECT_FALSE((*file)->keeps_real_time());
    auto stream = start_sink(Opening(StreamTarget{"rtmp://127.0.0.1:9/live"}).opening, quick(),
                             fake_writer(&writer, true));
    ASSERT_TRUE(stream);
    EXPECT_TRUE((*stream)->keeps_real_time());
}

TEST(SinkStart, PushAddressesThatCantBePushedToAreRefusedWithTheirText) {
    EXPECT_EQ(error_text(start_sink(Opening(StreamTarget{"rtmp://live.host/"}).opening)),
              "stream to rtmp://live.host: the stream address needs an application and stream key");
    EXPECT_EQ(error_text(start_sink(Opening(StreamTarget{"srt://host?streamid=KEY"}).opening)),
              "stream to srt://host: the SRT address needs a port");
    EXPECT_EQ(error_text(start_sink(Opening(StreamTarget{"rtmps://user:password@host//"}).opening)),
              "stream to rtmps://host: the stream address needs an application and stream key");
    EXPECT_EQ(error_text(start_sink(Opening(StreamTarget{"rtmp://bad host/app/KEY"}).opening)),
              "stream to rtmp://bad host: the stream address is invalid");
}

TEST(SinkStart, KindsThisBuildCannotWriteAreRefusedClearly) {
    for (const char* address : {"srt://host/KEY", "live.example.com/app/KEY", "udp://host:9000"}) {
        EXPECT_EQ(error_text(start_sink(Opening(VodStreamTarget{address, 99}).opening)),
                  "stream to " + redact_destination(address) +
                      ": VOD-safe audio requires Twitch RTMP or RTMPS")
            << address;
    }
    // A VOD-safe address goes through the push's address check.
    EXPECT_EQ(error_text(start_sink(Opening(VodStreamTarget{"rtmps://host/", 99}).opening)),
              "stream to rtmps://host: the stream address needs an application and stream key");
    EXPECT_EQ(error_text(start_sink(Opening(OpusTarget{0}).opening)),
              "publishing over WHIP or Quillet isn't available in this build");
    EXPECT_EQ(error_text(start_sink(Opening(LayeredTarget{}).opening)),
              "publishing over WHIP or Quillet isn't available in this build");
    EXPECT_EQ(error_text(start_sink(Opening(VideoOnlyTarget{}).opening)),
              "publishing over WHIP or Quillet isn't available in this build");
}

// A writer of the test's own that reads its channel on a thread until the channel ends, then
// finishes the status.
struct ReadingWriter final : SinkWriter {
    std::shared_ptr<SinkStatusCell> status;
    std::shared_ptr<std::vector<int64_t>> seen = std::make_shared<std::vector<int64_t>>();
    NamedThread thread;
    std::shared_ptr<std::atomic<bool>> aborted = std::make_shared<std::atomic<bool>>(false);
    void close() override {}
    bool finished_within(std::chrono::milliseconds limit) override {
        return status_finished_within(*status, limit);
    }
    void abort() override { aborted->store(true); }
    void let_go() override {}
    NamedThread take_thread() override { return std::move(thread); }
};

WriterStart reading_writer(std::shared_ptr<std::vector<int64_t>>* seen,
                           std::shared_ptr<std::atomic<bool>>* aborted = nullptr) {
    return [seen, aborted](MuxerJob job) -> std::expected<OpenedWriter, OutputError> {
        PacketChannel channel = make_packet_channel(job.channel_bytes, job.channel_packets);
        auto writer = std::make_unique<ReadingWriter>();
        writer->status = job.status;
        *seen = writer->seen;
        if (aborted) {
            *aborted = writer->aborted;
        }
        writer->thread = NamedThread(
            "test-writer",
            [status = job.status, seen = writer->seen](PacketReceiver packets) mutable {
                while (auto next = packets.recv()) {
                    lock_sink_status(*status)->packets += 1;
                    seen->push_back(next->packet->pts);
                }
                lock_sink_status(*status)->finished = true;
            },
            std::move(channel.receiver));
        return OpenedWriter{std::move(channel.sender), std::move(writer)};
    };
}

PacketPtr video_packet(int64_t pts, bool key) {
    PacketPtr packet(av_packet_alloc());
    av_new_packet(packet.get(), 64);
    packet->pts = pts;
    packet->dts = pts;
    packet->duration = 1;
    if (key) {
        packet->flags |= AV_PKT_FLAG_KEY;
    }
    return packet;
}

TEST(SinkStart, ADelayedStreamHoldsItsPacketsAndDrainsThemAtTheEnd) {
    Opening o(StreamTarget{"rtmp://127.0.0.1:9/live/KEY"});
    o.opening.delay = SinkDelay{100'000'000, 5s};
    std::shared_ptr<std::vector<int64_t>> seen;
    auto made = start_sink(o.opening, quick(), reading_writer(&seen));
    ASSERT_TRUE(made) << error_text(made);
    auto* sink = dynamic_cast<StartedSink*>(made->get());
    ASSERT_NE(sink, nullptr);
    ASSERT_TRUE(sink->delay_status());
    for (int64_t i = 0; i < 10; ++i) {
        PacketPtr packet = video_packet(i, i % 5 == 0);
        (*made)->send_packet(*packet, 0, 1, 30);
    }
    std::shared_ptr<SinkStatusCell> status = (*made)->shares.status;
    EXPECT_EQ(lock_sink_status(*status)->packets, 0u) << "held for the delay";
    const auto stopped = Clock::now();
    (*made)->stop();
    EXPECT_FALSE(lock_sink_status(*status)->finished) << "the delay plays out after the stop";
    made->reset();
    const auto until = Clock::now() + patience;
    while (!lock_sink_status(*status)->finished && Clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GE(Clock::now() - stopped, 5s) << "nothing left before its time";
    SinkStatusGuard s = lock_sink_status(*status);
    EXPECT_TRUE(s->finished);
    EXPECT_EQ(*seen, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(SinkStart, ADelayedStreamStoppedAtOnceGivesWhatItHoldsUp) {
    Opening o(StreamTarget{"rtmp://127.0.0.1:9/live"});
    o.opening.delay = SinkDelay{100'000'000, 30s};
    std::shared_ptr<std::vector<int64_t>> seen;
    auto made = start_sink(o.opening, quick(), reading_writer(&seen));
    ASSERT_TRUE(made) << error_text(made);
    PacketPtr packet = video_packet(0, true);
    (*made)->send_packet(*packet, 0, 1, 30);
    auto* sink = dynamic_cast<StartedSink*>(made->get());
    ASSERT_NE(sink, nullptr);
    sink->delay_status()->abort.store(true);  // as a forced end sets it
    std::shared_ptr<SinkStatusCell> status = (*made)->shares.status;
    (*made)->stop();
    made->reset();
    EXPECT_TRUE(status_finished_within(*status, patience)) << "well before the delay's 30 s";
    EXPECT_TRUE(seen->empty());
}

// Looks every 10 ms, within the patience, until the delay's figures say what `wanted` asks.
template <typename Wanted>
std::optional<SinkDelayFigures> figures_when(SinkStatusCell& status, Wanted wanted) {
    const auto until = Clock::now() + patience;
    for (;;) {
        const OutputSnapshot snapshot = sink_status_snapshot(status);
        if (snapshot.delay && wanted(*snapshot.delay)) {
            return snapshot.delay;
        }
        if (Clock::now() >= until) {
            return snapshot.delay;
        }
        std::this_thread::sleep_for(10ms);
    }
}

TEST(SinkStart, ADelayedStreamsSnapshotCountsThePacketsItHoldsBack) {
    auto clock = std::make_shared<ManualClock>(0, 1000s);
    Opening o(StreamTarget{"rtmp://127.0.0.1:9/live"});
    o.opening.delay = SinkDelay{100'000'000, 30s};
    SinkTimes times = quick();
    times.clock = clock;
    std::shared_ptr<std::vector<int64_t>> seen;
    auto made = start_sink(o.opening, times, reading_writer(&seen));
    ASSERT_TRUE(made) << error_text(made);
    std::shared_ptr<SinkStatusCell> status = (*made)->shares.status;
    EXPECT_EQ(sink_status_snapshot(*status).status.delay_held_packets, 0u);

    for (int64_t i = 0; i < 3; ++i) {
        PacketPtr packet = video_packet(i, i == 0);
        (*made)->send_packet(*packet, 0, 1, 30);
    }
    const auto until = Clock::now() + patience;
    OutputSnapshot holding = sink_status_snapshot(*status);
    while ((holding.status.delay_held_packets != 3 || holding.status.delay_held_bytes != 3 * 64) &&
           Clock::now() < until) {
        std::this_thread::sleep_for(10ms);
        holding = sink_status_snapshot(*status);
    }
    EXPECT_EQ(holding.status.delay_held_packets, 3u);
    EXPECT_EQ(holding.status.delay_held_bytes, 3u * 64);

    auto* sink = dynamic_cast<StartedSink*>(made->get());
    ASSERT_NE(sink, nullptr);
    sink->delay_status()->abort.store(true);
    (*made)->stop();
    made->reset();
}

TEST(SinkStart, ADelayedStreamsSnapshotShowsWhatItHoldsAndWhenItStartsSending) {
    auto clock = std::make_shared<ManualClock>(0, 1000s);
    Opening o(StreamTarget{"rtmp://127.0.0.1:9/live"});
    o.opening.delay = SinkDelay{100'000'000, 30s};
    SinkTimes times = quick();
    times.clock = clock;
    std::shared_ptr<std::vector<int64_t>> seen;
    auto made = start_sink(o.opening, times, reading_writer(&seen));
    ASSERT_TRUE(made) << error_text(made);
    std::shared_ptr<SinkStatusCell> status = (*made)->shares.status;

    OutputSnapshot first = sink_status_snapshot(*status);
    ASSERT_TRUE(first.delay);
    EXPECT_EQ(*first.delay, (SinkDelayFigures{0, 0, 30000}));
    EXPECT_EQ(first.status.delay_secs, 30u);

    clock->advance(10s);
    for (int64_t i = 0; i < 3; ++i) {
        PacketPtr packet = video_packet(i, i == 0);
        (*made)->send_packet(*packet, 0, 1, 30);
    }
    // A round of the delay that began before the clock moved on counts from its own start; the
    // next one counts from now.
    std::optional<SinkDelayFigures> holding = figures_when(*status, [](const SinkDelayFigures& f) {
        return f.held_bytes == 3 * 64 && f.due_in_ms == 30000;
    });
    ASSERT_TRUE(holding);
    EXPECT_EQ(*holding, (SinkDelayFigures{3 * 64, 30000, 20000}));

    clock->advance(25s);
    std::optional<SinkDelayFigures> later =
        figures_when(*status, [](const SinkDelayFigures& f) { return f.due_in_ms == 5000; });
    ASSERT_TRUE(later);
    EXPECT_EQ(*later, (SinkDelayFigures{3 * 64, 5000, 0})) << "its time to send has come";
    EXPECT_TRUE(seen->empty()) << "nothing is due yet";

    auto* sink = dynamic_cast<StartedSink*>(made->get());
    ASSERT_NE(sink, nullptr);
    sink->delay_status()->abort.store(true);
    (*made)->stop();
    made->reset();
    EXPECT_TRUE(status_finished_within(*status, patience));
}

TEST(SinkStart, ASnapshotOfAStreamWithoutADelayHasNoDelayFigures) {
    FakeWriter* writer = nullptr;
    auto made = start_sink(Opening(StreamTarget{"rtmp://127.0.0.1:9/live"}).opening, quick(),
                           fake_writer(&writer, true));
    ASSERT_TRUE(made) << error_text(made);
    EXPECT_EQ(sink_status_snapshot(*(*made)->shares.status).delay, std::nullopt);
    EXPECT_EQ(sink_status_snapshot(*(*made)->shares.status).status.delay_secs, std::nullopt);
}

TEST(SinkStart, AStreamWritesItsStartingAndEndingLines) {
    Opening o(StreamTarget{"rtmp://user:pw@127.0.0.1:9/live/KEY"});
    std::shared_ptr<std::vector<int64_t>> seen;
    auto made = start_sink(o.opening, quick(), reading_writer(&seen));
    ASSERT_TRUE(made) << error_text(made);
    (*made)->stop();
    const std::vector<std::string> lines = recent_output_lines();
    bool starting = false;
    bool ended = false;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("KEY"), std::string::npos) << line;
        EXPECT_EQ(line.find("pw"), std::string::npos) << line;
        starting =
            starting || line == "[tandra-out] rtmp://127.0.0.1:9 (RTMP): starting, 1 stream(s)";
        ended = ended || line.starts_with("[tandra-out] rtmp://127.0.0.1:9: ended after ");
    }
    EXPECT_TRUE(starting);
    EXPECT_TRUE(ended);
}

TEST(SinkStart, ASinkGivenUpWithoutItsEncodeStillFinishes) {
    Opening o(FileTarget{"/tmp/x.mkv", false});
    std::shared_ptr<std::vector<int64_t>> seen;
    auto made = start_sink(o.opening, quick(), reading_writer(&seen));
    ASSERT_TRUE(made) << error_text(made);
    PacketPtr packet = video_packet(0, true);
    (*made)->send_packet(*packet, 0, 1, 30);
    // What the engine does for an output of a stuck encode: only the flag, no stop.
    (*made)->shares.stop->store(true);
    (*made)->shares.stop->notify_all();
    EXPECT_TRUE(status_finished_within(*(*made)->shares.status, patience));
    EXPECT_EQ(*seen, std::vector<int64_t>{0});
}

// A writer whose thread takes nothing until the test lets it.
WriterStart held_writer(std::shared_ptr<std::optional<PacketReceiver>>* held) {
    return [held](MuxerJob job) -> std::expected<OpenedWriter, OutputError> {
        PacketChannel channel = make_packet_channel(job.channel_bytes, job.channel_packets);
        auto writer = std::make_unique<FakeWriter>();
        writer->status = job.status;
        writer->ends_on_abort = true;
        *held = std::make_shared<std::optional<PacketReceiver>>(std::move(channel.receiver));
        return OpenedWriter{std::move(channel.sender), std::move(writer)};
    };
}

TEST(SinkStart, AStreamWhoseWriterFallsBehindDropsToTheNextKeyframeAndCounts) {
    Opening o(StreamTarget{"rtmp://127.0.0.1:9/live"});
    std::shared_ptr<std::optional<PacketReceiver>> held;
    auto made = start_sink(o.opening, quick(), held_writer(&held));
    ASSERT_TRUE(made) << error_text(made);
    lock_sink_status(*(*made)->shares.status)->went_live = true;  // drops on air count as drops
    const auto send = [&](int64_t from, int64_t to) {
        for (int64_t i = from; i < to; ++i) {
            PacketPtr packet = video_packet(i, i % 30 == 0);
            (*made)->send_packet(*packet, 0, 1, 30);  // never waits
        }
    };
    send(0, 1300);  // the channel holds 1200
    EXPECT_EQ(lock_sink_status(*(*made)->shares.status)->dropped, 100u);
    std::vector<int64_t> seen;
    while (auto next = (*held)->try_recv()) {
        seen.push_back(next->packet->pts);
    }
    ASSERT_EQ(seen.size(), 1200u);
    EXPECT_EQ(seen.back(), 1199);
    send(1300, 1331);  // 1320 is the next keyframe
    EXPECT_EQ(lock_sink_status(*(*made)->shares.status)->dropped, 120u);
    seen.clear();
    while (auto next = (*held)->try_recv()) {
        seen.push_back(next->packet->pts);
    }
    ASSERT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen.front(), 1320);
    EXPECT_EQ(seen.back(), 1330);
}

TEST(SinkStart, AChannelHoldsSecondsOfTheTakenStreams) {
    EXPECT_EQ(lane_byte_limit(false, 8'000'000), 4'000'000u + 16777216u);
    EXPECT_EQ(lane_byte_limit(true, 8'000'000), muxer_channel_bytes);
    EXPECT_EQ(lane_byte_limit(true, 80'000'000), 100'000'000u + 16777216u);
}

TEST(AddressKind, OnlyStreamServersInAnyLetterCaseArePushedTo) {
    struct Case {
        const char* address;
        AddressKind kind;
        const char* lowered;
    };
    const Case cases[] = {
        {"rtmp:host/app", AddressKind::Push, "rtmp:host/app"},
        {"rtmps://host", AddressKind::Push, "rtmps://host"},
        {"srt://host:1", AddressKind::Push, "srt://host:1"},
        {"RTMP://Host/App/KEY", AddressKind::Push, "rtmp://Host/App/KEY"},
        {"Rtmps://Host/app", AddressKind::Push, "rtmps://Host/app"},
        {"SRT://Host:9000?streamid=ABC", AddressKind::Push, "srt://Host:9000?streamid=ABC"},
        {"udp://host:1", AddressKind::Other, "udp://host:1"},
        {"file:/tmp/out.flv", AddressKind::Other, "file:/tmp/out.flv"},
        {"FILE:///tmp/out.flv", AddressKind::Other, "file:///tmp/out.flv"},
        {"https://host/app", AddressKind::Other, "https://host/app"},
        {"tcp://127.0.0.1:1935", AddressKind::Other, "tcp://127.0.0.1:1935"},
        {"rtmpx://host/app", AddressKind::Other, "rtmpx://host/app"},
        {"srt", AddressKind::Other, "srt"},
        {"/tmp/out.flv", AddressKind::Other, "/tmp/out.flv"},
        {"host/app", AddressKind::Other, "host/app"},
        {"", AddressKind::Other, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(address_kind(c.address), c.kind) << c.address;
        EXPECT_EQ(lower_scheme(c.address), c.lowered) << c.address;
    }
}

// An address that is no stream server never opens: a file named by it keeps what it held.
TEST(SinkStart, AnAddressThatIsNoStreamServerIsRefusedBeforeAnythingOpens) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("tandra-sink-start-kept-" + std::to_string(::getpid()) + ".flv");
    {
        std::ofstream out(file, std::ios::binary);
        out << "kept";
    }
    const std::string cases[] = {
        "file://" + file.string(),
        "FILE://" + file.string(),
        "file:" + file.string(),
        file.string(),
        "https://live.example.com/app/KEY",
        "tcp://127.0.0.1:1935/live/KEY",
        "udp://127.0.0.1:9",
    };
    for (const std::string& address : cases) {
        for (const bool vod : {false, true}) {
            const OutputTarget target = vod ? OutputTarget(VodStreamTarget{address, 99})
                                            : OutputTarget(StreamTarget{address});
            const std::string why = vod ? "VOD-safe audio requires Twitch RTMP or RTMPS"
                                        : "use an RTMP, RTMPS or SRT stream address";
            EXPECT_EQ(error_text(start_sink(Opening(target).opening, quick())),
                      "stream to " + redact_destination(lower_scheme(address)) + ": " + why)
                << address;
        }
    }
    std::ifstream in(file, std::ios::binary);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(held, "kept");
    std::filesystem::remove(file);
}

// An address in capitals is the same server: it is checked and pushed to in lower case.
TEST(SinkStart, AStreamAddressInCapitalsIsCheckedLikeOneInLowerCase) {
    EXPECT_EQ(error_text(start_sink(Opening(StreamTarget{"RTMP://live.host/"}).opening)),
              "stream to rtmp://live.host: the stream address needs an application and stream key");
    EXPECT_EQ(error_text(start_sink(Opening(StreamTarget{"SRT://host?streamid=KEY"}).opening)),
              "stream to srt://host: the SRT address needs a port");
}

TEST(SinkStart, ClosingALiveSinkLetsItFinishWhatItHolds) {
    Opening o(StreamTarget{"rtmp://127.0.0.1:9/live"});
    std::shared_ptr<std::vector<int64_t>> seen;
    std::shared_ptr<std::atomic<bool>> aborted;
    auto made = start_sink(o.opening, quick(), reading_writer(&seen, &aborted));
    ASSERT_TRUE(made) << error_text(made);
    lock_sink_status(*(*made)->shares.status)->phase = "live";
    for (int64_t i = 0; i < 5; ++i) {
        PacketPtr packet = video_packet(i, i == 0);
        (*made)->send_packet(*packet, 0, 1, 30);
    }
    (*made)->stop();
    EXPECT_EQ(*seen, (std::vector<int64_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(aborted->load());
    EXPECT_TRUE(lock_sink_status(*(*made)->shares.status)->finished);
}

TEST(RedactDestination, OnlyTheSchemeAndHostAreShown) {
    EXPECT_EQ(redact_destination("rtmp://host/app/key"), "rtmp://host");
    EXPECT_EQ(redact_destination("srt://host:9000?streamid=x"), "srt://host:9000");
    EXPECT_EQ(redact_destination("rtmps://name:secret@live.example.com:443/app/key"),
              "rtmps://live.example.com:443");
    EXPECT_EQ(redact_destination("host/app"), "host");
    EXPECT_EQ(redact_destination("rtmp:host/app"), "rtmp:host");
    EXPECT_EQ(redact_destination("https://whip.example.com/whip/endpoint?token=abc"),
              "https://whip.example.com");
}

}  // namespace
}  // namespace tandra::output
