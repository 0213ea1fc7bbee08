#pragma once
// How far ahead of its time a media file's sound is handed to the mixer. A file decodes faster
// than it plays, so the mixer keeps this much of it beside what is due: a thread that hands the
// sound over and is kept from the processor for less than this leaves no gap in it.

#include <cstdint>

namespace tandra {

inline constexpr uint32_t file_sound_lead_ms = 500;

}  // namespace tandra
