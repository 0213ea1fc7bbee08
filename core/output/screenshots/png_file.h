#pragma once
// An RGBA picture written as a PNG file that replaces its target whole: the file is written
// beside it under a ".png.part" name and renamed onto it, so the target is never half written.

#include <cstdint>
#include <filesystem>
#include <span>

#include "base/error.h"
#include "output/screenshots/picture_size.h"

namespace tandra::shots {

// The target with its extension replaced by "png.part" ("a.png" -> "a.png.part", "a" ->
// "a.png.part").
std::filesystem::path partial_path(const std::filesystem::path& target);

// `rgba`: size.width × size.height × 4 bytes, 8 bits a channel, rows without gaps. On an encoding
// or rename failure the partial file may stay; the target is untouched.
Result<void> write_png_replacing(const std::filesystem::path& target,
                                 std::span<const uint8_t> rgba, PictureSize size);

}  // namespace tandra::shots
