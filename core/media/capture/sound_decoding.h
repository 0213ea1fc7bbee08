#pragma once
// An input's own sound, decoded and converted to the mixer's format: interleaved stereo 32-bit
// float at 48000 Hz.

#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct SwrContext;
struct AVFrame;

namespace tandra {

class SoundDecoding {
  public:
    ~SoundDecoding();
    SoundDecoding(const SoundDecoding&) = delete;
    SoundDecoding& operator=(const SoundDecoding&) = delete;

    int stream() const { return stream_; }
    // The converted blocks of one packet; a refused packet gives none.
    std::vector<std::vector<float>> decode(const AVPacket& packet);
    // Forgets what the decoder and the converter hold of the sound before a seek.
    void flush();

  private:
    friend std::unique_ptr<SoundDecoding> open_sound_decoding(AVFormatContext& input);
    SoundDecoding() = default;

    int stream_ = -1;
    AVCodecContext* decoder_ = nullptr;
    SwrContext* converter_ = nullptr;
    AVFrame* frame_ = nullptr;
};

// None when the input has no sound it can decode.
std::unique_ptr<SoundDecoding> open_sound_decoding(AVFormatContext& input);

}  // namespace tandra
