#include "output/sink/muxer/muxer_sink.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <fmt/format.h>

#include "media/slots/cancel_flag.h"
#include "output/errors/output_log.h"
#include "output/sink/muxer/file_output.h"
#include "output/sink/muxer/muxer_options.h"
#include "output/sink/muxer/send_rate.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

// How much longer than the open limit the start waits for the thread's word: a call FFmpeg cannot
// interrupt (a name lookup) may run on past the deadline.
constexpr std::chrono::milliseconds start_grace{2000};

using StartResult = std::expected<void, OutputError>;

struct MuxerRun {
    MuxerTarget target;
    std::vector<MuxerStream> streams;
    std::shared_ptr<SinkStatusCell> status;
    PacketReceiver packets;
    Sender<StartResult> started;
    std::shared_ptr<InterruptGuard> guard;
    std::chrono::milliseconds open_limit;
    std::chrono::milliseconds io_limit;
    MuxerClock clock;
};

struct DictionaryFree {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryFree>;

// The format context with its output: a file of the sink's own, or FFmpeg's network I/O.
struct Output {
    AVFormatContext* format = nullptr;
    std::unique_ptr<FileOutput> file;

    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { close(); }

    // The first error of the file's writing and syncing, as an FFmpeg code; 0.
    int close() {
        int error = 0;
        if (format != nullptr) {
            if (file) {
                format->pb = nullptr;
            } else if (format->pb != nullptr) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
            format = nullptr;
        }
        if (file) {
            if (const int failed = file->finish(); failed != 0) {
                error = AVERROR(failed);
            }
            file.reset();
        }
        return error;
    }
};

// Starts the guard's time again for the next FFmpeg call; only the sink's thread calls it, never
// while FFmpeg runs.
void rearm(InterruptGuard& guard, std::chrono::milliseconds limit) {
    guard.started = guard.clock.now();
    guard.limit_ns = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count());
    guard.last_poll_ns.store(0);
    guard.outcome.store(0);
}

std::string seconds_text(std::chrono::milliseconds limit) {
    return fmt::format("{:.0f}", std::chrono::duration<double>(limit).count());
}

OutputError open_timed_out(const MuxerTarget& target, std::chrono::milliseconds limit) {
    if (std::holds_alternative<MuxerFile>(target)) {
        return muxer_failure(target, fmt::format("the file didn't open within {} s; check the "
                                                 "drive it is on",
                                                 seconds_text(limit)));
    }
    return muxer_failure(target, fmt::format("the stream didn't open within {} s; check the "
                                             "address and that the receiver is running",
                                             seconds_text(limit)));
}

// The error of a failed FFmpeg call, told by why the guard interrupted it when it did.
OutputError call_error(const MuxerRun& run, int code, bool opening) {
    if (run.guard->aborted.load()) {
        return muxer_failure(run.target, "the sink was stopped while it was writing");
    }
    if (interrupt_reason(*run.guard) == InterruptReason::TimedOut) {
        if (opening) {
            return open_timed_out(run.target, run.open_limit);
        }
        return muxer_failure(run.target,
                             fmt::format("nothing could be written for {} s; check the "
                                         "destination",
                                         seconds_text(run.io_limit)));
    }
    return muxer_error(run.target, code);
}

std::optional<AVRational> inverse_rate(PacketTimeBase time_base) {
    if (time_base.den <= 0) {
        return std::nullopt;
    }
    return AVRational{time_base.den, time_base.num <= 1 ? 1 : time_base.num};
}

// A stream whose decoder set-up is not in its parameters yet: only its first packets carry it.
bool lacks_set_up(const AVCodecParameters& parameters) {
    const bool needs = parameters.codec_id == AV_CODEC_ID_H264 ||
                       parameters.codec_id == AV_CODEC_ID_HEVC ||
                       parameters.codec_id == AV_CODEC_ID_AAC;
    return needs && parameters.extradata_size <= 0;
}

