#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "output/x264/child_process.h"
#include "output/x264/keyframe_pipe.h"
#include "output/x264/x264_codec_parameters.h"
#include "output/x264/x264_encoder.h"
#include "base/clock.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

constexpr uint32_t width = 320;
constexpr uint32_t height = 240;

// A moving colour pattern: bars that slide one step a picture.
std::vector<uint8_t> pattern(int index) {
    std::vector<uint8_t> bytes(size_t{width} * height * 3 / 2);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            bytes[y * width + x] = static_cast<uint8_t>(16 + ((x + y + index * 4) % 220));
        }
    }
    uint8_t* uv = bytes.data() + size_t{width} * height;
    for (uint32_t y = 0; y < height / 2; ++y) {
        for (uint32_t x = 0; x < width; x += 2) {
            uv[y * width + x] = static_cast<uint8_t>(((x / 40 + index) % 8) * 28 + 16);
            uv[y * width + x + 1] = static_cast<uint8_t>(((y / 30 + index) % 8) * 28 + 16);
        }
    }
    return bytes;
}

X264Frame frame_of(const std::vector<uint8_t>& bytes, std::optional<int64_t> pts, bool key) {
    X264Frame f;
    f.y = bytes.data();
    f.y_stride = width;
    f.uv = bytes.data() + size_t{width} * height;
    f.uv_stride = width;
    f.width = width;
    f.height = height;
    f.pts = pts;
    f.keyframe = key;
    return f;
}

X264Config config_30fps() {
    X264Config c;
    c.fps_num = 30;
    c.fps_den = 1;
    c.width = width;
    c.height = height;
    c.kbps = 800;
    c.gop_frames = 60;
    return c;
}

// Kills a running tandra-x264 and waits until it has died, without reaping it: the encoder
// owns that. From then on it reads nothing more.
void kill_and_wait_for_death(int pid) {
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
}

class X264Encoding : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1); }
};

std::vector<X264Packet> all_packets(X264Encoder& encoder) {
    std::vector<X264Packet> out;
    X264Packet p;
    while (read_x264_packet(encoder, p)) {
        out.push_back(std::move(p));
    }
    return out;
}

