#pragma once
// What a media file shows beside its sound, as its player finds it on opening.

#include <cstdint>

namespace tandra {

// Nothing (a file of sound alone), the one still picture of a cover (shown again after each
// seek), or moving pictures.
enum class MediaPictures : uint8_t { none, cover, moving };

}  // namespace tandra
