#pragma once
// Sine tones written by the tests themselves with FFmpeg's encoders, and what a test measures of
// the interleaved stereo sound decoded from them.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tandra {

struct ToneShape {
    std::string encoder = "pcm_s16le";  // FFmpeg's encoder name: "flac", "aac", "pcm_u8"
    int rate = 44100;
    int channels = 1;
    // Channels without an order (a WAV file's plain PCM header); else FFmpeg's default layout.
    bool unordered = false;
    double seconds = 1;
    double frequency = 440;  // on every channel, in phase
    double level = 0.25;     // the peak, full scale being 1
    // Small MPEG-4 pictures beside the sound for this long, 25 a second; 0: sound alone. With
    // `seconds` 0 the sound stream is there but has no packets.
    double video_seconds = 0;
};

// Writes the tone in the container the path's extension names; fails the current test when
// FFmpeg refuses.
void write_test_tone(const std::filesystem::path& path, const ToneShape& shape);

// The frequency of one channel (0 left, 1 right) of interleaved stereo at `rate`: rising
// crossings of the middle per second, counted between the first and the last one.
double tone_frequency(std::span<const float> stereo, int channel, int rate);

// The largest magnitude of one channel.
float channel_peak(std::span<const float> stereo, int channel);

}  // namespace tandra
