#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

#include "output/sink/muxer/muxer_options.h"
#include "output/sink/muxer/sink_format.h"

namespace tandra::output {
namespace {

SinkFormat file(const char* path) {
    return sink_format(MuxerFile{path});
}
SinkFormat address(const char* text) {
    return sink_format(MuxerAddress{text});
}

TEST(SinkFormat, AFileNamedMkvInAnyCaseIsMatroska) {
    EXPECT_EQ(file("/tmp/show.mkv"), (SinkFormat{"/tmp/show.mkv", "matroska"}));
    EXPECT_EQ(file("/tmp/SHOW.MKV").muxer, "matroska");
    EXPECT_EQ(file("/tmp/show.MkV").muxer, "matroska");
}

TEST(SinkFormat, EveryOtherFileIsMp4) {
    EXPECT_EQ(file("/tmp/show.mp4"), (SinkFormat{"/tmp/show.mp4", "mp4"}));
    EXPECT_EQ(file("/tmp/show.mov").muxer, "mp4");
    EXPECT_EQ(file("/tmp/show").muxer, "mp4");
    EXPECT_EQ(file("..").muxer, "mp4");
    EXPECT_EQ(file("/tmp/.mkv").muxer, "mp4");  // a hidden file named like an extension
    EXPECT_EQ(file("/tmp/show.mkv.part").muxer, "mp4");
}

TEST(SinkFormat, SrtAndUdpAddressesAreMpegTsAndOthersFlv) {
    EXPECT_EQ(address("srt://host:9000?streamid=x"),
              (SinkFormat{"srt://host:9000?streamid=x", "mpegts"}));
    EXPECT_EQ(address("SRT://host:9000").muxer, "mpegts");
    EXPECT_EQ(address("udp://239.0.0.1:1234").muxer, "mpegts");
    EXPECT_EQ(address("tcp://host:1935").muxer, "flv");
    EXPECT_EQ(address("http://host/live").muxer, "flv");
}

TEST(MuxerTargetLabel, AnAddressShowsItsSchemeAndServerAlone) {
    EXPECT_EQ(muxer_target_label(MuxerAddress{"srt://host:9000?streamid=secret"}),
              "srt://host:9000");
    EXPECT_EQ(muxer_target_label(MuxerAddress{"udp://user:password@239.0.0.1:1234/x"}),
              "udp://239.0.0.1:1234");
    EXPECT_EQ(muxer_target_label(MuxerAddress{"tcp://host:1935#key"}), "tcp://host:1935");
    EXPECT_EQ(muxer_target_label(MuxerAddress{"host:1935/key"}), "host:1935");
    EXPECT_EQ(muxer_target_label(MuxerAddress{"user:pw@host:1935/key"}), "host:1935");
    EXPECT_EQ(muxer_target_label(MuxerFile{"/tmp/show.mp4"}), "/tmp/show.mp4");
}

TEST(MuxerError, AFileCantBeWrittenAndAnAddressNotStreamedTo) {
    EXPECT_EQ(fmt_output_error(muxer_error(MuxerFile{"/tmp/x/show.mp4"}, AVERROR(ENOENT))),
              "can't write /tmp/x/show.mp4: No such file or directory");
    EXPECT_EQ(fmt_output_error(muxer_error(MuxerAddress{"srt://user:pw@host:9000?passphrase=p"},
                                           AVERROR(ECONNREFUSED))),
              "stream to srt://host:9000: Connection refused");
    EXPECT_EQ(fmt_output_error(muxer_error(MuxerAddress{"udp://host:1"}, AVERROR_INVALIDDATA)),
              "stream to udp://host:1: Invalid data found when processing input");
}

bool has(const MuxerOptions& options, const std::string& key, const std::string& value) {
    for (const auto& [k, v] : options) {
        if (k == key && v == value) {
            return true;
        }
    }
    return false;
}

TEST(MuxerOptions, AnAddressGetsItsTimeOutAndNoHeaderOptions) {
    const MuxerTarget target = MuxerAddress{"udp://host:1234"};
    EXPECT_EQ(io_options(target, std::chrono::seconds(10)),
              (MuxerOptions{{"rw_timeout", "10000000"}}));
    EXPECT_TRUE(header_options(target, false).empty());
}

TEST(MuxerOptions, AFileGetsNoTimeOut) {
    EXPECT_TRUE(io_options(MuxerFile{"/tmp/a.mp4"}, std::chrono::seconds(10)).empty());
    EXPECT_TRUE(io_options(MuxerFile{"/tmp/a.mkv"}, std::chrono::seconds(10)).empty());
}

TEST(MuxerOptions, MatroskaCutsAClusterEverySecond) {
    EXPECT_EQ(header_options(MuxerFile{"/tmp/A.MKV"}, false),
              (MuxerOptions{{"cluster_time_limit", "1000"}, {"flush_packets", "1"}}));
}

TEST(MuxerOptions, Mp4WritesItsHeaderAtOnceAndAFragmentAtLeastEverySecond) {
    const MuxerOptions options = header_options(MuxerFile{"/tmp/a.mp4"}, false);
    EXPECT_TRUE(has(options, "movflags", "frag_keyframe+empty_moov+default_base_moof"));
    EXPECT_TRUE(has(options, "frag_duration", "1000000"));
    EXPECT_TRUE(has(options, "flush_packets", "1"));
    EXPECT_TRUE(has(header_options(MuxerFile{"/tmp/a.mp4"}, true), "movflags",
                    "frag_keyframe+empty_moov+default_base_moof+delay_moov"));
}

}  // namespace
}  // namespace tandra::output

#include "output/sink/muxer/muxer_output.h"

namespace tandra::output {
namespace {

TEST(FileFrameRate, IsTheInverseOfTheVideoTimeBase) {
    EXPECT_EQ(file_frame_rate({1, 60}), (PacketTimeBase{60, 1}));
    EXPECT_EQ(file_frame_rate({0, 60}), (PacketTimeBase{60, 1}));
    EXPECT_EQ(file_frame_rate({1001, 60000}), (PacketTimeBase{60000, 1001}));
    EXPECT_EQ(file_frame_rate({1, 0}), std::nullopt);
}

}  // namespace
}  // namespace tandra::output
