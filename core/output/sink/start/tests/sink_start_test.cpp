// Starting and ending sinks with writers of the tests' own: a writer that never answers its start,
// one that refuses, one that ends without a word, one that never ends; the kinds this build
// refuses; and the labels that never show a stream key.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <chrono>
#include <thread>

#include "output/sink/start/destination_label.h"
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
    return SinkTimes{200ms, 200ms, 200ms};
}

std::string error_text(const std::expected<OutputSinkPtr, OutputError>& made) {
    return made ? std::string("started") : fmt_output_error(made.error());
}

TEST(SinkStart, AWriterThatNeverAnswersItsStartIsGivenUpWithinTheLimit) {
    Opening o(StreamTarget{"udp://user:secret@10.255.255.1:9000/key?token=x"});
    auto released = std::make_shared<std::atomic<bool>>(false);
    const auto started = Clock::now();
    auto made = start_sink(o.opening, quick(), [released](MuxerJob job, Sender<StartReport>) {
        while (!job.abort->load()) {
            std::this_thread::sleep_for(1ms);
        }
        released->store(true);
    });
    EXPECT_LT(Clock::now() - started, patience);
    ASSERT_FALSE(made);
    EXPECT_EQ(error_text(made),
              "stream to udp://10.255.255.1:9000: it didn't open within 0 s; check that the "
              "address is right and its receiver is running");
    const auto until = Clock::now() + patience;
    while (!released->load() && Clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(released->load()) << "the writer was told to give up";
}

TEST(SinkStart, TheStartLimitIsTenSecondsUnlessToldOtherwise) {
    EXPECT_EQ(SinkTimes{}.start_limit, 10s);
}

TEST(SinkStart, AWriterThatRefusesGivesItsOwnError) {
    Opening o(FileTarget{"/tmp/never/there.mp4", false});
    auto made = start_sink(o.opening, quick(), [](MuxerJob, Sender<StartReport> report) {
        (void)report.try_send(std::unexpected(OutputError(CantWrite{"/tmp/never/there.mp4", "no"})));
    });
    EXPECT_EQ(error_text(made), "can't write /tmp/never/there.mp4: no");
}

TEST(SinkStart, AWriterThatEndsWithoutAWord) {
    Opening o(FileTarget{"/tmp/x.mkv", false});
    auto made = start_sink(o.opening, quick(), [](MuxerJob, Sender<StartReport>) {});
    EXPECT_EQ(error_text(made), "the output thread ended before it started");
}

TEST(SinkStart, AWriterThatNeverEndsIsLetGoWithItsStatusSayingSo) {
    Opening o(FileTarget{"/tmp/x.mkv", false});
    auto gone = std::make_shared<std::atomic<bool>>(false);
    auto made = start_sink(o.opening, quick(), [gone](MuxerJob, Sender<StartReport> report) {
        (void)report.try_send(StartReport{});
        while (!gone->load()) {
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(made) << error_text(made);
    std::shared_ptr<SinkStatusCell> status = (*made)->shares.status;
    const auto started = Clock::now();
    (*made)->stop();
    EXPECT_LT(Clock::now() - started, patience);
    {
        SinkStatusGuard s = lock_sink_status(*status);
        EXPECT_TRUE(s->finished);
        EXPECT_EQ(s->phase, "stopped");
        EXPECT_EQ(s->note, let_go_note);
    }
    made->reset();
    gone->store(true);
}

TEST(SinkStart, AWriterThatIsToldToGiveUpEndsTheSinkOnTheSecondWait) {
    Opening o(FileTarget{"/tmp/x.mkv", false});
    auto made = start_sink(o.opening, quick(), [](MuxerJob job, Sender<StartReport> report) {
        (void)report.try_send(StartReport{});
        while (!job.abort->load()) {
            std::this_thread::sleep_for(1ms);
        }
        lock_sink_status(*job.status)->finished = true;
    });
    ASSERT_TRUE(made) << error_text(made);
    (*made)->stop();
    SinkStatusGuard s = lock_sink_status(*(*made)->shares.status);
    EXPECT_TRUE(s->finished);
    EXPECT_FALSE(s->note) << "it ended itself";
}

TEST(SinkStart, KindsThisBuildCannotWriteAreRefusedClearly) {
    EXPECT_EQ(error_text(start_sink(Opening(StreamTarget{"rtmp://live.host/app/KEY"}).opening)),
              "stream to rtmp://live.host: pushing to RTMP, RTMPS and SRT servers isn't "
              "available in this build");
    EXPECT_EQ(error_text(start_sink(Opening(StreamTarget{"srt://host:9000?streamid=KEY"}).opening)),
              "stream to srt://host:9000: pushing to RTMP, RTMPS and SRT servers isn't available "
              "in this build");
    EXPECT_EQ(error_text(start_sink(Opening(VodStreamTarget{"srt://host/KEY", 99}).opening)),
              "stream to srt://host: VOD-safe audio requires Twitch RTMP or RTMPS");
    EXPECT_EQ(error_text(start_sink(Opening(VodStreamTarget{"rtmps://host/app/KEY", 99}).opening)),
              "stream to rtmps://host: streaming with VOD-safe audio isn't available in this build");
    EXPECT_EQ(error_text(start_sink(Opening(OpusTarget{0}).opening)),
              "publishing over WHIP or Quillet isn't available in this build");
    EXPECT_EQ(error_text(start_sink(Opening(LayeredTarget{}).opening)),
              "publishing over WHIP or Quillet isn't available in this build");
    EXPECT_EQ(error_text(start_sink(Opening(VideoOnlyTarget{}).opening)),
              "publishing over WHIP or Quillet isn't available in this build");
}

TEST(SinkStart, AStreamDelayIsRefusedUntilThisBuildHasOne) {
    Opening o(StreamTarget{"udp://127.0.0.1:9"});
    o.opening.delay = SinkDelay{1000, 30s};
    EXPECT_EQ(error_text(start_sink(o.opening)), "a stream delay isn't available in this build");
}

TEST(DestinationLabel, OnlySchemeAndHostAreShown) {
    EXPECT_EQ(redact_destination("rtmp://host/app/key"), "rtmp://host");
    EXPECT_EQ(redact_destination("srt://host:9000?streamid=x"), "srt://host:9000");
    EXPECT_EQ(redact_destination("rtmps://user:password@host/app/key"), "rtmps://host");
    EXPECT_EQ(redact_destination("host/app"), "host");
    EXPECT_EQ(redact_destination("udp://239.0.0.1:1234?pkt_size=1316"), "udp://239.0.0.1:1234");
}

TEST(DestinationLabel, PushAddressesByTheirScheme) {
    EXPECT_EQ(address_kind("rtmp:host/app"), AddressKind::Push);
    EXPECT_EQ(address_kind("rtmps://host"), AddressKind::Push);
    EXPECT_EQ(address_kind("srt://host:1"), AddressKind::Push);
    EXPECT_EQ(address_kind("udp://host:1"), AddressKind::Plain);
    EXPECT_EQ(address_kind("/tmp/out.flv"), AddressKind::Plain);
}

TEST(MuxerFormat, ByExtensionAndScheme) {
    EXPECT_EQ(muxer_format("/a/show.MKV", true).second, "matroska");
    EXPECT_EQ(muxer_format("/a/show.mkv", true).second, "matroska");
    EXPECT_EQ(muxer_format("/a/.mkv", true).second, "mp4");
    EXPECT_EQ(muxer_format("/a/show", true).second, "mp4");
    EXPECT_EQ(muxer_format("srt://h:1", false).second, "mpegts");
    EXPECT_EQ(muxer_format("SRT://h:1", false).second, "flv");
    EXPECT_EQ(muxer_format("udp://h:1", false).second, "flv");
}

}  // namespace
}  // namespace tandra::output