TEST_F(X264Encoding, TwoSecondsComeBackAsPacketsWithThePicturesTimes) {
    struct Setup {
        std::string name;
        void (*change)(X264Config&);
        bool delayed;  // B-frames reorder the packets
    };
    const std::vector<Setup> setups = {
        {"constant bit rate", [](X264Config&) {}, false},
        {"three B-frames", [](X264Config& c) { c.x264.bframes = 3; }, true},
        {"average bit rate, slow, high", [](X264Config& c) {
             c.x264.rate_control = X264RateControl::vbr;
             c.x264.preset = "slow";
             c.x264.profile = "high";
             c.x264.bframes = 2;
         }, true},
        {"constant quality", [](X264Config& c) {
             c.x264.rate_control = X264RateControl::crf;
             c.x264.crf = 30.5f;
             c.x264.max_kbps = 900;
         }, false},
        {"low latency with film", [](X264Config& c) {
             c.low_latency = true;
             c.x264.tune = "film";
             c.x264.bframes = 3;  // low latency takes none
         }, false},
    };
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.name);
        X264Config config = config_30fps();
        setup.change(config);
        auto encoder = open_x264_encoder(config);
        ASSERT_TRUE(encoder.has_value()) << encoder.error().message;
        ASSERT_GE(encoder->header.size(), 8u);
        // The stream as the muxers see it.
        const auto described = x264_codec_parameters(*encoder);
        ASSERT_NE(described.parameters, nullptr);
        const AVCodecParameters& p = *described.parameters;
        EXPECT_EQ(p.codec_id, AV_CODEC_ID_H264);
        EXPECT_EQ(p.width, 320);
        EXPECT_EQ(p.height, 240);
        EXPECT_EQ(p.bit_rate, 800000);
        EXPECT_EQ(p.profile, config.x264.profile == "high" ? 100 : 77);
        EXPECT_EQ(p.level, encoder->header[7]);
        EXPECT_EQ(p.video_delay, setup.delayed ? 2 : 0);
        EXPECT_EQ(p.color_space, AVCOL_SPC_BT709);
        EXPECT_EQ(described.frame_rate_num, 30u);
        ASSERT_EQ(p.extradata_size, static_cast<int>(encoder->header.size()));
        EXPECT_EQ(std::vector<uint8_t>(p.extradata, p.extradata + p.extradata_size),
                  encoder->header);
        EXPECT_EQ(std::count(p.extradata + p.extradata_size,
                             p.extradata + p.extradata_size + AV_INPUT_BUFFER_PADDING_SIZE, 0),
                  AV_INPUT_BUFFER_PADDING_SIZE);
        std::set<int64_t> sent;
        for (int i = 0; i < 60; ++i) {
            const int64_t pts = 9000 + i * 3;  // the pictures' own clock, not x264's
            sent.insert(pts);
            const auto bytes = pattern(i);
            const auto result = x264_send_frame(*encoder, frame_of(bytes, pts, i == 45));
            ASSERT_TRUE(result.has_value()) << result.error().message;
        }
        const auto finished = finish_x264(*encoder);
        ASSERT_TRUE(finished.has_value()) << finished.error().message;
        const auto packets = all_packets(*encoder);
        std::set<int64_t> got;
        std::set<int64_t> keys;
        std::optional<int64_t> previous_dts;
        for (const auto& p : packets) {
            // In decoding order.
            if (previous_dts) {
                EXPECT_LE(*previous_dts, p.dts);
            }
            previous_dts = p.dts;
            got.insert(p.pts);
            EXPECT_LE(p.dts, p.pts);
            ASSERT_GE(p.data.size(), 5u);
            EXPECT_EQ(std::vector<uint8_t>(p.data.begin(), p.data.begin() + 4),
                      (std::vector<uint8_t>{0, 0, 0, 1}));
            if (p.keyframe) {
                keys.insert(p.pts);
            }
        }
        EXPECT_EQ(got, sent);
        EXPECT_EQ(keys, (std::set<int64_t>{9000, 9000 + 45 * 3}));
        EXPECT_TRUE(packets.front().keyframe);
        X264Packet none;
        const auto after = read_x264_packet(*encoder, none);
        ASSERT_FALSE(after.has_value());
        EXPECT_EQ(after.error().message, "end of stream");
        const auto late = x264_send_frame(*encoder, frame_of(pattern(0), std::nullopt, false));
        ASSERT_FALSE(late.has_value());
        EXPECT_EQ(late.error().message, "x264 was already told the input ended");
    }
}

// The luma of a decoded picture's top-left corner.
int corner_luma(const AVFrame& frame) {
    return frame.data[0][8 * frame.linesize[0] + 8];
}

// Flat pictures, bright or dark, so that a packet's picture can be told by its corner.
std::vector<uint8_t> flat(bool bright) {
    std::vector<uint8_t> bytes(size_t{width} * height * 3 / 2, 128);
    std::fill_n(bytes.begin(), size_t{width} * height, bright ? 235 : 16);
    return bytes;
}

