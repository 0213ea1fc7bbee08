#pragma once
// An input's sound decoded and converted, chunk by chunk, to the one format the media code gives
// sound in: interleaved stereo 32-bit float at 48000 frames a second, each chunk with the time its
// first sample plays. Whatever the decoder delivers (any sample format, channel layout or rate,
// changing mid-way or not) is converted.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "media/codec/codec_context.h"

struct AVFormatContext;
struct AVPacket;
struct SwrContext;

namespace tandra {

inline constexpr uint32_t sound_rate = 48000;

enum class SampleType : uint8_t { None, U8, I16, I32, I64, F32, F64 };

// A channel layout of FFmpeg's, owned: a custom order's channel map is freed with it.
class ChannelLayout {
  public:
    ChannelLayout() = default;
    explicit ChannelLayout(const AVChannelLayout& layout);
    ChannelLayout(const ChannelLayout& other);
    ChannelLayout& operator=(const ChannelLayout& other);
    ~ChannelLayout();

    const AVChannelLayout& get() const { return layout_; }

  private:
    AVChannelLayout layout_{};
};

// What a resampler converts from.
struct SoundSource {
    SampleType type = SampleType::None;
    bool planar = false;
    ChannelLayout layout;
    uint32_t rate = 0;
};

// Equal when the type, the planarity (unless the type is none), the layout (as FFmpeg compares
// them) and the rate agree.
bool same_sound_source(const SoundSource& a, const SoundSource& b);

struct SwrFree {
    void operator()(SwrContext* context) const;
};

// Converts from `input` to F32 packed stereo at 48000.
struct Resampler {
    std::unique_ptr<SwrContext, SwrFree> context;
    SoundSource input;
};

// Owned by the thread that decodes. The caller sends packets of `stream_index` to `decoder`
// itself (avcodec_send_packet) and calls decode_audio_chunks after each one, and after the
// end-of-stream packet to drain it.
struct AudioDecoder {
    std::optional<Resampler> resampler;  // none until the first frame arrives
    int32_t stream_index = -1;
    double time_base = 0;  // seconds per time-stamp tick of the stream
    CodecContextPtr decoder;
};

struct AudioChunkOut {
    std::optional<double> time;  // seconds; none when FFmpeg gives the frame no time stamp
    std::vector<float> samples;  // interleaved stereo, 48000 Hz
};

// The decoder of the input's best sound stream; none when it has none or its decoder won't open.
std::optional<AudioDecoder> open_audio_decoder(AVFormatContext& input);

// Every frame the decoder has ready, converted; FFmpeg's text for a resampler that can't be made
// or a conversion that fails (the chunks of this step are dropped with it).
std::expected<std::vector<AudioChunkOut>, std::string> decode_audio_chunks(AudioDecoder& sound);

// Sends the packet to the decoder, then decode_audio_chunks; a packet the decoder refuses gives
// no chunks.
std::expected<std::vector<AudioChunkOut>, std::string> decode_audio_packet(AudioDecoder& sound,
                                                                           const AVPacket& packet);

// Forgets what the decoder and the resampler hold of the sound, before a seek: the next frame
// makes a new resampler.
void flush_audio_decoder(AudioDecoder& sound);

// The frames a conversion of `samples` frames at `source_rate` may give while the resampler holds
// `delay` frames (of the source rate), with 64 frames to spare; a rate of 0 counts as 1.
int64_t resampled_room(int64_t delay, int64_t samples, uint32_t source_rate);

}  // namespace tandra
