// The push through the sink start against nginx with its RTMP module started by the test: the
// stream reaches nginx and reads back with ffprobe; nginx killed and started again within the
// reconnect window brings the status from live through reconnecting to live, as an observer
// hears it. And the push on its own: a new connection asks for a key picture and warns when none
// comes; a stop while nothing listens ends it "stopped".

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "joined_push.h"
#include "json/text_reader.h"
#include "output/errors/output_log.h"
#include "output/sink/muxer/muxer_sink.h"
#include "output/sink/start/push_card.h"
#include "output/sink/start/sink_start.h"
#include "output/stream/policy/push_texts.h"
#include "output/stream/push/push_thread.h"
#include "output/stream/push/stream_push.h"
#include "test_peers.h"
#include "test_program.h"
#include "testing/ffprobe.h"
#include "tls_peers.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;
using test::long_bound;
using Clock = std::chrono::steady_clock;
// For a step whose time the machine's load draws out (a peer's silence told as its loss, a
// program started again): reached only by a hang.
constexpr std::chrono::seconds hang_bound{180};

// The test program as the encode's stream list: video, then sound.
struct ProgramStreams {
    std::vector<PipelineStream> streams;
    explicit ProgramStreams(const test::TestProgram& program) {
        for (size_t i = 0; i < program.streams.size(); ++i) {
            PipelineStream stream;
            stream.kind = i == 0 ? StreamKind::MainVideo : StreamKind::AacTrack;
            stream.index = i;
            stream.parameters = copy_codec_parameters(*program.streams[i].codec);
            stream.time_base_num = program.streams[i].num;
            stream.time_base_den = program.streams[i].den;
            streams.push_back(std::move(stream));
        }
    }
};

// Sends the program again and again, in real time, its times running on, until told to stop. A
// round starts a second after the last one's pictures end: its sound runs on a little beyond
// them, and an encoder's first sound packet starts before 0.
class Feeder {
  public:
    // `sound_slots`: the output streams each sound packet goes to.
    Feeder(const test::TestProgram& program, OutputSink& sink,
           std::vector<uint64_t> sound_slots = {1})
        : program_(program), sink_(sink), sound_slots_(std::move(sound_slots)) {
        thread_ = std::thread([this] { run(); });
    }
    ~Feeder() { stop(); }
    void stop() {
        stop_.store(true);
        if (thread_.joinable()) {
            thread_.join();
        }
    }

  private:
    void run() {
        const auto start = Clock::now();
        for (int64_t round = 0; !stop_.load(); ++round) {
            for (const test::TestPacket& p : program_.packets) {
                if (stop_.load()) {
                    return;
                }
                AVPacket* packet = av_packet_clone(p.packet.get());
                const int64_t shift =
                    av_rescale_q(round * (test::program_seconds + 1), AVRational{1, 1},
                                 AVRational{p.time_base.num, p.time_base.den});
                if (packet->pts != AV_NOPTS_VALUE) {
                    packet->pts += shift;
                }
                if (packet->dts != AV_NOPTS_VALUE) {
                    packet->dts += shift;
                }
                const int64_t at = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
                const auto due = start + std::chrono::microseconds(av_rescale_q(
                                             at, AVRational{p.time_base.num, p.time_base.den},
                                             AVRational{1, 1000000}));
                std::this_thread::sleep_until(due);
                const std::vector<uint64_t> slots =
                    p.slot == 0 ? std::vector<uint64_t>{0} : sound_slots_;
                for (uint64_t slot : slots) {
                    sink_.send_packet(*packet, slot, p.time_base.num, p.time_base.den);
                }
                av_packet_free(&packet);
            }
        }
    }

