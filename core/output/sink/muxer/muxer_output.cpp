#include "output/sink/muxer/muxer_output.h"

#include <cerrno>
#include <optional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <fmt/format.h>

#include "output/errors/output_log.h"
#include "output/sink/muxer/muxer_options.h"

namespace tandra::output {
namespace {

struct DictionaryFree {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryFree>;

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

}  // namespace

int MuxerOutput::close() {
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

std::expected<void, OutputError> open_muxer_output(const MuxerDeadlines& run,
                                                   const std::vector<MuxerStream>& streams,
                                                   MuxerOutput& output) {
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
            return std::unexpected(guarded_call_error(run, code, true));
        }
    }

    bool late_header = false;
    for (const MuxerStream& entry : streams) {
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
        return std::unexpected(guarded_call_error(run, code, true));
    }
    // The header goes to the file now: a recording killed before its first fragment still opens.
    avio_flush(output.format->pb);
    if (output.file && output.file->failure() != 0) {
        return std::unexpected(muxer_error(run.target, AVERROR(output.file->failure())));
    }
    return {};
}

}  // namespace tandra::output
