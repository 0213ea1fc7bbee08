#include "output/stream/connection/stream_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include "output/errors/output_error.h"
#include "output/errors/output_log.h"
#include "output/stream/connection/srt_delivery_hold.h"

namespace tandra::output::stream {
namespace {

struct DictionaryFree {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

uint64_t nanoseconds_until(Instant deadline, Instant now) {
    if (deadline <= now)
        return 0;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count());
}

bool is_rtmps(std::string_view address) {
    return address.size() >= 8 && address.substr(0, 8) == "rtmps://";
}

int write_bytes(AVIOContext* pb, const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) {
        avio_write(pb, bytes.data(), static_cast<int>(bytes.size()));
    }
    avio_flush(pb);
    return pb->error < 0 ? pb->error : 0;
}

}  // namespace

void CodecParametersFree::operator()(AVCodecParameters* parameters) const {
    avcodec_parameters_free(&parameters);
}

std::optional<std::vector<StreamParameters>> copy_stream_parameters(
    const std::vector<StreamParameters>& parameters) {
    std::vector<StreamParameters> copies;
    copies.reserve(parameters.size());
    for (const StreamParameters& p : parameters) {
        CodecParametersPtr codec(avcodec_parameters_alloc());
        if (!codec || (p.codec && avcodec_parameters_copy(codec.get(), p.codec.get()) < 0)) {
            return std::nullopt;
        }
        copies.push_back(StreamParameters{std::move(codec), p.num, p.den});
    }
    return copies;
}

int stream_interrupt_check(void* opaque) {
    if (opaque == nullptr)
        return 0;
    auto& state = *static_cast<StreamInterrupt*>(opaque);
    if (cancel_flag_is_set(state.abort))
        return 1;
    // No brake on quick calls as an input's reads have: FFmpeg asks before every transfer of a
    // write, several times per packet, and a pause on each would cap what the connection carries.
    const InterruptGuard& guard = *state.guard;
    if (guard.aborted.load() || cancel_flag_is_set(guard.cancel))
        return 1;
    const auto elapsed = static_cast<uint64_t>(interrupt_elapsed(guard).count());
    return elapsed >= guard.limit_ns ? 1 : 0;
}

const char* stream_format_for(std::string_view address) {
    return address.size() >= 6 && address.substr(0, 6) == "srt://" ? "mpegts" : "flv";
}

StreamConnection::StreamConnection(StreamConnection&& other) noexcept
    : kind_(other.kind_),
      context_(std::exchange(other.context_, nullptr)),
      interrupt_(std::move(other.interrupt_)),
      time_bases_(std::move(other.time_bases_)),
      raw_writer_(std::move(other.raw_writer_)),
      unused_options_(std::move(other.unused_options_)),
      delivery_hold_(other.delivery_hold_) {}

StreamConnection::~StreamConnection() {
    if (context_ == nullptr)
        return;
    if (interrupt_)
        set_deadline(std::chrono::steady_clock::now() + stream_write_deadline);
    if (context_->pb != nullptr)
        avio_closep(&context_->pb);
    avformat_free_context(context_);
}

const char* StreamConnection::format_name() const {
    return context_ && context_->oformat ? context_->oformat->name : "";
}

void StreamConnection::set_deadline(Instant deadline) {
    InterruptGuard& guard = *interrupt_->guard;
    const Instant now = guard.clock.now();
    guard.started = now;
    guard.limit_ns = nanoseconds_until(deadline, now);
    guard.last_poll_ns.store(0);
    guard.outcome.store(0);
}

