#include "output/sink/start/publish_start.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <span>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

#include "output/sink/publish/h264_frame.h"
#include "output/sink/publish/publish_plan.h"

namespace tandra::output {

namespace {

// A publication's writing thread as the sink's end needs it.
class PublishWriter final : public SinkWriter {
  public:
    PublishWriter(NamedThread thread, std::shared_ptr<SinkStatusCell> status,
                  std::shared_ptr<std::atomic<bool>> abort)
        : thread_(std::move(thread)), status_(std::move(status)), abort_(std::move(abort)) {}
    ~PublishWriter() override { let_go(); }

    // The channel ends when the feed (or its stream delay) lets its sender go; the writer holds
    // none, so nothing here keeps it open.
    void close() override {}
    bool finished_within(std::chrono::milliseconds limit) override {
        if (!status_finished_within(*status_, limit)) {
            return false;
        }
        if (thread_.joinable()) {
            thread_.join();  // its last act was the status
        }
        return true;
    }
    void abort() override { abort_->store(true); }
    NamedThread take_thread() override { return std::move(thread_); }
    void let_go() override {
        if (thread_.joinable()) {
            // Past the bounded waits for its end: it holds only its own job and shared cells.
            std::thread([thread = std::move(thread_)]() mutable { thread.join(); }).detach();
        }
    }

  private:
    NamedThread thread_;
    std::shared_ptr<SinkStatusCell> status_;
    std::shared_ptr<std::atomic<bool>> abort_;
};

bool is_video(StreamKind kind) {
    return kind == StreamKind::MainVideo || kind == StreamKind::Rung;
}

}  // namespace

std::optional<PublishKind> publish_kind(const OutputTarget& target,
                                        const PublisherFactory& publishers) {
    if (std::holds_alternative<OpusTarget>(target) && publishers.whip) {
        return PublishKind::Whip;
    }
    if (std::holds_alternative<LayeredTarget>(target) && publishers.quillet) {
        return PublishKind::Quillet;
    }
    return std::nullopt;
}

PublishLayout publish_layout(const SinkOpening& opening) {
    PublishLayout layout;
    uint64_t audio = 0;
    for (size_t i = 0; i < opening.streams.size() && i < opening.taken.size(); ++i) {
        if (!opening.taken[i]) {
            continue;
        }
        const PipelineStream& stream = opening.streams[i];
        if (is_video(stream.kind)) {
            layout.tracks.push_back({PublishTrackKind::Video, layout.video_parameters.size()});
            std::span<const uint8_t> header;
            if (stream.parameters && stream.parameters->extradata &&
                stream.parameters->extradata_size > 0) {
                header = {stream.parameters->extradata,
                          static_cast<size_t>(stream.parameters->extradata_size)};
            }
            layout.video_parameters.push_back(annex_b_parameters(header));
        } else {
            layout.tracks.push_back({PublishTrackKind::Audio, audio++});
        }
    }
    return layout;
}

std::expected<OpenedWriter, OutputError> start_publish_writer(const SinkOpening& opening,
                                                              const PublisherFactory& publishers,
                                                              PublishWriterJob job) {
    PublishLayout layout = publish_layout(opening);
    PacketChannel channel = make_packet_channel(job.channel_bytes, job.channel_packets);
    auto abort = std::make_shared<std::atomic<bool>>(false);
    std::expected<NamedThread, OutputError> thread;
    if (job.kind == PublishKind::Whip) {
        auto plan = publishers.whip(opening);
        if (!plan) {
            return std::unexpected(std::move(plan).error());
        }
        WhipSinkJob sink;
        sink.packets = std::move(channel.receiver);
        sink.status = job.status;
        sink.start = std::move(plan->start);
        sink.delay = job.delay;
        sink.tracks = std::move(layout.tracks);
        sink.video_parameters = std::move(layout.video_parameters);
        sink.keyframe_request = job.keyframe_request;
        if (plan->reconnect_request) {
            sink.outside_request = std::move(plan->reconnect_request);
        }
        sink.clock = job.clock;
        sink.abort = abort;
        thread = start_whip_sink(std::move(sink));
    } else {
        if (layout.video_parameters.empty()) {
            // The same rule as the WHIP layer plan: a publication needs a taken video track.
            return std::unexpected(OutputError(
                Stream{std::string(quillet_publication_label), std::string(no_video_to_send)}));
        }
        auto plan = publishers.quillet(opening);
        if (!plan) {
            return std::unexpected(std::move(plan).error());
        }
        QuilletSinkJob sink;
        sink.packets = std::move(channel.receiver);
        sink.status = job.status;
        sink.start = std::move(plan->start);
        sink.delay = job.delay;
        sink.tracks = std::move(layout.tracks);
        sink.video_parameters = std::move(layout.video_parameters);
        sink.metadata_tracks = std::move(plan->metadata_tracks);
        sink.keyframe_request = job.keyframe_request;
        if (plan->keyframe_request) {
            sink.outside_request = std::move(plan->keyframe_request);
        }
        sink.metadata = std::move(plan->metadata);
        sink.clock = job.clock;
        sink.abort = abort;
        thread = start_quillet_sink(std::move(sink));
    }
    if (!thread) {
        return std::unexpected(std::move(thread).error());
    }
    OpenedWriter opened;
    opened.packets = std::move(channel.sender);
    opened.writer =
        std::make_unique<PublishWriter>(std::move(*thread), job.status, std::move(abort));
    return opened;
}

}  // namespace tandra::output