    const test::TestProgram& program_;
    OutputSink& sink_;
    std::vector<uint64_t> sound_slots_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Waits for the observer to hear `state`, at most `bound`; every state heard goes to `heard`.
bool hear(SinkSubscription& observer, SinkState state, std::vector<SinkState>& heard,
          std::chrono::seconds bound = long_bound) {
    const auto until = Clock::now() + bound;
    while (Clock::now() < until) {
        auto got = observer.changes.recv_timeout(100ms);
        if (got) {
            heard.push_back(*got);
            if (*got == state) {
                return true;
            }
        }
    }
    return false;
}

// What a sink's status went through and where it stands, for a failure's message.
std::string heard_and_status(const std::vector<SinkState>& heard, SinkStatusCell& status) {
    constexpr std::array<std::string_view, 5> names{"starting", "live", "reconnecting", "stopped",
                                                    "failed"};
    std::vector<std::string_view> states;
    for (const SinkState state : heard) {
        states.push_back(names.at(static_cast<size_t>(state)));
    }
    const SinkStatus now = *lock_sink_status(status);
    return fmt::format("heard [{}]; phase {}, note {}, error {}", fmt::join(states, " "),
                       now.phase.value_or("none"), now.note.value_or("none"),
                       now.error.value_or("none"));
}

test::Child start_nginx_again(const test::NginxRtmp& nginx) {
    const auto dir = nginx.folder.path;
    test::Child child =
        test::spawn({"/usr/sbin/nginx", "-p", dir.string() + "/", "-e",
                     (dir / "error.log").string(), "-c", (dir / "nginx.conf").string()},
                    dir / "stdout2.log", dir / "stderr2.log");
    EXPECT_TRUE(test::wait_for_tcp(nginx.port)) << "nginx didn't listen again";
    return child;
}

// What ffprobe reads of nginx's recording once it has at least `frames` pictures.
test::ProbeCounts recorded(const test::NginxRtmp& nginx, const std::string& key, int frames) {
    const auto until = Clock::now() + long_bound;
    test::ProbeCounts counts = test::probe_file(nginx.recording(key));
    while (counts.video_frames < frames && Clock::now() < until) {
        std::this_thread::sleep_for(200ms);
        counts = test::probe_file(nginx.recording(key));
    }
    return counts;
}

TEST(PushSink, AnEncodeReachesNginxAndSurvivesItsRestartWithinTheWindow) {
    test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const test::TestProgram& program = test::test_program(true);
    ProgramStreams streams(program);
    const std::string key = "proof";
    SinkOpening opening;
    opening.id = 7;
    opening.target = StreamTarget{fmt::format("rtmp://127.0.0.1:{}/live/{}", nginx.port, key)};
    opening.streams = streams.streams;
    opening.taken = {true, true};
    SinkTimes times;
    times.reconnect_window = 30000ms;
    times.attempt_timeout = 5000ms;
    auto made = start_sink(opening, times);
    ASSERT_TRUE(made) << fmt_output_error(made.error());
    OutputSink& sink = **made;
    SinkSubscription observer = subscribe_sink_status(*sink.shares.status);
    std::vector<SinkState> heard;
    {
        Feeder feeder(program, sink);
        ASSERT_TRUE(hear(observer, SinkState::Live, heard));
        EXPECT_EQ(sink.shares.keyframe_request->load(), 1) << "a new connection asks for a key";
        // A second of pictures recorded, then nginx dies.
        EXPECT_GE(recorded(nginx, key, 30).video_frames, 30);
        nginx.process.stop(SIGKILL);
        ASSERT_TRUE(hear(observer, SinkState::Reconnecting, heard))
            << lock_sink_status(*sink.shares.status)->phase.value_or("no phase");
        {
            const SinkStatus status = *lock_sink_status(*sink.shares.status);
            EXPECT_EQ(status.note, "the connection was lost; trying to reconnect");
        }
        sink.shares.keyframe_request->store(0);
        nginx.process = start_nginx_again(nginx);
        ASSERT_TRUE(hear(observer, SinkState::Live, heard));
        EXPECT_EQ(sink.shares.keyframe_request->load(), 1) << "the new connection asks again";
        // More than a second of pictures recorded by the restarted nginx.
        EXPECT_GT(recorded(nginx, key, 31).video_frames, 30);
    }
    sink.stop();
    ASSERT_TRUE(hear(observer, SinkState::Stopped, heard));
    const std::vector<SinkState> order = {SinkState::Live, SinkState::Reconnecting, SinkState::Live,
                                          SinkState::Stopped};
    std::vector<SinkState> seen;
    for (SinkState s : heard) {
        if (seen.empty() || seen.back() != s) {
            seen.push_back(s);
        }
    }
    EXPECT_EQ(seen, order);

    const SinkStatus status = *lock_sink_status(*sink.shares.status);
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.phase, "stopped");
    EXPECT_FALSE(status.error);
    EXPECT_TRUE(status.went_live);
    EXPECT_EQ(status.sessions, 2u);
    EXPECT_EQ(status.reconnects, 1u);
    EXPECT_GT(status.video_frames, 60u);

    // What the restarted nginx recorded: the stream again from a key picture, with its sound.
    nginx.process.stop(SIGQUIT);
    const test::ProbeCounts final_counts = test::probe_file(nginx.recording(key));
    EXPECT_GT(final_counts.video_frames, 30);
    EXPECT_GT(final_counts.video_key_frames, 0);
    EXPECT_GT(final_counts.audio_frames, 0);
    EXPECT_EQ(final_counts.video_codec, "h264");
    EXPECT_EQ(final_counts.audio_codec, "aac");
}

// The lines ffprobe prints about a file, with its complaints left out.
std::vector<std::string> quiet_probe(const std::filesystem::path& file, const std::string& what) {
    return ffprobe::lines(file, "-v quiet " + what + " -of csv=p=0");
}

