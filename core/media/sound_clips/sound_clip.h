#pragma once
// The sound of a media file as plain samples in memory: its best sound stream decoded from the
// start, on the caller's thread, into interleaved stereo 32-bit float at 48000 frames a second,
// until the length asked for. Sound cut short at that length fades out over its last 20 ms.

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "media/open/open_failure.h"

namespace tandra {

// The messages of the errors the clip decoder makes itself.
inline constexpr std::string_view no_sound_message = "it has no sound";
inline constexpr std::string_view nothing_decoded_message = "no sound came out of it";

// Interleaved left/right; a frame is two samples.
using SoundClip = std::vector<float>;

// The first `seconds` of the file's sound (0 or less, or NaN: none). An error of the open comes
// back as it is; the others read `can't open "path": ` and "it has no sound", "no sound came out
// of it", or the decoding or reading error.
std::expected<SoundClip, open_failures::Failed> decode_sound_clip(std::string_view path,
                                                                  double seconds);

// The clip's limit in samples: twice max(seconds, 0) × 48000 frames, truncated; NaN gives 0, and
// a length beyond 64 bits the largest.
uint64_t sound_clip_limit(double seconds);

// Fades the last frames out along half a cosine, full level at the first of them: 960 frames, or
// all of them in a clip shorter than 1920 samples.
void fade_out_clip(std::span<float> clip);

}  // namespace tandra