// Opens the output and writes its header; the error is what the start message tells.
std::expected<void, OutputError> open_output(MuxerRun& run, Output& output) {
    const SinkFormat format = sink_format(run.target);
    if (format.address.find('\0') != std::string::npos) {
        return std::unexpected(muxer_failure(run.target, "the name holds a NUL character"));
    }
    const bool is_file = std::holds_alternative<MuxerFile>(run.target);
    rearm(*run.guard, run.open_limit);
    int code = avformat_alloc_output_context2(&output.format, nullptr, format.muxer.c_str(),
                                              format.address.c_str());
    if (code < 0 || output.format == nullptr) {
        return std::unexpected(muxer_error(run.target, code < 0 ? code : AVERROR(ENOMEM)));
    }
    output.format->interrupt_callback = AVIOInterruptCB{&interrupt_poll, run.guard.get()};
    if (is_file) {
        auto file = FileOutput::open(std::get<MuxerFile>(run.target).path);
        if (!file) {
            return std::unexpected(muxer_error(run.target, AVERROR(file.error())));
        }
        output.file = std::move(*file);
        output.format->pb = output.file->io();
        output.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    } else {
        AVDictionary* raw = options_dictionary(io_options(run.target, run.io_limit));
        code = avio_open2(&output.format->pb, format.address.c_str(), AVIO_FLAG_WRITE,
                          &output.format->interrupt_callback, &raw);
        DictionaryPtr left(raw);
        if (code < 0) {
            return std::unexpected(call_error(run, code, true));
        }
    }

    bool late_header = false;
    for (const MuxerStream& entry : run.streams) {
        const AVCodec* codec =
            entry.parameters ? avcodec_find_encoder(entry.parameters->codec_id) : nullptr;
        AVStream* stream =
            entry.parameters ? avformat_new_stream(output.format, codec) : nullptr;
        if (stream == nullptr) {
            return std::unexpected(muxer_error(run.target, AVERROR_UNKNOWN));
        }
        code = avcodec_parameters_copy(stream->codecpar, entry.parameters.get());
        if (code < 0) {
            return std::unexpected(muxer_error(run.target, code));
        }
        stream->codecpar->codec_tag = 0;
        stream->time_base = AVRational{entry.time_base.num, entry.time_base.den};
        if (is_file && entry.kind == MuxerStreamKind::Video) {
            if (const auto rate = inverse_rate(entry.time_base)) {
                stream->avg_frame_rate = *rate;
                stream->r_frame_rate = *rate;
            }
        }
        late_header = late_header || lacks_set_up(*entry.parameters);
    }
    if (late_header && is_file && format.muxer == "mp4") {
        log_output_line(fmt::format("[tandra-out] {}: a stream carries its set-up only in its "
                                    "packets; the file opens only after its first second",
                                    muxer_target_label(run.target)));
    }

    AVDictionary* raw = options_dictionary(header_options(run.target, late_header));
    code = avformat_write_header(output.format, &raw);
    DictionaryPtr left(raw);
    if (code < 0) {
        return std::unexpected(call_error(run, code, true));
    }
    // The header goes to the file now: a recording killed before its first fragment still opens.
    avio_flush(output.format->pb);
    if (output.file && output.file->failure() != 0) {
        return std::unexpected(muxer_error(run.target, AVERROR(output.file->failure())));
    }
    return {};
}

uint64_t size_on_disk(const MuxerTarget& target, uint64_t counted) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(std::get<MuxerFile>(target).path, failed);
    return failed ? counted : static_cast<uint64_t>(size);
}

void finish_status(MuxerRun& run, std::optional<OutputError> error, bool replace) {
    SinkStatusGuard status = lock_sink_status(*run.status);
    if (error && (replace || !status->error)) {
        status->error = fmt_output_error(*error);
    }
    if (std::holds_alternative<MuxerFile>(run.target)) {
        status->bytes = size_on_disk(run.target, status->bytes);
    }
    status->finished = true;
}

// Writes packets until the channel ends; the write error that ended it, if one did.
std::optional<OutputError> write_packets(MuxerRun& run, Output& output,
                                         const std::vector<AVRational>& time_bases) {
    const bool is_file = std::holds_alternative<MuxerFile>(run.target);
    // FFmpeg reads no Matroska file without a cluster: the first one ends after the first picture
    // (the muxer holds a sound packet back until the next packet), so that the recording opens
    // from then on, not only after its first second.
    bool cut_first_cluster = is_file && sink_format(run.target).muxer == "matroska";
    SendRateWindow window;
    for (;;) {
        auto next = run.packets.recv();
        if (!next) {
            return std::nullopt;
        }
        EncodedPacket& packet = *next;
        if (!packet.packet || packet.slot >= time_bases.size()) {
            count_sink_drops(*run.status, 1);  // not a stream of this sink: never written
            continue;
        }
        AVPacket* raw = packet.packet.get();
        raw->stream_index = static_cast<int>(packet.slot);
        av_packet_rescale_ts(raw, AVRational{packet.time_base.num, packet.time_base.den},
                             time_bases[packet.slot]);
        const uint64_t size = packet.size();
        if (raw->data == nullptr && raw->side_data_elems == 0) {
            return muxer_error(run.target, AVERROR_INVALIDDATA);
        }
        rearm(*run.guard, run.io_limit);
        int code = av_interleaved_write_frame(output.format, raw);
        if (code >= 0 && cut_first_cluster && packet.slot == 0) {
            cut_first_cluster = false;
            code = av_interleaved_write_frame(output.format, nullptr);
            if (code >= 0) {
                code = av_write_frame(output.format, nullptr);
            }
        }
        if (code < 0) {
            return call_error(run, code, false);
        }
        if (output.file && output.file->failure() != 0) {
            return muxer_error(run.target, AVERROR(output.file->failure()));
        }
        SinkStatusGuard status = lock_sink_status(*run.status);
        status->bytes += size;
        ++status->packets;
        if (packet.slot == 0) {
            ++status->video_frames;
        }
        if (!is_file) {
            update_send_rate(window, *status, run.clock());
        }
    }
}

