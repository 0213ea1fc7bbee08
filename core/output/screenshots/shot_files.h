#pragma once
// Screenshots saved as files: a free name in the folder ("Screenshot 2026-12-20 13-05-09.png",
// then "... (2).png" and on), the picture shrunk to the save settings' box when it is larger, and
// the file written as PNG or JPEG under a hidden ".<name>.part" beside it (made exclusively, so
// two saves at once never write into one part file) and moved to the first free name, never over
// another file, so nothing is ever half written under the final name and two saves at once keep
// two pictures.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"
#include "output/screenshots/saved_picture.h"
#include "model/records/automation/shot.h"

namespace tandra::shots {

// The first of "<base>.<ext>", "<base> (2).<ext>", "<base> (3).<ext>"... in the folder that no
// entry uses (an entry whose metadata cannot be read counts as free). Makes nothing.
std::filesystem::path unique_shot_path(const std::filesystem::path& folder, std::string_view base,
                                       std::string_view extension);

// The same search for a file written with a twin of the vertical canvas: a candidate whose twin
// ("<stem>-vertical.<ext>") exists is passed over too.
std::filesystem::path unique_paired_path(const std::filesystem::path& folder, std::string_view base,
                                         std::string_view extension);

// The temporary file a picture is written to before it takes its name: ".<name>.part" beside it
// (".screenshot.part" for a name that is not Unicode text).
std::filesystem::path hidden_part_path(const std::filesystem::path& target);

// Saves the picture (RGBA, straight alpha) into the folder, which exists, under a free name made
// of `base`; the saved file's path, or "the picture came back the wrong size", "can't save <path>:
// <why>".
Result<std::filesystem::path> save_shot_picture(const std::filesystem::path& folder,
                                                std::string_view base, const ShotPicture& picture,
                                                const ShotFormat& format, const ShotSize& size);

// "can't make <folder>: <why>".
std::string folder_error_text(const std::filesystem::path& folder, std::string_view why);

}  // namespace tandra::shots
