#include "tests/recording_sink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

namespace tandra::output::body_test {

namespace {

std::unexpected<OutputError> refuse(std::string reason) {
    return std::unexpected(OutputError(Other{std::move(reason)}));
}

}  // namespace

RecordingSink::~RecordingSink() {
    stop();
}

void RecordingSink::send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                                int32_t time_base_den) {
    if (stopped || stream >= stream_of.size() || stream_of[stream] < 0) {
        return;
    }
    AVPacket* copy = av_packet_clone(&packet);
    if (!copy) {
        return;
    }
    AVStream* out = format->streams[stream_of[stream]];
    copy->stream_index = out->index;
    av_packet_rescale_ts(copy, AVRational{time_base_num, time_base_den}, out->time_base);
    const int size = copy->size;
    const bool video = out->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    const int written = av_interleaved_write_frame(format, copy);
    av_packet_free(&copy);
    SinkStatusGuard status = lock_sink_status(*shares.status);
    if (written < 0) {
        status->error = "the test file refused a packet";
        return;
    }
    status->phase = "live";
    ++status->packets;
    status->bytes += static_cast<uint64_t>(size);
    if (video) {
        ++status->video_frames;
    }
}

void RecordingSink::stop() {
    if (stopped) {
        return;
    }
    stopped = true;
    if (format) {
        if (header_written) {
            av_write_trailer(format);
        }
        avio_closep(&format->pb);
        avformat_free_context(format);
        format = nullptr;
    }
    SinkStatusGuard status = lock_sink_status(*shares.status);
    status->phase = "stopped";
    status->finished = true;
}

namespace {

std::expected<OutputSinkPtr, OutputError> make_recording_sink(
    const SinkOpening& opening, const std::filesystem::path& other_targets) {
    const auto* file = std::get_if<FileTarget>(&opening.target);
    if (!file && other_targets.empty()) {
        return refuse("the test sink writes files only");
    }
    auto sink = std::make_unique<RecordingSink>();
    const std::string path = file ? file->path.string() : other_targets.string();
    if (avformat_alloc_output_context2(&sink->format, nullptr, nullptr, path.c_str()) < 0) {
        return refuse("no container for " + path);
    }
    for (size_t i = 0; i < opening.streams.size(); ++i) {
        if (!opening.taken[i]) {
            sink->stream_of.push_back(-1);
            continue;
        }
        const PipelineStream& stream = opening.streams[i];
        AVStream* out = avformat_new_stream(sink->format, nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, stream.parameters.get()) < 0) {
            return refuse("the test file's stream couldn't be made");
        }
        out->codecpar->codec_tag = 0;
        out->time_base = AVRational{stream.time_base_num, stream.time_base_den};
        if (stream.kind == StreamKind::MainVideo) {
            out->avg_frame_rate = AVRational{stream.time_base_den, stream.time_base_num};
            out->r_frame_rate = out->avg_frame_rate;
        }
        sink->stream_of.push_back(out->index);
    }
    if (avio_open(&sink->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        return refuse("can't open " + path);
    }
    if (avformat_write_header(sink->format, nullptr) < 0) {
        return refuse("the test file's header couldn't be written");
    }
    sink->header_written = true;
    return sink;
}

}  // namespace

SinkMaker recording_sinks(std::filesystem::path other_targets) {
    return [other_targets](const SinkOpening& opening) {
        return make_recording_sink(opening, other_targets);
    };
}

}  // namespace tandra::output::body_test
