#include "output/replay/clip/save_replay_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <ranges>
#include <system_error>
#include <utility>
#include <vector>

#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/replay/clip/clip_file.h"
#include "output/stream_ops/replay_window.h"

namespace tandra::output {

namespace {

constexpr int io_buffer_size = 1 << 16;

// The chosen packets and a copy of the streams, owned by the save.
struct Clip {
    std::vector<ReplayPacket> packets;
    std::vector<ReplayStream> streams;
};

std::expected<Clip, std::string> choose_clip(ReplayRecord& record) {
    Clip clip;
    auto buffer = record.buffer.strict();
    const auto& held = buffer->packets();
    const auto first_key = std::ranges::find_if(held, &ReplayPacket::keyframe);
    if (first_key == held.end()) {
        return std::unexpected(std::string("the replay buffer has nothing in it yet"));
    }
    const auto last_video = std::ranges::find_if(held | std::views::reverse, &ReplayPacket::video);
    auto taken = replay_packets_in_window(*buffer, first_key->start, last_video->end,
                                          static_cast<size_t>(first_key - held.begin()));
    if (!taken) {
        return std::unexpected(std::move(taken).error());
    }
    clip.packets = std::move(*taken);
    for (const ReplayStream& stream : buffer->streams()) {
        auto copy = copy_replay_stream(stream);
        if (!copy) {
            return std::unexpected(std::move(copy).error());
        }
        clip.streams.push_back(std::move(*copy));
    }
    return clip;
}

// The muxer writes through the clip file's own descriptor.
int write_to_file(void* opaque, uint8_t* bytes, int size) {
    const int descriptor = *static_cast<int*>(opaque);
    int written = 0;
    while (written < size) {
        const ssize_t now =
            ::write(descriptor, bytes + written, static_cast<size_t>(size - written));
        if (now < 0) {
            if (errno == EINTR) {
                continue;
            }
            return AVERROR(errno);
        }
        written += static_cast<int>(now);
    }
    return written;
}

int64_t seek_in_file(void* opaque, int64_t offset, int whence) {
    const int descriptor = *static_cast<int*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat file {};
        return ::fstat(descriptor, &file) == 0 ? static_cast<int64_t>(file.st_size)
                                               : AVERROR(errno);
    }
    const off_t at = ::lseek(descriptor, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

// The MP4 output on the clip file; closing flushes what is buffered.
class ClipOutput {
  public:
    explicit ClipOutput(int descriptor) : descriptor_(descriptor) {}
    ClipOutput(const ClipOutput&) = delete;
    ~ClipOutput() { (void)close(); }

    int open(const std::filesystem::path& file) {
        // The muxer opens the file again by its name to move the index to the front.
        std::error_code unknown;
        const std::filesystem::path whole = std::filesystem::absolute(file, unknown);
        const std::string url = "file:" + (unknown ? file : whole).string();
        if (const int failed =
                avformat_alloc_output_context2(&context_, nullptr, "mp4", url.c_str());
            failed < 0) {
            return failed;
        }
        auto* buffer = static_cast<unsigned char*>(av_malloc(io_buffer_size));
        if (!buffer) {
            return AVERROR(ENOMEM);
        }
        context_->pb = avio_alloc_context(buffer, io_buffer_size, 1, &descriptor_, nullptr,
                                          write_to_file, seek_in_file);
        if (!context_->pb) {
            av_free(buffer);
            return AVERROR(ENOMEM);
        }
        context_->flags |= AVFMT_FLAG_CUSTOM_IO;
        return 0;
    }

    AVFormatContext* context() const { return context_; }

    // Flushes and frees the output; the first write error it meets.
    int close() {
        int result = 0;
        if (context_) {
            if (context_->pb) {
                avio_flush(context_->pb);
                result = context_->pb->error;
                av_freep(&context_->pb->buffer);
                avio_context_free(&context_->pb);
            }
            avformat_free_context(context_);
            context_ = nullptr;
        }
        return result;
    }

  private:
    int descriptor_;
    AVFormatContext* context_ = nullptr;
};

int add_streams(AVFormatContext& output, const std::vector<ReplayStream>& streams) {
    for (const ReplayStream& stream : streams) {
        const AVCodec* codec = avcodec_find_encoder(stream.parameters->codec_id);
        if (codec && !av_codec_is_encoder(codec)) {
            codec = nullptr;
        }
        AVStream* added = avformat_new_stream(&output, codec);
        if (!added) {
            return AVERROR_UNKNOWN;
        }
        if (const int failed = avcodec_parameters_copy(added->codecpar, stream.parameters.get());
            failed < 0) {
            return failed;
        }
        added->codecpar->codec_tag = 0;  // the MP4 muxer chooses it
        added->time_base = AVRational{stream.time_base_num, stream.time_base_den};
        if (stream.video) {
            const AVRational rate{stream.time_base_den, std::max(stream.time_base_num, 1)};
            added->avg_frame_rate = rate;
            added->r_frame_rate = rate;
        }
    }
    return 0;
}

int write_header(AVFormatContext& output) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "faststart", 0);
    const int written = avformat_write_header(&output, &options);
    av_dict_free(&options);
    return written == 0 || written == 1 ? 0 : written;
}

// `seconds` in ticks of num / den, rounded half away from zero, saturating.
int64_t seconds_in_ticks(double seconds, int32_t num, int32_t den) {
    const double ticks =
        std::round(seconds * static_cast<double>(den) / static_cast<double>(std::max(num, 1)));
    if (std::isnan(ticks)) {
        return 0;
    }
    if (ticks >= static_cast<double>(std::numeric_limits<int64_t>::max())) {
        return std::numeric_limits<int64_t>::max();
    }
    if (ticks <= static_cast<double>(std::numeric_limits<int64_t>::min())) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(ticks);
}

int write_packets(AVFormatContext& output, std::vector<ReplayPacket>& packets, double first_start) {
    for (ReplayPacket& entry : packets) {
        if (entry.stream_index >= output.nb_streams) {
            entry.packet.reset();  // of no stream the clip has
            continue;
        }
        AVPacket& packet = *entry.packet;
        const int64_t offset =
            seconds_in_ticks(first_start, entry.time_base_num, entry.time_base_den);
        if (packet.pts != AV_NOPTS_VALUE) {
            packet.pts -= offset;
        }
        if (packet.dts != AV_NOPTS_VALUE) {
            packet.dts -= offset;
        }
        packet.pos = -1;
        packet.stream_index = static_cast<int>(entry.stream_index);
        av_packet_rescale_ts(&packet, AVRational{entry.time_base_num, entry.time_base_den},
                             output.streams[entry.stream_index]->time_base);
        if (packet.size == 0 && packet.side_data_elems == 0) {
            return AVERROR_INVALIDDATA;
        }
        if (const int failed = av_interleaved_write_frame(&output, &packet); failed < 0) {
            return failed;
        }
        entry.packet.reset();
    }
    return 0;
}

// Steps that write the clip file; FFmpeg's error code of the first that fails.
int write_clip(ClipOutput& output, Clip& clip, const std::filesystem::path& file,
               double first_start) {
    if (const int failed = output.open(file); failed < 0) {
        return failed;
    }
    AVFormatContext& context = *output.context();
    if (const int failed = add_streams(context, clip.streams); failed < 0) {
        return failed;
    }
    if (const int failed = write_header(context); failed < 0) {
        return failed;
    }
    if (const int failed = write_packets(context, clip.packets, first_start); failed < 0) {
        return failed;
    }
    clip.packets.clear();
    if (const int failed = av_write_trailer(&context); failed < 0) {
        return failed;
    }
    return output.close();
}

}  // namespace

