#pragma once
// Names for a new file or folder beside others, in the package code's three numbering styles:
// the program's one free-name helper, named here for the package code.

#include "base/free_file_name.h"

namespace tandra::bundle {

using tandra::create_free_folder;
using tandra::free_path_in_folder;
using tandra::numbered_name;
using tandra::Numbering;

// Whether the folder holds an entry of that name (a link counts, followed or not); an entry whose
// metadata cannot be read counts as free.
inline bool name_is_taken(const std::filesystem::path& candidate) {
    return file_name_taken(candidate);
}

}  // namespace tandra::bundle
