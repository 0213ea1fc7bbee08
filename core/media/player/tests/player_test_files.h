#pragma once
// Further files the player's tests write with FFmpeg's encoders: a clip of an intra-only codec
// (Motion JPEG), and sound with a cover picture beside it.

#include <filesystem>

namespace tandra {

// Motion JPEG pictures, 25 a second, 32 x 32, each a flat grey of `clip_luma` of its number;
// no sound.
void write_intra_clip(const std::filesystem::path& path, double seconds);

// A 1 kHz tone in AAC at 48000 Hz stereo with a PNG cover picture of 16 x 8 in MPEG-4.
void write_cover_art_tone(const std::filesystem::path& path, double seconds);

}  // namespace tandra