// Each packet holds the picture its time names: the times skip where the program dropped
// pictures, and x264's own numbering of what it was given does not.
TEST_F(X264Encoding, EachPacketHoldsThePictureSentWithItsTime) {
    for (const bool bframes : {false, true}) {
        SCOPED_TRACE(bframes ? "B-frames" : "no B-frames");
        X264Config config = config_30fps();
        config.x264.bframes = bframes ? 3 : 0;
        auto encoder = open_x264_encoder(config);
        ASSERT_TRUE(encoder.has_value()) << encoder.error().message;
        std::map<int64_t, bool> sent;
        int64_t pts = 0;
        for (int i = 0; i < 90; ++i) {
            pts += 1 + (i % 4 == 0 ? 4 : 0);  // gaps, as a starved clock leaves them
            const bool bright = i % 7 < 2;
            sent[pts] = bright;
            const auto bytes = flat(bright);
            ASSERT_TRUE(x264_send_frame(*encoder, frame_of(bytes, pts, i == 0)).has_value());
        }
        ASSERT_TRUE(finish_x264(*encoder).has_value());
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        ASSERT_NE(codec, nullptr);
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        ASSERT_EQ(avcodec_open2(decoder, codec, nullptr), 0);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        std::map<int64_t, bool> decoded;
        const auto receive = [&] {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                decoded[frame->pts] = corner_luma(*frame) > 128;
            }
        };
        std::vector<uint8_t> stream = encoder->header;
        for (const X264Packet& got : all_packets(*encoder)) {
            stream.insert(stream.end(), got.data.begin(), got.data.end());
            ASSERT_EQ(av_new_packet(packet, static_cast<int>(stream.size())), 0);
            std::copy(stream.begin(), stream.end(), packet->data);
            packet->pts = got.pts;
            packet->dts = got.dts;
            ASSERT_EQ(avcodec_send_packet(decoder, packet), 0);
            av_packet_unref(packet);
            stream.clear();
            receive();
        }
        avcodec_send_packet(decoder, nullptr);
        receive();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        EXPECT_EQ(decoded, sent);
    }
}

TEST_F(X264Encoding, AKilledEncoderLeavesTheOtherToEndNormally) {
    auto first = open_x264_encoder(config_30fps());
    ASSERT_TRUE(first.has_value()) << first.error().message;
    auto second = open_x264_encoder(config_30fps());
    ASSERT_TRUE(second.has_value()) << second.error().message;
    for (int i = 0; i < 10; ++i) {
        const auto bytes = pattern(i);
        ASSERT_TRUE(x264_send_frame(*first, frame_of(bytes, i, false)).has_value());
        ASSERT_TRUE(x264_send_frame(*second, frame_of(bytes, i, false)).has_value());
    }
    const auto killed = x264_process_id(*first);
    ASSERT_TRUE(killed.has_value());
    kill_and_wait_for_death(*killed);
    // Writing to the dead encoder is an error that restarts it, never a SIGPIPE.
    int64_t pts = 10;
    ASSERT_TRUE(poll_until([&] {
        const auto bytes = pattern(static_cast<int>(pts));
        const auto sent = x264_send_frame(*first, frame_of(bytes, pts++, false));
        return sent.has_value() && first->restarts == 1;
    }));
    ASSERT_TRUE(first->restart_note.has_value());
    EXPECT_TRUE(first->restart_note->starts_with("the x264 encoder ")) << *first->restart_note;
    // What the dead process gave before it stopped is queued already; the rest comes from the
    // restarted one, which also takes the pictures the dead one never read.
    const std::deque<X264Packet> before(first->packets.begin(), first->packets.end());
    first->packets.clear();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(x264_send_frame(*first, frame_of(pattern(i), pts++, false)).has_value());
    }
    // A picture without a time stamp follows the newest one taken, across the restart.
    EXPECT_EQ(x264_next_pts(*first), pts);
    ASSERT_TRUE(x264_send_frame(*first, frame_of(pattern(0), std::nullopt, false)).has_value());
    ++pts;
    for (int i = 10; i < 60; ++i) {
        ASSERT_TRUE(x264_send_frame(*second, frame_of(pattern(i), i, false)).has_value());
    }
    const auto finished = finish_x264(*second);
    ASSERT_TRUE(finished.has_value()) << finished.error().message;
    std::set<int64_t> got;
    for (const auto& p : all_packets(*second)) {
        got.insert(p.pts);
    }
    std::set<int64_t> sent;
    for (int i = 0; i < 60; ++i) {
        sent.insert(i);
    }
    EXPECT_EQ(got, sent);
    const auto first_finished = finish_x264(*first);
    EXPECT_TRUE(first_finished.has_value()) << first_finished.error().message;
    std::set<int64_t> restarted;
    std::optional<X264Packet> earliest;
    for (auto& p : all_packets(*first)) {
        restarted.insert(p.pts);
        if (!earliest || p.pts < earliest->pts) {
            earliest = std::move(p);
        }
    }
    ASSERT_TRUE(earliest.has_value());
    EXPECT_TRUE(earliest->keyframe) << earliest->pts;
    for (int64_t t = 10; t < pts; ++t) {
        EXPECT_TRUE(restarted.contains(t)) << t;
    }
    for (const auto& p : before) {
        EXPECT_LT(p.pts, 10);
    }
}

