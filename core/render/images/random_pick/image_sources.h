#pragma once
// What a picture source ("tandra.image") may show, read from its settings: the one "file", or,
// with "random_pick" on, the file and the "files" list with folders replaced by the pictures they
// hold, each entry once; and the file it shows now through the process's random pick table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records/sources/source.h"
#include "render/images/random_pick/random_pick.h"
#include "render/sources/slideshows/folder_listings.h"

namespace tandra::render {

inline constexpr std::string_view image_source_type = "tandra.image";

// The type is "tandra.image" and "random_pick" is a bool that is true.
bool image_random_pick_enabled(const Source& source);

// "file" when it is a non-empty text or path, then the entries of "files" with folders expanded
// (through `folders`' cached listings), each text once, in order.
std::vector<std::string> image_files(const Source& source, FolderListings& folders);

// `image_files` with random pick on; otherwise the one "file", or nothing.
std::vector<std::string> image_source_files(const Source& source, FolderListings& folders);

// The file the source shows: its "file" when it does not pick at random, else the table's pick
// at wall-clock `now_ms`.
std::optional<std::string> pick_image_file(const Source& source, FolderListings& folders,
                                           RandomPickTable& table, int64_t now_ms);

// The frame's word that a source came into view at frame time `now_ms`: a random-pick source
// shows the file chosen ahead (or keeps a pick made less than a second before). Sources that do
// not pick at random are left out of the table.
void random_pick_on_show(const Source& source, FolderListings& folders, RandomPickTable& table,
                         int64_t now_ms);
// ... and that it left the view: the table then answers the file that comes next, for loading.
void random_pick_on_hide(const Source& source, RandomPickTable& table);

}  // namespace tandra::render
