#include "media/sound_clips/sound_clip.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/capture/sound_decoding.h"
#include "media/ffmpeg_text.h"
#include "media/open/media_input.h"

namespace tandra {
namespace {

constexpr size_t fade_frames = 960;  // 20 ms at 48000 frames a second

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Appends what the decoder has ready; the error text of a chunk that could not be made.
std::optional<std::string> drain_into(AudioDecoder& sound, SoundClip& clip) {
    auto chunks = decode_audio_chunks(sound);
    if (!chunks) {
        return std::move(chunks.error());
    }
    for (const AudioChunkOut& chunk : *chunks) {
        clip.insert(clip.end(), chunk.samples.begin(), chunk.samples.end());
    }
    return std::nullopt;
}

}  // namespace

uint64_t sound_clip_limit(double seconds) {
    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
    const double frames = std::isnan(seconds) ? 0 : std::max(seconds, 0.0) * sound_rate;
    // 2^64 is the first double past the range.
    if (frames >= 18446744073709551616.0) {
        return most;
    }
    const auto whole = static_cast<uint64_t>(frames);
    return whole > most / 2 ? most : whole * 2;
}

void fade_out_clip(std::span<float> clip) {
    const size_t frames = clip.size() / 2;
    const size_t faded = clip.size() < fade_frames * 2 ? frames : fade_frames;
    constexpr float pi = 3.1415927f;
    for (size_t i = 0; i < faded; ++i) {
        const float level =
            0.5f + 0.5f * std::cos(static_cast<float>(i) * pi / static_cast<float>(faded));
        const size_t frame = frames - faded + i;
        clip[frame * 2] *= level;
        clip[frame * 2 + 1] *= level;
    }
}

std::expected<SoundClip, open_failures::Failed> decode_sound_clip(std::string_view path,
                                                                  double seconds) {
    auto media = open_media_input(path);
    if (!media) {
        return std::unexpected(std::move(media.error()));
    }
    // The open took only a path of valid UTF-8: it shows as it is.
    const auto failed = [&](std::string message) {
        return std::unexpected(open_failures::Failed{std::string(path), std::move(message)});
    };
    AVFormatContext& input = (*media)->input();
    std::optional<AudioDecoder> sound = open_audio_decoder(input);
    if (!sound) {
        return failed(std::string(no_sound_message));
    }
    const uint64_t limit = sound_clip_limit(seconds);
    SoundClip clip;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet) {
        return failed(av_error_text(AVERROR(ENOMEM)));
    }
    bool at_limit = false;
    for (;;) {
        const int read = av_read_frame(&input, packet.get());
        if (read == AVERROR_EOF) {
            avcodec_send_packet(sound->decoder.get(), nullptr);
            if (auto error = drain_into(*sound, clip)) {
                return failed(std::move(*error));
            }
            break;
        }
        if (read < 0) {
            return failed(av_error_text(read));
        }
        const bool ours = packet->stream_index == sound->stream_index;
        const bool sent = ours && avcodec_send_packet(sound->decoder.get(), packet.get()) >= 0;
        av_packet_unref(packet.get());
        if (!sent) {
            continue;  // another stream's packet, or one the decoder refused
        }
        if (auto error = drain_into(*sound, clip)) {
            return failed(std::move(*error));
        }
        if (clip.size() >= limit) {
            at_limit = true;
            break;
        }
    }
    if (limit == 0 || clip.empty()) {
        return failed(std::string(nothing_decoded_message));
    }
    if (clip.size() > limit) {
        clip.resize(limit);
        fade_out_clip(clip);
    } else if (at_limit) {
        fade_out_clip(clip);  // exactly the length asked for
    }
    return clip;
}

}  // namespace tandra