std::expected<StreamConnection, int> open_stream_output(StreamOpening opening) {
    if (opening.address.find('\0') != std::string::npos) {
        return std::unexpected(AVERROR(EINVAL));
    }
    if (opening.raw_flv && !opening.raw_writer) {
        return std::unexpected(AVERROR(ENOSYS));
    }
    const char* format = stream_format_for(opening.address);
    const Instant now = std::chrono::steady_clock::now();
    Instant deadline = now + opening.time_limit;
    if (opening.window_deadline && *opening.window_deadline < deadline) {
        deadline = *opening.window_deadline;
    }

    StreamConnection c;
    c.kind_ = opening.raw_flv ? StreamConnection::Kind::RawFlv : StreamConnection::Kind::Muxer;
    c.raw_writer_ = std::move(opening.raw_writer);
    c.interrupt_ = std::make_unique<StreamInterrupt>();
    c.interrupt_->guard = interrupt_guard_for(std::chrono::nanoseconds(0), opening.stop);
    c.interrupt_->abort = opening.abort;
    c.set_deadline(deadline);

    int result =
        avformat_alloc_output_context2(&c.context_, nullptr, format, opening.address.c_str());
    if (result < 0 || c.context_ == nullptr) {
        c.context_ = nullptr;
        return std::unexpected(result < 0 ? result : AVERROR(ENOMEM));
    }
    c.context_->interrupt_callback.callback = stream_interrupt_check;
    c.context_->interrupt_callback.opaque = c.interrupt_.get();
    c.context_->max_delay = 0;
    c.context_->max_interleave_delta = 100000;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "rw_timeout", "5000000", 0);
    if (is_rtmps(opening.address)) {
        // FFmpeg checks neither the certificate nor its name unless told to.
        av_dict_set(&options, "tls_verify", "1", 0);
    }
    if (std::strcmp(format, "mpegts") == 0) {
        // Without it SRT drops what it has not yet sent when the stream is closed: the end of
        // every stream would be cut off. Closing does not wait for it.
        av_dict_set(&options, "linger", "2", 0);
        c.delivery_hold_ = srt_delivery_hold(opening.address, opening.extra_options);
    }
    if (opening.binding) {
        av_dict_set(&options, "local_addr", ip_text(*opening.binding).c_str(), 0);
    }
    if (opening.send_buffer_bytes > 0 && std::strcmp(format, "flv") == 0) {
        av_dict_set(
            &options, "send_buffer_size",
            std::to_string(std::min<uint64_t>(opening.send_buffer_bytes, INT32_MAX)).c_str(), 0);
    }
    for (const auto& [key, value] : opening.extra_options) {
        av_dict_set(&options, key.c_str(), value.c_str(), 0);
    }
    result = avio_open2(&c.context_->pb, opening.address.c_str(), AVIO_FLAG_WRITE,
                        &c.context_->interrupt_callback, &options);
    for (const AVDictionaryEntry* e = nullptr;
         (e = av_dict_get(options, "", e, AV_DICT_IGNORE_SUFFIX));) {
        c.unused_options_.emplace_back(e->key);
    }
    av_dict_free(&options);
    if (result < 0) {
        return std::unexpected(result);
    }
    if (!c.unused_options_.empty()) {
        const std::string label = opening.progress ? opening.progress->strict()->label
                                                   : stream_destination_label(opening.address);
        log_output_line(
            fmt::format("[tandra-out] {}: FFmpeg left these connection options unused: {}", label,
                        fmt::join(c.unused_options_, ", ")));
    }
    if (opening.progress) {
        auto p = opening.progress->strict();
        if (!p->rtmp_ms)
            p->rtmp_ms = progress_elapsed_ms(*p);
        p->stage = 5;
    }

    if (c.kind_ == StreamConnection::Kind::RawFlv) {
        auto preamble = c.raw_writer_->preamble(opening.streams);
        if (!preamble)
            return std::unexpected(preamble.error());
        if (const int e = write_bytes(c.context_->pb, *preamble); e < 0)
            return std::unexpected(e);
        for (const StreamParameters& s : opening.streams)
            c.time_bases_.emplace_back(s.num, s.den);
        return c;
    }

    for (const StreamParameters& s : opening.streams) {
        const AVCodec* encoder = s.codec ? avcodec_find_encoder(s.codec->codec_id) : nullptr;
        if (encoder != nullptr && !av_codec_is_encoder(encoder))
            encoder = nullptr;
        AVStream* stream = avformat_new_stream(c.context_, encoder);
        if (stream == nullptr)
            return std::unexpected(AVERROR_UNKNOWN);
        if (s.codec) {
            if (const int e = avcodec_parameters_copy(stream->codecpar, s.codec.get()); e < 0) {
                return std::unexpected(e);
            }
        }
        stream->codecpar->codec_tag = 0;
        stream->time_base = AVRational{s.num, s.den};
    }
    AVDictionary* header = nullptr;
    av_dict_set(&header, "flush_packets", "1", 0);
    av_dict_set(&header, "avoid_negative_ts", "disabled", 0);
    if (std::strcmp(format, "mpegts") == 0) {
        av_dict_set(&header, "mpegts_copyts", "1", 0);
    } else {
        av_dict_set(&header, "flvflags", "no_duration_filesize", 0);
    }
    result = avformat_write_header(c.context_, &header);
    av_dict_free(&header);
    if (result != 0 && result != 1) {
        return std::unexpected(result < 0 ? result : AVERROR_UNKNOWN);
    }
    for (unsigned i = 0; i < c.context_->nb_streams; ++i) {
        const AVRational tb = c.context_->streams[i]->time_base;
        c.time_bases_.emplace_back(tb.num, tb.den);
    }
    return c;
}

int write_stream_packet(StreamConnection& c, AVPacket& packet, uint64_t slot, int32_t num,
                        int32_t den, std::optional<Instant> window_deadline) {
    Instant deadline = std::chrono::steady_clock::now() + stream_write_deadline;
    if (window_deadline && *window_deadline < deadline)
        deadline = *window_deadline;
    c.set_deadline(deadline);
    if (c.kind_ == StreamConnection::Kind::RawFlv) {
        auto bytes = c.raw_writer_->packet_bytes(packet, slot, num, den);
        av_packet_unref(&packet);
        if (!bytes)
            return bytes.error();
        return write_bytes(c.context_->pb, *bytes);
    }
    if (slot >= c.time_bases_.size()) {
        av_packet_unref(&packet);
        return AVERROR(EINVAL);
    }
    if (packet.size <= 0 && packet.side_data_elems <= 0) {
        av_packet_unref(&packet);
        return AVERROR_INVALIDDATA;
    }
    packet.stream_index = static_cast<int>(slot);
    const auto [stream_num, stream_den] = c.time_bases_[slot];
    av_packet_rescale_ts(&packet, AVRational{num, den < 1 ? 1 : den},
                         AVRational{stream_num, stream_den});
    const int result = av_interleaved_write_frame(c.context_, &packet);
    av_packet_unref(&packet);
    return result;
}

void finish_stream_output(StreamConnection& c) {
    if (c.context_ == nullptr)
        return;
    c.set_deadline(std::chrono::steady_clock::now() + stream_write_deadline);
    if (c.kind_ == StreamConnection::Kind::RawFlv) {
        (void)write_bytes(c.context_->pb, c.raw_writer_->end_bytes(INT64_MAX));
        return;
    }
    (void)av_write_trailer(c.context_);
    if (c.delivery_hold_ <= std::chrono::milliseconds::zero() || c.context_->pb == nullptr)
        return;
    avio_flush(c.context_->pb);
    c.set_deadline(std::chrono::steady_clock::now() + c.delivery_hold_);
    while (stream_interrupt_check(c.interrupt_.get()) == 0)
        c.interrupt_->guard->clock.sleep(std::chrono::milliseconds(10));
}

}  // namespace tandra::output::stream
