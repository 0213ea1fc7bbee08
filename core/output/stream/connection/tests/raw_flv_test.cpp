#include <signal.h>

#include <gtest/gtest.h>

#include <thread>

#include <fmt/format.h>

#include "output/errors/output_error.h"
#include "output/errors/output_log.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/stream/connection/stream_connection.h"
#include "test_peers.h"
#include "test_program.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;
using test::long_bound;

// A raw FLV writer for the tests: FFmpeg's own FLV muxer writing into memory, each call handing
// over the bytes it made.
class MemoryFlvWriter : public RawFlvWriter {
  public:
    ~MemoryFlvWriter() override {
        if (context_) {
            if (context_->pb) {
                av_freep(&context_->pb->buffer);
                avio_context_free(&context_->pb);
            }
            avformat_free_context(context_);
        }
    }
    std::expected<std::vector<uint8_t>, int> preamble(
        const std::vector<StreamParameters>& streams) override {
        int e = avformat_alloc_output_context2(&context_, nullptr, "flv", nullptr);
        if (e < 0)
            return std::unexpected(e);
        auto* buffer = static_cast<uint8_t*>(av_malloc(4096));
        context_->pb =
            avio_alloc_context(buffer, 4096, 1, this, nullptr, &MemoryFlvWriter::take, nullptr);
        for (const StreamParameters& s : streams) {
            AVStream* stream = avformat_new_stream(context_, nullptr);
            avcodec_parameters_copy(stream->codecpar, s.codec.get());
            stream->codecpar->codec_tag = 0;
            stream->time_base = AVRational{s.num, s.den};
        }
        AVDictionary* options = nullptr;
        av_dict_set(&options, "flvflags", "no_duration_filesize", 0);
        e = avformat_write_header(context_, &options);
        av_dict_free(&options);
        if (e < 0)
            return std::unexpected(e);
        return drained();
    }
    std::expected<std::vector<uint8_t>, int> packet_bytes(AVPacket& packet, uint64_t slot,
                                                          int32_t num, int32_t den) override {
        packet.stream_index = static_cast<int>(slot);
        av_packet_rescale_ts(&packet, AVRational{num, den}, context_->streams[slot]->time_base);
        const int e = av_write_frame(context_, &packet);
        av_packet_unref(&packet);
        if (e < 0)
            return std::unexpected(e);
        return drained();
    }
    std::vector<uint8_t> end_bytes(int64_t) override {
        av_write_trailer(context_);
        return drained();
    }

  private:
    static int take(void* opaque, uint8_t* data, int size) {
        auto* self = static_cast<MemoryFlvWriter*>(opaque);
        self->bytes_.insert(self->bytes_.end(), data, data + size);
        return size;
    }
    std::vector<uint8_t> drained() {
        avio_flush(context_->pb);
        return std::exchange(bytes_, {});
    }
    AVFormatContext* context_ = nullptr;
    std::vector<uint8_t> bytes_;
};

TEST(RawFlv, AWriterOfItsOwnPushesStraightOntoTheConnection) {
    test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const test::TestProgram& program = test::test_program(true);
    const std::string address = fmt::format("rtmp://127.0.0.1:{}/live/raw", nginx.port);
    StreamOpening opening;
    opening.address = address;
    opening.raw_flv = true;
    opening.raw_writer = std::make_unique<MemoryFlvWriter>();
    opening.streams = test::copy_streams(program);
    opening.stop = cancel_flag_new();
    opening.abort = cancel_flag_new();
    opening.time_limit = 10s;
    auto connection = open_stream_output(std::move(opening));
    ASSERT_TRUE(connection) << ffmpeg_error_text(connection.error());
    EXPECT_EQ(connection->kind(), StreamConnection::Kind::RawFlv);
    for (test::TestPacket& p : test::copy_packets(program)) {
        if (p.packet->dts < 0)
            continue;  // the sound encoder's priming, before the first picture
        ASSERT_EQ(write_stream_packet(*connection, *p.packet, p.slot, p.time_base.num,
                                      p.time_base.den, std::nullopt),
                  0);
    }
    finish_stream_output(*connection);
    { StreamConnection closing = std::move(*connection); }
    const auto until = std::chrono::steady_clock::now() + long_bound;
    while (test::probe_file(nginx.recording("raw")).video_frames < program.video_frames &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(100ms);
    }
    nginx.process.stop(SIGQUIT);
    const test::ProbeCounts counts = test::probe_file(nginx.recording("raw"));
    EXPECT_EQ(counts.video_frames, program.video_frames);
    EXPECT_EQ(counts.video_key_frames, program.key_frames);
    EXPECT_GT(counts.audio_frames, 100);
}

TEST(RawFlv, WithoutAWriterTheOpeningFails) {
    StreamOpening opening;
    opening.address = "rtmp://127.0.0.1:1/live/key";
    opening.raw_flv = true;
    auto result = open_stream_output(std::move(opening));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), AVERROR(ENOSYS));
}

TEST(CardBinding, FfmpegsTcpLeavesTheLocalAddressUnusedAndSaysSo) {
    test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const test::TestProgram& program = test::test_program(true);
    const std::string address = fmt::format("rtmp://127.0.0.1:{}/live/bound", nginx.port);
    StreamOpening opening;
    opening.address = address;
    opening.streams = test::copy_streams(program);
    opening.stop = cancel_flag_new();
    opening.abort = cancel_flag_new();
    opening.time_limit = 10s;
    opening.binding = parse_ip("127.0.0.1");
    auto connection = open_stream_output(std::move(opening));
    ASSERT_TRUE(connection) << ffmpeg_error_text(connection.error());
    EXPECT_EQ(connection->unused_options(), std::vector<std::string>{"local_addr"});
    bool said = false;
    for (const std::string& line : recent_output_lines()) {
        said = said || line == fmt::format(
                                   "[tandra-out] rtmp://127.0.0.1:{}: FFmpeg left these "
                                   "connection options unused: local_addr",
                                   nginx.port);
    }
    EXPECT_TRUE(said);
    // Without a binding every option is taken.
    StreamOpening plain;
    plain.address = address + "2";
    plain.streams = test::copy_streams(program);
    plain.stop = cancel_flag_new();
    plain.abort = cancel_flag_new();
    plain.time_limit = 10s;
    auto second = open_stream_output(std::move(plain));
    ASSERT_TRUE(second) << ffmpeg_error_text(second.error());
    EXPECT_TRUE(second->unused_options().empty());
}

}  // namespace
}  // namespace tandra::output::stream