TEST_F(X264Encoding, TheFourthStopWithinThirtySecondsIsFatal) {
    auto encoder = open_x264_encoder(config_30fps());
    ASSERT_TRUE(encoder.has_value()) << encoder.error().message;
    const auto bytes = pattern(0);
    int64_t pts = 0;
    for (uint64_t stop = 1; stop <= 4; ++stop) {
        const auto pid = x264_process_id(*encoder);
        ASSERT_TRUE(pid.has_value());
        kill_and_wait_for_death(*pid);
        ASSERT_TRUE(poll_until([&] {
            [[maybe_unused]] const auto sent = x264_send_frame(*encoder, frame_of(bytes, pts++, false));
            return encoder->restarts == stop || encoder->fatal.has_value();
        }));
        EXPECT_EQ(encoder->fatal.has_value(), stop == 4) << stop;
    }
    EXPECT_EQ(encoder->restarts, 3u);
    const std::string fatal = "the x264 encoder (tandra-x264) stopped 4 times in 30 s; last: ";
    EXPECT_TRUE(encoder->fatal->starts_with(fatal)) << *encoder->fatal;
    const auto refused = x264_send_frame(*encoder, frame_of(bytes, pts, false));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, *encoder->fatal);
}

// The start of every stand-in for tandra-x264: it finds the keyframe pipe among its arguments,
// opens it as descriptor 3 and writes an FLV stream header with its sequence header.
constexpr const char* fake_encoder_start =
    "#!/bin/bash\n"
    "while [ $# -gt 0 ]; do [ \"$1\" = --qpfile ] && q=\"$2\"; shift; done\n"
    "exec 3<\"$q\"\n"
    "printf 'FLV\\x01\\x01\\x00\\x00\\x00\\x09\\x00\\x00\\x00\\x00"
    "\\x09\\x00\\x00\\x13\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
    "\\x17\\x00\\x00\\x00\\x00\\x01\\x4d\\x00\\x1f\\xff\\xe1\\x00\\x02\\x67\\x4d"
    "\\x01\\x00\\x01\\x68\\x00\\x00\\x00\\x1e'\n";

std::string write_script(const std::string& name, const std::string& text) {
    const std::string path =
        ::testing::TempDir() + name + "-" + std::to_string(::getpid()) + ".sh";
    std::ofstream script(path);
    script << text;
    script.close();
    ::chmod(path.c_str(), 0700);
    return path;
}

// A stand-in for tandra-x264 that opens the keyframe pipe and sends a stream header; the first
// time it then never reads a picture, later times it reads and drops them.
std::string write_stuck_encoder(const std::string& marker) {
    return write_script(
        "stuck-x264",
        std::string(fake_encoder_start) + "if [ -e '" + marker +
            "' ]; then cat <&3 >/dev/null & exec cat >/dev/null; fi\n"
            "touch '" + marker + "'\n"
            "exec sleep 1000\n");
}

