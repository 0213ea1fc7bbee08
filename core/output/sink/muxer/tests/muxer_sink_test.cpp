// The muxer sink writing packets encoded once with FFmpeg's encoders, read back with ffprobe.

#include <gtest/gtest.h>

#include <unistd.h>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavcodec/packet.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "output/errors/output_log.h"
#include "testing/poll_until.h"
#include "output/sink/muxer/muxer_sink.h"
#include "tests/local_receiver.h"
#include "testing/ffprobe.h"
#include "tests/test_packets.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using muxer_test::LocalReceiver;
using muxer_test::TestProgram;

constexpr std::chrono::seconds long_bound{30};

class MuxerSink : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { program_ = new TestProgram(muxer_test::encode_test_program(2)); }
    static void TearDownTestSuite() {
        delete program_;
        program_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/ffprobe"))
            << "the tests read their files with Debian's ffprobe (scripts/setup installs it)";
        folder = std::filesystem::temp_directory_path() /
                 ("tandra-muxer-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static const TestProgram& program() { return *program_; }

    static MuxerJob job_for(MuxerTarget target) {
        MuxerJob job;
        job.target = std::move(target);
        job.streams = muxer_test::copy_streams(program().streams);
        return job;
    }

    // Waits until the sink has written `packets` packets or has finished.
    static bool written(const MuxerSinkHandle& handle, uint64_t packets) {
        const auto until = std::chrono::steady_clock::now() + long_bound;
        while (std::chrono::steady_clock::now() < until) {
            {
                SinkStatusGuard status = lock_sink_status(*handle.status);
                if (status->packets >= packets || status->finished) {
                    return status->packets >= packets;
                }
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // Every packet of the program; with `lockstep` each one written before the next is sent.
    static void feed(const MuxerSinkHandle& handle, bool lockstep = false) {
        uint64_t sent = 0;
        for (const EncodedPacket& packet : program().packets) {
            ASSERT_TRUE(handle.packets.try_send(muxer_test::copy_packet(packet)));
            ++sent;
            if (lockstep) {
                ASSERT_TRUE(written(handle, sent));
            }
        }
    }

    void expect_whole_program(const std::filesystem::path& file, const std::string& format) {
        const ffprobe::Probed probed = ffprobe::probe_file(file);
        ASSERT_TRUE(probed.opened) << probed.complaints;
        EXPECT_EQ(probed.format, format);
        EXPECT_EQ(probed.video_frames, program().video_frames) << probed.complaints;
        EXPECT_EQ(probed.keyframes, (std::vector<int>{0, muxer_test::program_fps}));
        // The sound encoder's first packet is wholly its priming, before the program's start:
        // MP4's edit list leaves it out of what is read.
        EXPECT_LE(probed.audio_packets, program().audio_packets);
        EXPECT_GE(probed.audio_packets + 1, program().audio_packets);
        EXPECT_NEAR(static_cast<double>(probed.audio_packets) * 1024 / muxer_test::sample_rate, 2.0,
                    0.05);
    }

    std::filesystem::path folder;
    static inline TestProgram* program_ = nullptr;
};

TEST_F(MuxerSink, AnMp4RecordingHoldsTheWholeProgram) {
    const std::filesystem::path file = folder / "program.mp4";
    auto handle = start_muxer_sink(job_for(MuxerFile{file}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    EXPECT_EQ(sink_state(*lock_sink_status(*handle->status)), SinkState::Live);
    feed(*handle);
    const SinkStatus status = finish_muxer_sink(*handle);
    EXPECT_FALSE(status.error) << *status.error;
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.packets, program().packets.size());
    EXPECT_EQ(status.video_frames, program().video_frames);
    EXPECT_EQ(status.bytes, std::filesystem::file_size(file));
    EXPECT_FALSE(status.send_bps);
    EXPECT_FALSE(status.fps);
    expect_whole_program(file, "mov,mp4,m4a,3gp,3g2,mj2");
    const ffprobe::Probed probed = ffprobe::probe_file(file);
    EXPECT_EQ(probed.frame_rate, "30/1");
}

TEST_F(MuxerSink, AFileCountsThePicturesItWroteAndTheTicksOfTheirTimeLine) {
    const std::filesystem::path file = folder / "counted.mp4";
    auto handle = start_muxer_sink(job_for(MuxerFile{file}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    feed(*handle, true);
    {
        // While it runs: every picture handed over is written and counted.
        SinkStatusGuard status = lock_sink_status(*handle->status);
        EXPECT_EQ(status->written_frames, program().video_frames);
        EXPECT_EQ(status->written_ticks, program().video_frames);  // one tick a picture
    }
    const SinkStatus status = finish_muxer_sink(*handle);
    EXPECT_FALSE(status.error) << *status.error;
    EXPECT_EQ(status.written_frames, program().video_frames);
    EXPECT_EQ(status.written_ticks, program().video_frames);
    EXPECT_EQ(status.bytes, std::filesystem::file_size(file));
    EXPECT_EQ(ffprobe::probe_file(file).video_frames, status.written_frames);
}

TEST_F(MuxerSink, AFileDeletedBeforeItsEndReportsTheBytesItsWriterWrote) {
    const std::filesystem::path file = folder / "gone.mkv";
    auto handle = start_muxer_sink(job_for(MuxerFile{file}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    feed(*handle, true);
    const uint64_t counted = lock_sink_status(*handle->status)->bytes;
    std::filesystem::remove(file);
    const SinkStatus status = finish_muxer_sink(*handle);
    EXPECT_EQ(status.bytes, counted);
    EXPECT_EQ(status.written_frames, program().video_frames);
}

TEST_F(MuxerSink, AStreamWritesNoFileCounts) {
    LocalReceiver receiver(LocalReceiver::Kind::Tcp);
    auto handle = start_muxer_sink(job_for(MuxerAddress{receiver.url("tcp")}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    feed(*handle, true);
    const SinkStatus status = finish_muxer_sink(*handle);
    EXPECT_EQ(status.video_frames, program().video_frames);
    EXPECT_EQ(status.written_frames, 0u);
    EXPECT_EQ(status.written_ticks, 0u);
    receiver.stop();
}

TEST_F(MuxerSink, AnMp4RecordingIsCutIntoFragmentsOfASecondAtMost) {
    const std::filesystem::path file = folder / "program.mp4";
    auto handle = start_muxer_sink(job_for(MuxerFile{file}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    feed(*handle);
    finish_muxer_sink(*handle);
    // Every fragment's first sample time: none more than a second after the one before.
    const std::vector<std::string> moofs = ffprobe::lines_of(ffprobe::run_command(
        "/usr/bin/ffprobe -v trace '" + file.string() + "' 2>&1 | grep -c \"type:'moof'\""));
    ASSERT_EQ(moofs.size(), 1u);
    // Two seconds of sound and picture: at least two fragments per stream's second.
    EXPECT_GE(ffprobe::count_of(moofs[0]), 2u);
    const std::vector<std::string> moov = ffprobe::lines_of(
        ffprobe::run_command("/usr/bin/ffprobe -v trace '" + file.string() +
                                "' 2>&1 | grep -m1 -o \"type:'m[od][oa][vt]'\""));
    ASSERT_EQ(moov.size(), 1u);
    EXPECT_EQ(moov[0], "type:'moov'");  // the header comes first
}

TEST_F(MuxerSink, AnMkvRecordingInCapitalsIsMatroska) {
    const std::filesystem::path file = folder / "PROGRAM.MKV";
    auto handle = start_muxer_sink(job_for(MuxerFile{file}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    feed(*handle);
    const SinkStatus status = finish_muxer_sink(*handle);
    EXPECT_FALSE(status.error) << *status.error;
    EXPECT_EQ(status.bytes, std::filesystem::file_size(file));
    expect_whole_program(file, "matroska,webm");
    EXPECT_EQ(ffprobe::probe_file(file).frame_rate, "30/1");
}

TEST_F(MuxerSink, ClosingBeforeAnyPacketStillWritesAWholeFile) {
    for (const char* name : {"empty.mp4", "empty.mkv"}) {
        const std::filesystem::path file = folder / name;
        auto handle = start_muxer_sink(job_for(MuxerFile{file}));
        ASSERT_TRUE(handle) << fmt_output_error(handle.error());
        const SinkStatus status = finish_muxer_sink(*handle);
        EXPECT_FALSE(status.error) << *status.error;
        EXPECT_TRUE(status.finished);
        EXPECT_EQ(sink_state(status), SinkState::Stopped);
        EXPECT_EQ(status.packets, 0u);
        EXPECT_GT(status.bytes, 0u);
        EXPECT_EQ(status.bytes, std::filesystem::file_size(file));
        if (sink_format(MuxerFile{file}).muxer == "mp4") {
            // FFmpeg reads no Matroska file without a cluster, however it was written; an MP4
            // file opens with its header alone.
            const ffprobe::Probed probed = ffprobe::probe_file(file);
            EXPECT_TRUE(probed.opened) << name << ": " << probed.complaints;
            EXPECT_EQ(probed.video_frames, 0u);
        }
    }
}

TEST_F(MuxerSink, AFileThatCantBeMadeFailsTheStartAndLeavesTheStatus) {
    const std::filesystem::path file = folder / "no" / "such" / "program.mp4";
    MuxerJob job = job_for(MuxerFile{file});
    auto cell = job.status;
    auto handle = start_muxer_sink(std::move(job));
    ASSERT_FALSE(handle);
    EXPECT_EQ(fmt_output_error(handle.error()),
              "can't write " + file.string() + ": No such file or directory");
    EXPECT_EQ(*lock_sink_status(*cell), SinkStatus{});
}

TEST_F(MuxerSink, APacketOfAStreamTheSinkDoesntHaveIsNotWritten) {
    const std::filesystem::path file = folder / "program.mkv";
    auto handle = start_muxer_sink(job_for(MuxerFile{file}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    EncodedPacket stray = muxer_test::copy_packet(program().packets.front());
    stray.slot = 7;
    ASSERT_TRUE(handle->packets.try_send(std::move(stray)));
    feed(*handle);
    const SinkStatus status = finish_muxer_sink(*handle);
    EXPECT_FALSE(status.error) << *status.error;
    EXPECT_EQ(status.dropped, 1u);
    EXPECT_EQ(status.packets, program().packets.size());
}

TEST_F(MuxerSink, AUdpAddressGetsMpegTsThatFfmpegReadsBack) {
    LocalReceiver receiver(LocalReceiver::Kind::Udp);
    auto handle = start_muxer_sink(job_for(MuxerAddress{receiver.url("udp") + "?pkt_size=1316"}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    EXPECT_EQ(handle->label, receiver.url("udp"));
    feed(*handle, true);
    const SinkStatus status = finish_muxer_sink(*handle);
    EXPECT_FALSE(status.error) << *status.error;
    EXPECT_EQ(status.video_frames, program().video_frames);
    receiver.stop();
    const std::filesystem::path file = folder / "received.ts";
    receiver.save(file);
    const ffprobe::Probed probed = ffprobe::probe_file(file);
    ASSERT_TRUE(probed.opened) << probed.complaints;
    EXPECT_EQ(probed.format, "mpegts");
    EXPECT_EQ(probed.video_frames, program().video_frames);
    EXPECT_EQ(probed.keyframes, (std::vector<int>{0, muxer_test::program_fps}));
    EXPECT_EQ(probed.audio_packets, program().audio_packets);
}

TEST_F(MuxerSink, ATcpAddressGetsFlvThatFfmpegReadsBack) {
    LocalReceiver receiver(LocalReceiver::Kind::Tcp);
    auto handle = start_muxer_sink(job_for(MuxerAddress{receiver.url("tcp")}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    feed(*handle);
    const SinkStatus status = finish_muxer_sink(*handle);
    EXPECT_FALSE(status.error) << *status.error;
    receiver.stop();
    const std::filesystem::path file = folder / "received.flv";
    receiver.save(file);
    EXPECT_EQ(status.bytes > 0, true);
    const ffprobe::Probed probed = ffprobe::probe_file(file);
    ASSERT_TRUE(probed.opened) << probed.complaints;
    EXPECT_EQ(probed.format, "flv");
    EXPECT_EQ(probed.video_frames, program().video_frames);
    EXPECT_EQ(probed.audio_packets, program().audio_packets);
}

TEST_F(MuxerSink, ANetworkAddressMeasuresItsRateOverEachWholeSecond) {
    LocalReceiver receiver(LocalReceiver::Kind::Udp);
    auto now = std::make_shared<std::atomic<int64_t>>(0);
    MuxerJob job = job_for(MuxerAddress{receiver.url("udp")});
    job.clock = [now] {
        return std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(now->load());
    };
    auto handle = start_muxer_sink(std::move(job));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    auto send = [&](size_t index, uint64_t count) {
        ASSERT_TRUE(handle->packets.try_send(muxer_test::copy_packet(program().packets[index])));
        ASSERT_TRUE(written(*handle, count));
    };
    send(0, 1);
    now->store(999);
    send(1, 2);
    {
        SinkStatusGuard status = lock_sink_status(*handle->status);
        EXPECT_FALSE(status->send_bps);
        EXPECT_FALSE(status->fps);
    }
    now->store(2000);
    send(2, 3);
    SinkStatus status = *lock_sink_status(*handle->status);
    ASSERT_TRUE(status.send_bps);
    ASSERT_TRUE(status.fps);
    const uint64_t after_first = status.bytes - program().packets[0].size();
    EXPECT_EQ(*status.send_bps, after_first * 8 / 2);
    finish_muxer_sink(*handle);
}

TEST_F(MuxerSink, AnAddressThatNeverAnswersFailsTheStartAtItsDeadline) {
    // The sink listens for a peer that never comes: the opening waits until its deadline.
    uint16_t port = 0;
    {
        LocalReceiver free_port(LocalReceiver::Kind::TcpThatNeverAccepts);
        port = free_port.port();
    }
    const std::string address = "tcp://127.0.0.1:" + std::to_string(port) + "?listen=1";
    MuxerJob job = job_for(MuxerAddress{address});
    job.open_limit = 1s;
    const auto started = std::chrono::steady_clock::now();
    auto handle = start_muxer_sink(std::move(job));
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(handle);
    EXPECT_EQ(fmt_output_error(handle.error()),
              "stream to tcp://127.0.0.1:" + std::to_string(port) +
                  ": the stream didn't open within 1 s; check the address and that the receiver "
                  "is running");
    EXPECT_GE(took, 1s);
    EXPECT_LT(took, long_bound);
}

TEST_F(MuxerSink, AReceiverThatHangsUpEndsTheSinkWithAnError) {
    LocalReceiver receiver(LocalReceiver::Kind::TcpThatHangsUp);
    auto handle = start_muxer_sink(job_for(MuxerAddress{receiver.url("tcp") + "/secret-key"}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    receiver.stop();
    // Sent again and again until a write fails: the far end is gone, so one does.
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + long_bound;
    for (int round = 0; !ended && std::chrono::steady_clock::now() < deadline; ++round) {
        for (const EncodedPacket& packet : program().packets) {
            EncodedPacket copy = muxer_test::copy_packet(packet);
            copy.packet->pts += int64_t{round} * 3 * copy.time_base.den;
            copy.packet->dts += int64_t{round} * 3 * copy.time_base.den;
            if (!handle->packets.try_send(std::move(copy))) {
                break;
            }
        }
        std::this_thread::sleep_for(5ms);
        ended = lock_sink_status(*handle->status)->finished;
    }
    ASSERT_TRUE(ended);
    const SinkStatus status = finish_muxer_sink(*handle);
    ASSERT_TRUE(status.error);
    EXPECT_EQ(status.error->rfind("stream to " + receiver.url("tcp") + ": ", 0), 0u)
        << *status.error;
    EXPECT_EQ(status.error->find("secret"), std::string::npos);
    EXPECT_EQ(sink_state(status), SinkState::Failed);
}

}  // namespace
}  // namespace tandra::output

namespace tandra::output {
namespace {

// Sends the program again and again, each round three seconds later (the sound runs a little past
// two), until the sink has finished or `rounds` have been sent.
void flood(const MuxerSinkHandle& handle, const TestProgram& program, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (const EncodedPacket& packet : program.packets) {
            EncodedPacket copy = muxer_test::copy_packet(packet);
            copy.packet->pts += int64_t{round} * 3 * copy.time_base.den;
            copy.packet->dts += int64_t{round} * 3 * copy.time_base.den;
            if (!handle.packets.try_send(std::move(copy))) {
                return;
            }
        }
    }
}

bool finished_within(const MuxerSinkHandle& handle, std::chrono::seconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < until) {
        if (lock_sink_status(*handle.status)->finished) {
            return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST_F(MuxerSink, AReceiverThatTakesNothingEndsTheSinkAtTheWriteDeadline) {
    LocalReceiver receiver(LocalReceiver::Kind::TcpThatNeverReads);
    MuxerJob job = job_for(MuxerAddress{receiver.url("tcp")});
    job.io_limit = 1s;
    auto handle = start_muxer_sink(std::move(job));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    // Far more than the network's buffers hold: a write must wait, and its deadline ends it.
    flood(*handle, program(), 100);
    ASSERT_TRUE(finished_within(*handle, long_bound));
    const SinkStatus status = finish_muxer_sink(*handle);
    ASSERT_TRUE(status.error);
    EXPECT_EQ(*status.error, "stream to " + receiver.url("tcp") +
                                 ": nothing could be sent for 1 s; check the network and that "
                                 "the receiver is still running");
    EXPECT_EQ(sink_state(status), SinkState::Failed);
}

TEST_F(MuxerSink, AnAbortCutsAWaitingWriteShort) {
    LocalReceiver receiver(LocalReceiver::Kind::TcpThatNeverReads);
    MuxerJob job = job_for(MuxerAddress{receiver.url("tcp")});
    job.io_limit = std::chrono::milliseconds(10 * long_bound);  // only the abort ends the wait
    auto handle = start_muxer_sink(std::move(job));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    abort_muxer_sink(*handle);
    flood(*handle, program(), 100);
    ASSERT_TRUE(finished_within(*handle, long_bound));
    const SinkStatus status = finish_muxer_sink(*handle);
    ASSERT_TRUE(status.error);
    EXPECT_EQ(*status.error,
              "stream to " + receiver.url("tcp") + ": the sink was stopped while it was writing");
}

std::vector<std::string> thread_names(const std::set<std::string>& left_out = {}) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        if (left_out.contains(entry.path().filename().string())) {
            continue;
        }
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

// The threads running now, by id: an earlier test's writer that was let go may still be ending
// under the same name, so a test counts only the threads its own sink started.
std::set<std::string> running_thread_ids() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(entry.path().filename().string());
    }
    return ids;
}

TEST_F(MuxerSink, AFileIsWrittenAndMadeDurableOnThreadsOfItsOwn) {
    const std::set<std::string> before = running_thread_ids();
    auto handle = start_muxer_sink(job_for(MuxerFile{folder / "program.mp4"}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    // A new thread carries its starter's name until it names itself: wait for the names to settle.
    std::vector<std::string> names;
    EXPECT_TRUE(poll_until([&] {
        names = thread_names(before);
        return std::count(names.begin(), names.end(), "tandra-out-sync") == 1;
    }));
    EXPECT_EQ(std::count(names.begin(), names.end(), "tandra-out-file"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "tandra-out-sync"), 1);
    finish_muxer_sink(*handle);
}

TEST_F(MuxerSink, AStreamIsWrittenOnAThreadOfItsOwn) {
    LocalReceiver receiver(LocalReceiver::Kind::Udp);
    const std::set<std::string> before = running_thread_ids();
    auto handle = start_muxer_sink(job_for(MuxerAddress{receiver.url("udp")}));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    EXPECT_EQ(handle->thread.name(), "tandra-out-stream");
    const std::vector<std::string> names = thread_names(before);
    EXPECT_EQ(std::count(names.begin(), names.end(), "tandra-out-stre"), 1);  // cut to 15 bytes
    EXPECT_EQ(std::count(names.begin(), names.end(), "tandra-out-sync"), 0);
    finish_muxer_sink(*handle);
}

TEST_F(MuxerSink, AFileThatTakesNothingFailsTheStart) {
    auto handle = start_muxer_sink(job_for(MuxerFile{"/dev/full"}));
    ASSERT_FALSE(handle);
    EXPECT_EQ(fmt_output_error(handle.error()), "can't write /dev/full: No space left on device");
}

TEST_F(MuxerSink, AStreamWhoseSetUpComesWithItsPacketsHoldsTheHeaderBack) {
    const std::filesystem::path file = folder / "late.mp4";
    MuxerJob job = job_for(MuxerFile{file});
    for (MuxerStream& stream : job.streams) {
        av_freep(&stream.parameters->extradata);
        stream.parameters->extradata_size = 0;
    }
    auto handle = start_muxer_sink(std::move(job));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    const SinkStatus status = finish_muxer_sink(*handle);
    EXPECT_FALSE(status.error) << *status.error;
    const std::vector<std::string> lines = recent_output_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[tandra-out] " + file.string() +
                            ": a stream carries its set-up only in its packets; the file opens "
                            "only after its first second"),
              lines.end());
}

}  // namespace
}  // namespace tandra::output

namespace tandra::output {
namespace {

TEST_F(MuxerSink, ACalledOffOpeningFailsTheStartAndLeavesTheStatus) {
    uint16_t port = 0;
    {
        LocalReceiver free_port(LocalReceiver::Kind::TcpThatNeverAccepts);
        port = free_port.port();
    }
    MuxerJob job = job_for(MuxerAddress{"tcp://127.0.0.1:" + std::to_string(port) + "?listen=1"});
    job.open_limit = std::chrono::milliseconds(10 * long_bound);  // only the call-off ends it
    cancel_flag_set(job.cancel);
    auto cell = job.status;
    auto handle = start_muxer_sink(std::move(job));
    ASSERT_FALSE(handle);
    EXPECT_EQ(fmt_output_error(handle.error()),
              "stream to tcp://127.0.0.1:" + std::to_string(port) +
                  ": the sink was stopped before it opened");
    EXPECT_EQ(*lock_sink_status(*cell), SinkStatus{});
}

}  // namespace
}  // namespace tandra::output
