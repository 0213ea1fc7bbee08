#include "output/sink/start/interim_muxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <chrono>
#include <filesystem>
#include <system_error>

#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/sink/start/destination_label.h"

namespace tandra::output {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto call_limit = std::chrono::seconds(10);
constexpr auto lane_look = std::chrono::milliseconds(50);

struct CallDeadline {
    std::shared_ptr<std::atomic<bool>> abort;
    std::atomic<int64_t> until_ns{0};
    void arm() {
        until_ns.store((Clock::now() + call_limit).time_since_epoch().count());
    }
};

int interrupt_call(void* opaque) {
    auto* deadline = static_cast<CallDeadline*>(opaque);
    if (deadline->abort && deadline->abort->load()) {
        return 1;
    }
    return Clock::now().time_since_epoch().count() > deadline->until_ns.load() ? 1 : 0;
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

OutputError muxer_error(const MuxerJob& job, int code) {
    if (job.file) {
        return CantWrite{job.address, ffmpeg_error_text(code)};
    }
    return Stream{redact_destination(job.address), ffmpeg_error_text(code)};
}

struct Output {
    AVFormatContext* format = nullptr;
    ~Output() {
        if (format) {
            if (format->pb) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
        }
    }
};

}  // namespace

std::pair<std::string, std::string> muxer_format(const std::string& address, bool file) {
    if (file) {
        const std::filesystem::path path(address);
        const std::string name = path.filename().string();
        const size_t dot = name.rfind('.');
        const bool mkv = name != ".." && dot != std::string::npos && dot != 0 &&
                         lower(name.substr(dot + 1)) == "mkv";
        return {address, mkv ? "matroska" : "mp4"};
    }
    return {address, address.starts_with("srt://") ? "mpegts" : "flv"};
}

void run_muxer_sink(MuxerJob job, Sender<StartReport> started) {
    const auto [address, muxer] = muxer_format(job.address, job.file);
    CallDeadline deadline;
    deadline.abort = job.abort;
    deadline.arm();
    Output out;
    int code = avformat_alloc_output_context2(&out.format, nullptr, muxer.c_str(), address.c_str());
    if (code < 0 || !out.format) {
        (void)started.try_send(std::unexpected(muxer_error(job, code < 0 ? code : AVERROR_UNKNOWN)));
        return;
    }
    out.format->interrupt_callback = AVIOInterruptCB{interrupt_call, &deadline};
    AVDictionary* io_options = nullptr;
    if (!job.file) {
        av_dict_set(&io_options, "rw_timeout", "10000000", 0);
    }
    code = avio_open2(&out.format->pb, address.c_str(), AVIO_FLAG_WRITE,
                      &out.format->interrupt_callback, &io_options);
    av_dict_free(&io_options);
    if (code < 0) {
        (void)started.try_send(std::unexpected(muxer_error(job, code)));
        return;
    }
    for (const MuxerStream& stream : job.streams) {
        AVStream* made = avformat_new_stream(out.format, nullptr);
        if (!made || avcodec_parameters_copy(made->codecpar, stream.parameters.get()) < 0) {
            (void)started.try_send(std::unexpected(muxer_error(job, AVERROR_UNKNOWN)));
            return;
        }
        made->codecpar->codec_tag = 0;
        made->time_base = AVRational{stream.time_base_num, stream.time_base_den};
        if (job.file && stream.video) {
            made->avg_frame_rate =
                AVRational{stream.time_base_den, stream.time_base_num <= 1 ? 1 : stream.time_base_num};
            made->r_frame_rate = made->avg_frame_rate;
        }
    }
    AVDictionary* header_options = nullptr;
    if (job.file) {
        if (muxer == "matroska") {
            av_dict_set(&header_options, "cluster_time_limit", "1000", 0);
        } else {
            av_dict_set(&header_options, "movflags", "frag_keyframe+empty_moov+default_base_moof",
                        0);
            av_dict_set(&header_options, "frag_duration", "1000000", 0);
        }
        av_dict_set(&header_options, "flush_packets", "1", 0);
    }
    deadline.arm();
    code = avformat_write_header(out.format, &header_options);
    av_dict_free(&header_options);
    if (code < 0) {
        (void)started.try_send(std::unexpected(muxer_error(job, code)));
        return;
    }
    if (job.file) {
        avio_flush(out.format->pb);
    }
    (void)started.try_send(StartReport{});
    started = Sender<StartReport>();

    std::optional<OutputError> failed;
    for (;;) {
        if (job.abort && job.abort->load()) {
            break;
        }
        auto next = job.packets.recv_timeout(lane_look);
        if (!next) {
            if (next.error() == RecvError::Disconnected) {
                break;
            }
            if (job.finish && job.finish->load()) {
                if (auto last = job.packets.try_recv(); last) {
                    next = std::move(last);
                } else {
                    break;  // given up and nothing left
                }
            } else {
                continue;
            }
        }
        EncodedPacket packet = std::move(*next);
        if (!packet.packet || packet.slot >= job.streams.size()) {
            continue;
        }
        AVPacket* p = packet.packet.get();
        const int size = p->size;
        AVStream* stream = out.format->streams[packet.slot];
        p->stream_index = static_cast<int>(packet.slot);
        av_packet_rescale_ts(p, AVRational{packet.time_base_num, packet.time_base_den},
                             stream->time_base);
        deadline.arm();
        code = av_interleaved_write_frame(out.format, p);
        packet.packet.reset();
        if (code < 0) {
            failed = muxer_error(job, code);
            break;
        }
        SinkStatusGuard status = lock_sink_status(*job.status);
        if (!status->phase) {
            status->phase = "live";
            status->went_live = true;
        }
        status->bytes += static_cast<uint64_t>(size);
        ++status->packets;
        if (packet.slot == 0) {
            ++status->video_frames;
        }
    }
    const bool aborted = job.abort && job.abort->load();
    int trailer = 0;
    if (!failed && !aborted) {
        deadline.arm();
        trailer = av_write_trailer(out.format);
    }
    avio_closep(&out.format->pb);
    SinkStatusGuard status = lock_sink_status(*job.status);
    if (failed) {
        status->error = fmt_output_error(*failed);
        status->phase = "failed";
    } else if (trailer < 0 && !status->error) {
        status->error = fmt_output_error(muxer_error(job, trailer));
    } else if (!failed) {
        status->phase = "stopped";
    }
    if (job.file) {
        std::error_code unread;
        const auto size = std::filesystem::file_size(job.address, unread);
        if (!unread) {
            status->bytes = size;
        }
    }
    status->finished = true;
}

}  // namespace tandra::output