TEST(X264Stall, AnEncoderThatStopsReadingIsEndedAfterFifteenSeconds) {
    const std::string marker =
        ::testing::TempDir() + "stuck-x264-" + std::to_string(::getpid()) + ".once";
    std::remove(marker.c_str());
    const std::string stuck = write_stuck_encoder(marker);
    ::setenv("TANDRA_X264", stuck.c_str(), 1);
    auto encoder = open_x264_encoder(config_30fps());
    ASSERT_TRUE(encoder.has_value()) << encoder.error().message;
    const auto bytes = pattern(0);
    int64_t pts = 0;
    // The writer blocks on the first picture, the fourth send once two more wait; the watch
    // ends the process after 15 s and the encoder restarts it and hands the pictures over again.
    EXPECT_TRUE(poll_until([&] {
        [[maybe_unused]] const auto sent = x264_send_frame(*encoder, frame_of(bytes, pts++, false));
        return encoder->restarts == 1;
    }));
    EXPECT_EQ(encoder->restart_note, "the x264 encoder stopped answering for 15 s; restarted");
    EXPECT_FALSE(encoder->fatal.has_value());
    encoder = std::unexpected(Error{});
    ::unsetenv("TANDRA_X264");
    std::remove(stuck.c_str());
    std::remove(marker.c_str());
}

// The same stand-in on the encoder's own clock, driven by hand: the watch ends it on its first
// look after the clock passed 15 s of one write, and the encoder restarts it.
TEST(X264Stall, AnEncoderThatStopsReadingIsEndedOnTheEncoderClockAndRestarted) {
    const std::string marker =
        ::testing::TempDir() + "stuck-x264-" + std::to_string(::getpid()) + ".clock";
    std::remove(marker.c_str());
    const std::string stuck = write_stuck_encoder(marker);
    ::setenv("TANDRA_X264", stuck.c_str(), 1);
    auto time = std::make_shared<ManualClock>();
    auto encoder = open_x264_encoder(config_30fps(), std::make_shared<const EncoderClock>(time));
    ASSERT_TRUE(encoder.has_value()) << encoder.error().message;
    const auto bytes = pattern(0);
    int64_t pts = 0;
    ASSERT_TRUE(x264_send_frame(*encoder, frame_of(bytes, pts++, false)).has_value());
    ASSERT_TRUE(poll_until([&] { return x264_writer_busy(*encoder); }));
    time->advance(std::chrono::milliseconds(14999));
    time->advance(std::chrono::milliseconds(2));
    EXPECT_TRUE(poll_until([&] {
        [[maybe_unused]] const auto sent = x264_send_frame(*encoder, frame_of(bytes, pts++, false));
        return encoder->restarts == 1;
    }));
    EXPECT_EQ(encoder->restart_note, "the x264 encoder stopped answering for 15 s; restarted");
    EXPECT_FALSE(encoder->fatal.has_value());
    encoder = std::unexpected(Error{});
    ::unsetenv("TANDRA_X264");
    std::remove(stuck.c_str());
    std::remove(marker.c_str());
}

TEST(X264Start, AnEncoderThatExitsBeforeOpeningThePipeNeverStarts) {
    const std::string quitter = write_script(
        "quitting-x264", "#!/bin/bash\necho 'x264 [error]: no input' >&2\nexit 3\n");
    ::setenv("TANDRA_X264", quitter.c_str(), 1);
    auto encoder = open_x264_encoder(config_30fps());
    ::unsetenv("TANDRA_X264");
    std::remove(quitter.c_str());
    ASSERT_FALSE(encoder.has_value());
    EXPECT_TRUE(encoder.error().message.starts_with("x264 never opened its keyframe pipe"))
        << encoder.error().message;
}