TEST(PushSink, AVodSafeStreamReachesNginxAsTheProgramsOwnFlvWithBothSoundTracks) {
    test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const test::TestProgram& program = test::test_program(true);
    ProgramStreams streams(program);
    // The VOD-safe sound: the program's sound once more, as the encode's track 99.
    PipelineStream vod;
    vod.kind = StreamKind::AacTrack99;
    vod.index = 99;
    vod.parameters = copy_codec_parameters(*program.streams[1].codec);
    vod.time_base_num = program.streams[1].num;
    vod.time_base_den = program.streams[1].den;
    streams.streams.push_back(std::move(vod));
    const std::string key = "vod";
    SinkOpening opening;
    opening.id = 8;
    opening.target =
        VodStreamTarget{fmt::format("rtmp://127.0.0.1:{}/live/{}", nginx.port, key), 99};
    opening.streams = streams.streams;
    opening.taken = {true, true, true};
    SinkTimes times;
    times.reconnect_window = 30000ms;
    times.attempt_timeout = 5000ms;
    auto made = start_sink(opening, times);
    ASSERT_TRUE(made) << fmt_output_error(made.error());
    OutputSink& sink = **made;
    SinkSubscription observer = subscribe_sink_status(*sink.shares.status);
    std::vector<SinkState> heard;
    {
        Feeder feeder(program, sink, {1, 2});
        ASSERT_TRUE(hear(observer, SinkState::Live, heard));
        EXPECT_GE(recorded(nginx, key, 2 * program.video_frames).video_frames,
                  2 * program.video_frames);
    }
    sink.stop();
    ASSERT_TRUE(hear(observer, SinkState::Stopped, heard));
    {
        const SinkStatus status = *lock_sink_status(*sink.shares.status);
        EXPECT_FALSE(status.error) << *status.error;
        EXPECT_EQ(status.sessions, 1u);
        EXPECT_EQ(status.reconnects, 0u);
    }
    bool said = false;
    for (const std::string& line : recent_output_lines()) {
        said = said || line == fmt::format(
                                   "[tandra-out] rtmp://127.0.0.1:{} (Twitch, VOD-safe "
                                   "audio): starting, 3 stream(s)",
                                   nginx.port);
    }
    EXPECT_TRUE(said);

    nginx.process.stop(SIGQUIT);
    const auto file = nginx.recording(key);
    // The pictures decoded from a key picture on, the main sound as AAC, and the VOD-safe sound
    // as the multitrack audio this FFmpeg reads without decoding (sound format 9), about as many
    // packets as the main sound.
    const auto pictures = quiet_probe(
        file, "-count_frames -select_streams v -show_entries stream=codec_name,nb_read_frames");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0].starts_with("h264,")) << pictures[0];
    EXPECT_GE(ffprobe::count_of(pictures[0].substr(5)),
              static_cast<uint64_t>(2 * program.video_frames));
    const auto keys = quiet_probe(file, "-select_streams v -show_entries frame=key_frame");
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), "1");
    const auto tracks = quiet_probe(
        file,
        "-count_packets -show_entries stream=codec_type,codec_name,codec_tag,nb_read_packets");
    uint64_t main_packets = 0;
    uint64_t vod_packets = 0;
    for (const std::string& line : tracks) {
        if (line.starts_with("aac,audio,0x0000,")) {
            main_packets = ffprobe::count_of(line.substr(17));
        } else if (line.starts_with("unknown,audio,0x0009,")) {
            vod_packets = ffprobe::count_of(line.substr(21));
        }
    }
    EXPECT_GT(main_packets, 100u) << fmt::format("{}", fmt::join(tracks, " | "));
    EXPECT_GE(vod_packets + 2, main_packets) << fmt::format("{}", fmt::join(tracks, " | "));
    EXPECT_LE(vod_packets, main_packets + 2) << fmt::format("{}", fmt::join(tracks, " | "));
    // nginx writes metadata of its own into its recordings; the picture size is what it read of
    // the stream's.
    EXPECT_EQ(quiet_probe(file, "-select_streams v -show_entries stream=width,height"),
              std::vector<std::string>{"320,240"});
}

TEST(PushSink, ADestinationNamingACardGetsThatCardsNote) {
    test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const test::TestProgram& program = test::test_program(true);
    ProgramStreams streams(program);
    SinkOpening opening;
    opening.id = 4;
    opening.target = StreamTarget{fmt::format("rtmp://127.0.0.1:{}/live/card", nginx.port)};
    opening.streams = streams.streams;
    opening.taken = {true, true};
    opening.extra = OutputExtra{network_extra(R"({"preferred": {"key": "lo"}})"), std::nullopt};
    auto made = start_sink(opening);
    ASSERT_TRUE(made) << fmt_output_error(made.error());
    OutputSink& sink = **made;
    SinkSubscription observer = subscribe_sink_status(*sink.shares.status);
    std::vector<SinkState> heard;
    {
        Feeder feeder(program, sink);
        ASSERT_TRUE(hear(observer, SinkState::Live, heard));
    }
    sink.stop();
    ASSERT_TRUE(hear(observer, SinkState::Stopped, heard));
    const SinkStatus status = *lock_sink_status(*sink.shares.status);
    EXPECT_EQ(status.network, std::nullopt);
    EXPECT_EQ(status.network_note,
              "RTMP can't be sent on a chosen network card (lo): it follows the system's default "
              "network");
}