void run_muxer_sink(MuxerRun run) {
    Output output;
    if (auto opened = open_output(run, output); !opened) {
        output.close();
        (void)run.started.try_send(std::unexpected(std::move(opened.error())));
        return;
    }
    std::vector<AVRational> time_bases;
    for (unsigned i = 0; i < output.format->nb_streams; ++i) {
        time_bases.push_back(output.format->streams[i]->time_base);
    }
    {
        SinkStatusGuard status = lock_sink_status(*run.status);
        status->phase = "live";
    }
    (void)run.started.try_send(StartResult{});
    run.started = {};

    if (std::optional<OutputError> failed = write_packets(run, output, time_bases)) {
        // No trailer after a failed write: the file holds every fragment written before it.
        rearm(*run.guard, run.io_limit);
        output.close();
        finish_status(run, std::move(failed), true);
        return;
    }
    rearm(*run.guard, run.io_limit);
    const int trailer = av_write_trailer(output.format);
    std::optional<OutputError> error;
    if (trailer < 0) {
        error = call_error(run, trailer, false);
    }
    rearm(*run.guard, run.io_limit);
    if (const int closed = output.close(); closed < 0 && !error) {
        error = muxer_error(run.target, closed);
    }
    finish_status(run, std::move(error), false);
}

}  // namespace

CodecParametersPtr copy_codec_parameters(const AVCodecParameters& parameters) {
    CodecParametersPtr copy(avcodec_parameters_alloc());
    if (copy && avcodec_parameters_copy(copy.get(), &parameters) < 0) {
        copy.reset();
    }
    return copy;
}

std::expected<MuxerSinkHandle, OutputError> start_muxer_sink(MuxerJob job) {
    PacketChannel channel = make_packet_channel(job.channel_bytes, job.channel_packets);
    auto [started_sender, started] = make_channel<StartResult>(1);
    const bool is_file = std::holds_alternative<MuxerFile>(job.target);
    MuxerSinkHandle handle;
    handle.packets = std::move(channel.sender);
    handle.status = job.status;
    handle.guard = interrupt_guard_for(job.open_limit, cancel_flag_new());
    handle.label = muxer_target_label(job.target);
    const MuxerTarget target = job.target;
    const std::chrono::milliseconds open_limit = job.open_limit;

    MuxerRun run{std::move(job.target),         std::move(job.streams), std::move(job.status),
                 std::move(channel.receiver),   std::move(started_sender), handle.guard,
                 job.open_limit,                job.io_limit,           std::move(job.clock)};
    handle.thread = NamedThread(is_file ? "tandra-out-file" : "tandra-out-stream",
                                [](MuxerRun body) { run_muxer_sink(std::move(body)); },
                                std::move(run));

    auto answer = started.recv_timeout(open_limit + start_grace);
    if (answer && *answer) {
        return handle;
    }
    if (answer) {
        handle.thread.join();
        return std::unexpected(std::move(answer->error()));
    }
    if (answer.error() == RecvError::Disconnected) {
        handle.thread.join();
        return std::unexpected(muxer_failure(target, "the sink ended before it opened"));
    }
    // Stuck in a call that does not look at its deadline: it is cut short where FFmpeg allows,
    // and left to end on its own.
    interrupt_abort(*handle.guard);
    handle.packets.close();
    std::thread([thread = std::move(handle.thread)]() mutable { thread.join(); }).detach();
    return std::unexpected(open_timed_out(target, open_limit));
}

SinkStatus finish_muxer_sink(MuxerSinkHandle& handle) {
    handle.packets.close();
    handle.packets = {};
    if (handle.thread.joinable()) {
        handle.thread.join();
    }
    return *lock_sink_status(*handle.status);
}

void abort_muxer_sink(MuxerSinkHandle& handle) {
    if (handle.guard) {
        interrupt_abort(*handle.guard);
    }
}

}  // namespace tandra::output
