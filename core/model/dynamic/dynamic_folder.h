#pragma once
// The folder of a dynamic source's library beside the collection file, where the pictures and
// clips its members show lie: "libraries" in the collection folder, then the source's id.

#include <filesystem>
#include <map>
#include <string>

#include "base/error.h"
#include "base/uuid.h"

namespace tandra {

std::filesystem::path library_folder(const std::filesystem::path& collection_folder,
                                     const Uuid& dynamic_id);

// Copies the file into the library's folder and gives the copy's path: under its own name, or
// "stem (2).ext", "stem (3).ext"... when a different file holds that name. A file already there
// (the same path, or a file with the same bytes under a candidate name) is not copied again.
Result<std::filesystem::path> import_into_library(const std::filesystem::path& collection_folder,
                                                  const Uuid& dynamic_id,
                                                  const std::filesystem::path& file);

// Old full path -> new full path of every copied file, sorted by the old path's text.
using LibraryPathMap = std::map<std::string, std::string>;

// Copies the plain files at the top of one library's folder into another's. A library without
// a folder gives an empty map and makes none; a failed copy ends the work, keeping what was
// copied before it.
Result<LibraryPathMap> duplicate_library_folder(const std::filesystem::path& collection_folder,
                                                const Uuid& from, const Uuid& to);

}  // namespace tandra