TEST(PushSink, ADestinationsCardChoiceIsReadFromItsExtraSettings) {
    const auto read = [](std::string text) {
        return destination_card_choice(OutputExtra{std::nullopt, network_extra(std::move(text))},
                                       "rtmp://host");
    };
    NetworkChoice both;
    both.preferred = CardReference{"eth0", std::nullopt};
    both.backup = CardReference{std::nullopt, "Phone"};
    EXPECT_EQ(read(R"({"preferred": {"key": "eth0"}, "backup": {"name": "Phone"}})"), both);
    EXPECT_EQ(read(R"({})"), NetworkChoice{});
    // Unreadable: the studio-wide choice.
    EXPECT_EQ(read(R"({"preferred": {}})"), std::nullopt);
    EXPECT_EQ(read(R"({"preferred": 3})"), std::nullopt);
    EXPECT_EQ(read("not json"), std::nullopt);
    EXPECT_EQ(read("null"), std::nullopt);
    // None carried.
    EXPECT_EQ(destination_card_choice(std::nullopt, "rtmp://host"), std::nullopt);
    EXPECT_EQ(
        destination_card_choice(OutputExtra{std::pair{"other", "x"}, std::nullopt}, "rtmp://host"),
        std::nullopt);
    EXPECT_EQ(read_network_choice(json::Value("x")).error().message, "the choice isn't readable");
    EXPECT_EQ(
        read_network_choice(*json::parse_json_value(R"({"backup": {"key": ""}})")).error().message,
        "the backup card needs a key or a name");
}

StreamPushJob program_job(const test::TestProgram& program, PacketReceiver packets,
                          std::string address) {
    StreamPushJob job;
    job.packets = std::move(packets);
    job.address = std::move(address);
    job.label = stream_destination_label(job.address);
    job.rtmp_family = job.address.starts_with("rtmp://");
    job.streams = test::copy_streams(program);
    return job;
}