std::expected<SavedReplay, OutputError> save_replay_clip(ReplayRecord& record,
                                                         const std::filesystem::path& destination) {
    const auto fail = [&](std::string reason) {
        return std::unexpected(OutputError(CantWrite{destination, std::move(reason)}));
    };
    auto chosen = choose_clip(record);
    if (!chosen) {
        return fail(std::move(chosen).error());
    }
    Clip clip = std::move(*chosen);
    for (ReplayPacket& entry : clip.packets) {
        if (const int failed = av_packet_make_writable(entry.packet.get()); failed < 0) {
            return fail(ffmpeg_error_text(failed));
        }
    }
    const auto first_video = std::ranges::find_if(clip.packets, &ReplayPacket::video);
    const auto last_video =
        std::ranges::find_if(clip.packets | std::views::reverse, &ReplayPacket::video);
    const double first_start = first_video->start;
    const double last_end = last_video->end;
    const auto video_frames =
        static_cast<uint64_t>(std::ranges::count_if(clip.packets, &ReplayPacket::video));

    if (const std::filesystem::path folder = destination.parent_path(); !folder.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        if (failed) {
            return fail(failed.message());
        }
    }
    auto made = ClipFile::create_beside(destination);
    if (!made) {
        return fail(std::move(made).error());
    }
    ClipFile file = std::move(*made);
    {
        ClipOutput output(file.descriptor());
        if (const int failed = write_clip(output, clip, file.path(), first_start); failed < 0) {
            return fail(ffmpeg_error_text(failed));  // the clip file goes with `file`
        }
    }
    auto moved = file.move_to_free_name(destination);
    if (!moved) {
        return fail(std::move(moved).error());
    }
    std::error_code unread;
    const uintmax_t size = std::filesystem::file_size(*moved, unread);
    return SavedReplay{*moved, last_end - first_start,
                       unread ? uint64_t{0} : static_cast<uint64_t>(size), video_frames};
}

}  // namespace tandra::output