TEST(X264Start, AnEncoderThatNeverOpensThePipeFailsAfterTenSecondsOfTheEncoderClock) {
    const std::string sleeper = write_script("sleeping-x264", "#!/bin/bash\nexec sleep 1000\n");
    ::setenv("TANDRA_X264", sleeper.c_str(), 1);
    auto time = std::make_shared<ManualClock>();
    auto clock = std::make_shared<const EncoderClock>(time);
    auto start = std::async(std::launch::async, [clock] {
        return open_x264_encoder(config_30fps(), clock);
    });
    // Time moves on by hand until the start gives up; it never gives up on its own.
    EXPECT_EQ(start.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_TRUE(poll_until([&] {
        time->advance(std::chrono::seconds(1));
        return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    auto encoder = start.get();
    ::unsetenv("TANDRA_X264");
    std::remove(sleeper.c_str());
    ASSERT_FALSE(encoder.has_value());
    EXPECT_EQ(encoder.error().message, "x264 never opened its keyframe pipe");
    EXPECT_GE(time->monotonic_ns(), std::chrono::nanoseconds(std::chrono::seconds(10)));
}

TEST(X264Start, EachPictureGetsItsNumberedLineOnTheKeyframePipe) {
    const std::string lines_path =
        ::testing::TempDir() + "x264-lines-" + std::to_string(::getpid()) + ".txt";
    std::remove(lines_path.c_str());
    const std::string recorder = write_script(
        "recording-x264", std::string(fake_encoder_start) + "cat <&3 >'" + lines_path +
                              "' &\nexec cat >/dev/null\n");
    ::setenv("TANDRA_X264", recorder.c_str(), 1);
    auto encoder = open_x264_encoder(config_30fps());
    ::unsetenv("TANDRA_X264");
    ASSERT_TRUE(encoder.has_value()) << encoder.error().message;
    const auto bytes = pattern(0);
    for (int64_t pts = 0; pts < 31; ++pts) {
        ASSERT_TRUE(x264_send_frame(*encoder, frame_of(bytes, pts, pts == 5)).has_value());
    }
    EXPECT_TRUE(finish_x264(*encoder).has_value());
    std::string expected;
    for (int number = 0; number < 31; ++number) {
        expected += std::to_string(number) + (number == 0 || number == 5 ? " K\n" : " A\n");
    }
    std::string recorded;
    EXPECT_TRUE(poll_until([&] {
        std::ifstream file(lines_path);
        recorded.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return recorded == expected;
    })) << recorded;
    std::remove(recorder.c_str());
    std::remove(lines_path.c_str());
}

TEST_F(X264Encoding, FfprobeCountsTheFramesOfTheProgramsFlv) {
    auto arguments = x264_arguments(config_30fps());
    ASSERT_TRUE(arguments.has_value()) << arguments.error().message;
    auto pipe = create_keyframe_pipe();
    ASSERT_TRUE(pipe.has_value()) << pipe.error().message;
    arguments->push_back("--qpfile");
    arguments->push_back(pipe->name());
    arguments->push_back("-");
    auto child = spawn_with_pipes(TANDRA_X264_TEST_PROGRAM, *arguments);
    ASSERT_TRUE(child.has_value()) << child.error().message;
    // The writing end opens once the program has opened the reading end; without waiting
    // forever when it never does.
    OwnedFd keyframes;
    ASSERT_TRUE(poll_until([&] {
        keyframes = OwnedFd(::open(pipe->name().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        return static_cast<bool>(keyframes) || child_has_exited(*child);
    }));
    ASSERT_TRUE(keyframes);
    ASSERT_EQ(::fcntl(keyframes.get(), F_SETFL, 0), 0);
    const std::string path =
        ::testing::TempDir() + "tandra-x264-" + std::to_string(::getpid()) + ".flv";
    std::thread copy([fd = child->stdout_read.get(), path] {
        std::ofstream file(path, std::ios::binary);
        char chunk[65536];
        ssize_t n = 0;
        while ((n = ::read(fd, chunk, sizeof chunk)) > 0) {
            file.write(chunk, n);
        }
    });
    for (int i = 0; i < 60; ++i) {
        const std::string line = std::to_string(i) + (i == 0 ? " K\n" : " A\n");
        ASSERT_EQ(::write(keyframes.get(), line.data(), line.size()),
                  static_cast<ssize_t>(line.size()));
        const auto bytes = pattern(i);
        ASSERT_EQ(::write(child->stdin_write.get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    keyframes.reset();
    child->stdin_write.reset();
    copy.join();
    EXPECT_EQ(wait_child(*child), 0);

    const std::string command =
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,nb_read_frames -of default=noprint_wrappers=1 '" +
        path + "' 2>&1";
    std::FILE* probe = ::popen(command.c_str(), "r");
    ASSERT_NE(probe, nullptr);
    std::string report;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, probe) != nullptr) {
        report += buffer;
    }
    EXPECT_EQ(::pclose(probe), 0) << report;
    EXPECT_EQ(report, "codec_name=h264\nwidth=320\nheight=240\nnb_read_frames=60\n");
    std::remove(path.c_str());
}

TEST(X264Arguments, CommandLinesFollowTheOptions) {
    X264Config hd;
    hd.fps_num = 60;
    hd.width = 1280;
    hd.height = 720;
    hd.kbps = 6000;
    hd.gop_frames = 120;
    const auto args = x264_arguments(hd);
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(*args, (std::vector<std::string>{
                         "--preset", "veryfast", "--profile", "main", "--bitrate", "6000",
                         "--vbv-maxrate", "6000", "--vbv-bufsize", "12000", "--nal-hrd", "cbr",
                         "--keyint", "120", "--min-keyint", "120", "--bframes", "0",
                         "--colorprim", "bt709", "--transfer", "bt709", "--colormatrix", "bt709",
                         "--range", "tv", "--input-range", "tv", "--demuxer", "raw",
                         "--input-csp", "nv12", "--input-res", "1280x720", "--fps", "60/1",
                         "--muxer", "flv", "--log-level", "warning", "--no-progress", "-o", "-"}));

    const auto value_after = [](const std::vector<std::string>& a, const std::string& name) {
        for (size_t i = 0; i + 1 < a.size(); ++i) {
            if (a[i] == name) {
                return a[i + 1];
            }
        }
        return std::string("(absent)");
    };
    struct Case {
        void (*change)(X264Config&);
        std::string name;
        std::string value;
    };
    const std::vector<Case> cases = {
        {[](X264Config& c) { c.kbps = 50; }, "--bitrate", "100"},
        {[](X264Config& c) {
             c.kbps = 3001;
             c.x264.rate_control = X264RateControl::vbr;
         },
         "--vbv-maxrate", "4501"},
        {[](X264Config& c) {
             c.kbps = 3001;
             c.x264.rate_control = X264RateControl::vbr;
         },
         "--vbv-bufsize", "9002"},
        {[](X264Config& c) {
             c.x264.tune = "film,zerolatency";
             c.low_latency = true;
         },
         "--tune", "film,zerolatency"},
        {[](X264Config& c) { c.low_latency = true; }, "--tune", "zerolatency"},
        {[](X264Config& c) {
             c.low_latency = true;
             c.x264.bframes = 3;
         },
         "--bframes", "0"},
        {[](X264Config& c) { c.x264.bframes = 16; }, "--bframes", "16"},
        {[](X264Config& c) {
             c.x264.rate_control = X264RateControl::crf;
             c.x264.crf = 18.5f;
         },
         "--crf", "18.5"},
        // The keyframe interval is at most 10 s of frames.
        {[](X264Config& c) { c.x264.keyint = 4000000000u; }, "--keyint", "600"},
        {[](X264Config& c) { c.gop_frames = 0; }, "--keyint", "1"},
    };
    for (const auto& c : cases) {
        X264Config config = hd;
        c.change(config);
        const auto a = x264_arguments(config);
        ASSERT_TRUE(a.has_value()) << a.error().message;
        EXPECT_EQ(value_after(*a, c.name), c.value) << c.name;
    }
    X264Config low = hd;
    low.low_latency = true;
    const auto low_args = x264_arguments(low);
    ASSERT_TRUE(low_args.has_value());
    EXPECT_NE(std::ranges::find(*low_args, "--no-scenecut"), low_args->end());

    X264Config odd = hd;
    odd.width = 1281;
    const auto refused = x264_arguments(odd);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "x264 needs an even size, not 1281x720");
}

TEST(X264Finding, TandraX264NamingAFolderFails) {
    ::setenv("TANDRA_X264", "/tmp", 1);
    const auto found = find_x264();
    ::unsetenv("TANDRA_X264");
    ASSERT_FALSE(found.has_value());
    EXPECT_EQ(found.error().message, "TANDRA_X264 names /tmp, which isn't there");
}

}  // namespace
}  // namespace tandra