bool logged(std::string_view text) {
    const auto lines = recent_output_lines();
    return std::ranges::any_of(
        lines, [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// An RTMPS push through the sink start to nginx behind a TLS server with a certificate the test's
// own authority signed, which the push is told to trust.
struct RtmpsSink {
    test::NginxRtmp nginx;
    test::TestAuthority authority;
    test::TlsProxy proxy;
    void start(const std::string& certificate) {
        ASSERT_NO_FATAL_FAILURE(nginx.start());
        ASSERT_NO_FATAL_FAILURE(authority.make());
        ASSERT_NO_FATAL_FAILURE(proxy.start(authority, certificate, nginx.port));
    }
    std::expected<OutputSinkPtr, OutputError> open(const ProgramStreams& streams,
                                                   const std::string& key) {
        SinkOpening opening;
        opening.id = 5;
        opening.target = StreamTarget{fmt::format("rtmps://127.0.0.1:{}/live/{}", proxy.port, key)};
        opening.streams = streams.streams;
        opening.taken = {true, true};
        SinkTimes times;
        times.push_options = {{"ca_file", authority.ca().string()}};
        return start_sink(opening, times);
    }
};

TEST(PushSink, AnRtmpsPushWithTheRightCertificateIsRecorded) {
    RtmpsSink server;
    ASSERT_NO_FATAL_FAILURE(server.start("right"));
    const test::TestProgram& program = test::test_program(true);
    ProgramStreams streams(program);
    auto made = server.open(streams, "secure");
    ASSERT_TRUE(made) << fmt_output_error(made.error());
    OutputSink& sink = **made;
    SinkSubscription observer = subscribe_sink_status(*sink.shares.status);
    std::vector<SinkState> heard;
    {
        Feeder feeder(program, sink);
        ASSERT_TRUE(hear(observer, SinkState::Live, heard));
        EXPECT_GE(recorded(server.nginx, "secure", 30).video_frames, 30);
    }
    sink.stop();
    ASSERT_TRUE(hear(observer, SinkState::Stopped, heard));
    const SinkStatus status = *lock_sink_status(*sink.shares.status);
    EXPECT_EQ(status.phase, "stopped");
    EXPECT_FALSE(status.error);
    server.nginx.process.stop(SIGQUIT);
    const test::ProbeCounts counts = test::probe_file(server.nginx.recording("secure"));
    EXPECT_EQ(counts.video_codec, "h264");
    EXPECT_GE(counts.video_frames, 30);
    EXPECT_GT(counts.video_key_frames, 0);
    EXPECT_EQ(counts.audio_codec, "aac");
    EXPECT_GT(counts.audio_frames, 0);
}

TEST(PushSink, AnRtmpsPushToACertificateForAnotherNameEndsRefused) {
    RtmpsSink server;
    ASSERT_NO_FATAL_FAILURE(server.start("wrong"));
    const test::TestProgram& program = test::test_program(true);
    ProgramStreams streams(program);
    auto made = server.open(streams, "wrong");
    ASSERT_TRUE(made) << fmt_output_error(made.error());
    OutputSink& sink = **made;
    SinkSubscription observer = subscribe_sink_status(*sink.shares.status);
    std::vector<SinkState> heard;
    {
        Feeder feeder(program, sink);
        ASSERT_TRUE(hear(observer, SinkState::Failed, heard));
    }
    EXPECT_TRUE(status_finished_within(*sink.shares.status, long_bound));
    const SinkStatus status = *lock_sink_status(*sink.shares.status);
    EXPECT_EQ(status.phase, "refused");
    EXPECT_EQ(status.error, refused_text);
    EXPECT_FALSE(status.went_live);
    EXPECT_TRUE(logged("The certificate's owner does not match hostname"));
    sink.stop();
}

TEST(PushSink, ANewConnectionAsksForAKeyPictureAndWarnsWhenNoneComes) {
    test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const test::TestProgram& program = test::test_program(true);
    PacketChannel channel = make_packet_channel(0, 10000);
    StreamPushJob job = program_job(program, std::move(channel.receiver),
                                    fmt::format("rtmp://127.0.0.1:{}/live/nokey", nginx.port));
    job.keyframe_interval = 300ms;
    const auto keyframe_request = job.keyframe_request;
    const auto status = job.status;
    const auto stop = job.stop;
    std::thread push([job = std::move(job)]() mutable {
        StreamPushCounters counters;
        run_stream_push(job, counters);
    });
    const auto until = Clock::now() + long_bound;
    // Sound and pictures that are not key pictures only.
    for (const test::TestPacket& p : program.packets) {
        if (p.slot == 0 && (p.packet->flags & AV_PKT_FLAG_KEY) != 0) {
            continue;
        }
        EncodedPacket packet;
        packet.packet.reset(av_packet_clone(p.packet.get()));
        packet.slot = p.slot;
        packet.time_base = {p.time_base.num, p.time_base.den};
        (void)channel.sender.try_send(std::move(packet));
    }
    while (keyframe_request->load() == 0 && Clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(keyframe_request->load(), 1);
    const std::string warning = fmt::format(
        "[tandra-out] rtmp://127.0.0.1:{}: no key picture from the encoder", nginx.port);
    while (!logged(warning) && Clock::now() < until) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(logged(warning));
    {
        const SinkStatus copy = *lock_sink_status(*status);
        EXPECT_EQ(copy.sessions, 1u);
        EXPECT_EQ(copy.keyframe_requests, 1u);
        EXPECT_FALSE(copy.went_live);
        EXPECT_GT(copy.start_dropped, 0u);
    }
    cancel_flag_set(stop);
    push.join();
    const SinkStatus copy = *lock_sink_status(*status);
    EXPECT_TRUE(copy.finished);
    EXPECT_EQ(copy.phase, "stopped");
}

// Sound and pictures that are not key pictures only, handed to the sink at once.
void send_without_key_pictures(const test::TestProgram& program, OutputSink& sink) {
    for (const test::TestPacket& p : program.packets) {
        if (p.slot == 0 && (p.packet->flags & AV_PKT_FLAG_KEY) != 0) {
            continue;
        }
        sink.send_packet(*p.packet, p.slot, p.time_base.num, p.time_base.den);
    }
}

TEST(PushSink, TheEncodesKeyPictureIntervalReachesThePushThroughTheSinkStart) {
    test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const test::TestProgram& program = test::test_program(true);
    ProgramStreams streams(program);
    const std::string warning = fmt::format(
        "[tandra-out] rtmp://127.0.0.1:{}: no key picture from the encoder", nginx.port);
    const auto start = [&](const std::string& key, std::chrono::nanoseconds interval) {
        SinkOpening opening;
        opening.id = 3;
        opening.target = StreamTarget{fmt::format("rtmp://127.0.0.1:{}/live/{}", nginx.port, key)};
        opening.streams = streams.streams;
        opening.taken = {true, true};
        opening.keyframe_interval = interval;
        return start_sink(opening);
    };
    const auto connected = [](OutputSink& sink) {
        const auto until = Clock::now() + long_bound;
        while (sink.shares.keyframe_request->load() == 0 && Clock::now() < until) {
            std::this_thread::sleep_for(10ms);
        }
        return sink.shares.keyframe_request->load() == 1;
    };

    // An hour between key pictures: no warning where the two seconds assumed before would have
    // given one.
    {
        auto made = start("hourly", std::chrono::hours(1));
        ASSERT_TRUE(made) << fmt_output_error(made.error());
        OutputSink& sink = **made;
        send_without_key_pictures(program, sink);
        ASSERT_TRUE(connected(sink));
        std::this_thread::sleep_for(5s);
        EXPECT_FALSE(logged(warning));
        sink.stop();
        EXPECT_TRUE(status_finished_within(*sink.shares.status, long_bound));
    }
    // A quarter of a second: the warning comes.
    {
        auto made = start("often", 250ms);
        ASSERT_TRUE(made) << fmt_output_error(made.error());
        OutputSink& sink = **made;
        send_without_key_pictures(program, sink);
        ASSERT_TRUE(connected(sink));
        const auto until = Clock::now() + long_bound;
        while (!logged(warning) && Clock::now() < until) {
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_TRUE(logged(warning));
        sink.stop();
        EXPECT_TRUE(status_finished_within(*sink.shares.status, long_bound));
    }
}

TEST(PushSink, AStopWhileNothingListensEndsThePushStopped) {
    const test::TestProgram& program = test::test_program(true);
    PacketChannel channel = make_packet_channel(0, 100);
    const uint16_t port = test::free_tcp_port();
    StreamPushJob job = program_job(program, std::move(channel.receiver),
                                    fmt::format("rtmp://127.0.0.1:{}/live/none", port));
    const auto status = job.status;
    const auto stop = job.stop;
    SinkSubscription observer = subscribe_sink_status(*status);
    auto thread = start_stream_push_thread(std::move(job));
    ASSERT_TRUE(thread);
    std::vector<SinkState> heard;
    ASSERT_TRUE(hear(observer, SinkState::Reconnecting, heard));
    {
        const SinkStatus copy = *lock_sink_status(*status);
        EXPECT_EQ(copy.stage, "reach");
        EXPECT_EQ(copy.note,
                  "the server couldn't be reached; something on this computer or network may be "
                  "blocking streaming connections (a firewall or VPN); trying again");
    }
    cancel_flag_set(stop);
    thread->join();
    const SinkStatus copy = *lock_sink_status(*status);
    EXPECT_TRUE(copy.finished);
    EXPECT_EQ(copy.phase, "stopped");
    EXPECT_FALSE(copy.went_live);
}

// Hands the program's packets to the push's channel in real time on a thread of its own: once,
// or (`loop`) round after round as `Feeder` does, until told to stop.
class ChannelFeeder {
  public:
    ChannelFeeder(const test::TestProgram& program, PacketSender sender, bool loop = false)
        : program_(program), sender_(std::move(sender)), loop_(loop) {
        thread_ = std::thread([this] { run(); });
    }
    ~ChannelFeeder() {
        stop_.store(true);
        thread_.join();
    }
    bool done() const { return done_.load(); }

  private:
    void run() {
        const auto start = Clock::now();
        for (int64_t round = 0; !stop_.load() && (loop_ || round == 0); ++round) {
            for (const test::TestPacket& p : program_.packets) {
                if (stop_.load()) {
                    break;
                }
                const AVRational base{p.time_base.num, p.time_base.den};
                const int64_t shift =
                    av_rescale_q(round * (test::program_seconds + 1), AVRational{1, 1}, base);
                EncodedPacket packet;
                packet.packet.reset(av_packet_clone(p.packet.get()));
                packet.slot = p.slot;
                packet.time_base = {p.time_base.num, p.time_base.den};
                AVPacket& raw = *packet.packet;
                if (raw.pts != AV_NOPTS_VALUE) {
                    raw.pts += shift;
                }
                if (raw.dts != AV_NOPTS_VALUE) {
                    raw.dts += shift;
                }
                const int64_t at = raw.dts != AV_NOPTS_VALUE ? raw.dts : raw.pts;
                std::this_thread::sleep_until(
                    start + std::chrono::microseconds(av_rescale_q(std::max<int64_t>(at, 0), base,
                                                                   AVRational{1, 1000000})));
                (void)sender_.try_send(std::move(packet));
            }
        }
        done_.store(true);
    }

    const test::TestProgram& program_;
    PacketSender sender_;
    bool loop_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST(PushSink, AnSrtPushWithAChosenCardGoesOutOnTheSystemsRouteAndSaysSo) {
    test::SrtListener srt;
    ASSERT_NO_FATAL_FAILURE(srt.start());
    const test::TestProgram& program = test::test_program(false);
    PacketChannel channel = make_packet_channel(0, 10000);
    StreamPushJob job = program_job(program, std::move(channel.receiver),
                                    fmt::format("srt://127.0.0.1:{}?mode=caller", srt.port));
    NetworkChoice choice;
    choice.preferred = CardReference{"lo", std::nullopt};
    job.card_choice = choice;
    const auto status = job.status;
    SinkSubscription observer = subscribe_sink_status(*status);
    std::thread push([job = std::move(job)]() mutable {
        StreamPushCounters counters;
        run_stream_push(job, counters);
    });
    std::vector<SinkState> heard;
    {
        ChannelFeeder feeder(program, channel.sender);
        EXPECT_TRUE(hear(observer, SinkState::Live, heard));
        const auto until = Clock::now() + long_bound;
        while (!feeder.done() && Clock::now() < until) {
            std::this_thread::sleep_for(20ms);
        }
    }
    channel.sender.close();
    channel.sender = {};
    push.join();
    const SinkStatus copy = *lock_sink_status(*status);
    EXPECT_TRUE(copy.finished);
    EXPECT_EQ(copy.phase, "stopped");
    EXPECT_EQ(copy.network, std::nullopt);
    EXPECT_EQ(copy.network_note,
              "SRT can't be sent on a chosen network card (lo): it follows the system's default "
              "network");
    const auto until = Clock::now() + long_bound;
    while (test::probe_file(srt.received()).video_frames < 60 && Clock::now() < until) {
        std::this_thread::sleep_for(100ms);
    }
    srt.process.stop(SIGINT);
    const test::ProbeCounts counts = test::probe_file(srt.received());
    EXPECT_EQ(counts.video_codec, "h264");
    EXPECT_GE(counts.video_frames, 60);  // from the first key picture on
    EXPECT_GT(counts.video_key_frames, 0);
    EXPECT_EQ(counts.audio_codec, "aac");
    EXPECT_GT(counts.audio_frames, 0);
}

// A listener killed and started again on its port; with a passphrase, FFmpeg's failure lines
// quote the address and its "passphrase=", which is no refusal of the server's.
void reach_srt_listener_again(const std::string& passphrase) {
    test::SrtListener srt;
    ASSERT_NO_FATAL_FAILURE(srt.start(0, passphrase));
    const test::TestProgram& program = test::test_program(false);
    PacketChannel channel = make_packet_channel(0, 10000);
    StreamPushJob job =
        program_job(program, std::move(channel.receiver),
                    fmt::format("srt://127.0.0.1:{}?mode=caller{}", srt.port,
                                passphrase.empty() ? "" : "&passphrase=" + passphrase));
    // A window no load outlasts: the listener is started again only after an attempt failed.
    job.reconnect_window = hang_bound;
    job.attempt_timeout = 5s;
    const auto status = job.status;
    SinkSubscription observer = subscribe_sink_status(*status);
    test::JoinedPush push(std::move(job));
    std::vector<SinkState> heard;
    bool given_up = false;
    {
        ChannelFeeder feeder(program, channel.sender, true);
        ASSERT_TRUE(hear(observer, SinkState::Live, heard, hang_bound))
            << heard_and_status(heard, *status);
        srt.process.stop(SIGKILL);
        test::UdpPortHold hold(srt.port);
        // SRT tells the listener gone when it has heard nothing of it for a while, which a busy
        // machine draws out: the wait is for that, however long it takes short of a hang.
        ASSERT_TRUE(hear(observer, SinkState::Reconnecting, heard, hang_bound))
            << heard_and_status(heard, *status);
        // The listener stays down until an attempt has failed against it.
        const auto failed_by = Clock::now() + hang_bound;
        while (Clock::now() < failed_by) {
            const SinkStatus now = *lock_sink_status(*status);
            if (now.finished || now.note == std::string(unreachable_text)) {
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
        const SinkStatus failed = *lock_sink_status(*status);
        given_up = failed.finished;
        EXPECT_FALSE(given_up) << failed.error.value_or("");
        EXPECT_EQ(failed.note, std::string(unreachable_text));
        if (!given_up) {
            const uint16_t port = srt.port;
            hold.release();
            ASSERT_NO_FATAL_FAILURE(srt.start(port, passphrase));
            ASSERT_TRUE(hear(observer, SinkState::Live, heard, hang_bound))
                << heard_and_status(heard, *status);
            // What the listener started again receives: pictures from a key picture on.
            const auto until = Clock::now() + long_bound;
            while (test::probe_file(srt.received()).video_frames < 30 && Clock::now() < until) {
                std::this_thread::sleep_for(100ms);
            }
        }
    }
    channel.sender.close();
    channel.sender = {};
    push.join();
    if (given_up) {
        return;
    }
    srt.process.stop(SIGINT);
    const SinkStatus copy = *lock_sink_status(*status);
    EXPECT_TRUE(copy.finished);
    EXPECT_EQ(copy.phase, "stopped");
    EXPECT_EQ(copy.sessions, 2u);
    EXPECT_EQ(copy.reconnects, 1u);
    const test::ProbeCounts counts = test::probe_file(srt.received());
    EXPECT_EQ(counts.video_codec, "h264");
    EXPECT_GE(counts.video_frames, 30);
    EXPECT_GT(counts.video_key_frames, 0);
    EXPECT_EQ(copy.error, std::nullopt) << *copy.error;
}

TEST(PushSink, AnSrtListenerKilledAndStartedAgainIsReachedAgainWithinTheWindow) {
    reach_srt_listener_again("");
}

TEST(PushSink, AnEncryptedSrtListenerKilledAndStartedAgainIsReachedAgainWithinTheWindow) {
    reach_srt_listener_again("tandra-proof-passphrase");
}

TEST(PushSink, AReconnectRequestWhileLiveConnectsAgainAndOneWhileNotConnectedIsIgnored) {
    test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const test::TestProgram& program = test::test_program(true);
    PacketChannel channel = make_packet_channel(0, 10000);
    StreamPushJob job = program_job(program, std::move(channel.receiver),
                                    fmt::format("rtmp://127.0.0.1:{}/live/again", nginx.port));
    const auto status = job.status;
    const auto request = job.reconnect_request;
    cancel_flag_set(request);  // before any connection: taken and dropped
    SinkSubscription observer = subscribe_sink_status(*status);
    test::JoinedPush push(std::move(job));
    std::vector<SinkState> heard;
    {
        ChannelFeeder feeder(program, channel.sender, true);
        ASSERT_TRUE(hear(observer, SinkState::Live, heard));
        EXPECT_EQ(lock_sink_status(*status)->sessions, 1u);
        cancel_flag_set(request);
        ASSERT_TRUE(hear(observer, SinkState::Reconnecting, heard));
        ASSERT_TRUE(hear(observer, SinkState::Live, heard));
        // Fed on until nginx's copy of the second connection holds pictures: live is told at its
        // first write, which may be all it had sent when the stop came.
        const auto until = Clock::now() + long_bound;
        while (test::probe_file(nginx.recording("again")).video_frames <= 0 &&
               Clock::now() < until) {
            std::this_thread::sleep_for(100ms);
        }
    }
    channel.sender.close();
    channel.sender = {};
    push.join();
    const SinkStatus copy = *lock_sink_status(*status);
    EXPECT_EQ(copy.sessions, 2u);
    EXPECT_EQ(copy.reconnects, 1u);
    EXPECT_TRUE(copy.finished);
    EXPECT_EQ(copy.phase, "stopped");
    nginx.process.stop(SIGQUIT);
    // What nginx recorded of the second connection.
    const test::ProbeCounts counts = test::probe_file(nginx.recording("again"));
    EXPECT_GT(counts.video_frames, 0);
    EXPECT_GT(counts.video_key_frames, 0);
}

TEST(PushSink, AStartDelayOverFiveSecondsWaitsDelayedThenConnects) {
    PacketChannel channel = make_packet_channel(0, 10);
    SinkStatusCell status;
    std::optional<EncodedPacket> first;
    EXPECT_EQ(await_first_packet(channel.receiver, 5s, status, first), FirstPacketWait::NoPacket);
    EXPECT_EQ(lock_sink_status(status)->phase, std::nullopt);

    // While it says "delayed", a packet comes: it is the first packet, and the push connects.
    std::atomic<bool> saw_delayed{false};
    std::thread sender([&] {
        const auto until = Clock::now() + long_bound;
        while (lock_sink_status(status)->phase != "delayed" && Clock::now() < until) {
            std::this_thread::sleep_for(5ms);
        }
        saw_delayed.store(lock_sink_status(status)->phase == "delayed");
        EncodedPacket packet;
        packet.packet.reset(av_packet_alloc());
        packet.slot = 1;
        (void)channel.sender.try_send(std::move(packet));
    });
    EXPECT_EQ(await_first_packet(channel.receiver, long_bound + 10s, status, first),
              FirstPacketWait::Packet);
    sender.join();
    EXPECT_TRUE(saw_delayed.load());
    EXPECT_EQ(lock_sink_status(status)->phase, "connecting");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->slot, 1u);

    channel.sender.close();
    EXPECT_EQ(await_first_packet(channel.receiver, 6s, status, first), FirstPacketWait::Ended);
    const SinkStatus copy = *lock_sink_status(status);
    EXPECT_TRUE(copy.finished);
    EXPECT_EQ(copy.phase, std::nullopt);
}

}  // namespace
}  // namespace tandra::output::stream
