#pragma once
// Names for a new file or folder beside others: the name itself when nothing is there, else the
// name numbered from 2 in one of the package code's styles. Picking a name makes nothing: a caller
// that creates the entry does so with O_EXCL (or mkdir) and, when another took the name in
// between, asks for the next number.

#include <cerrno>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tandra::bundle {

enum class Numbering : uint8_t {
    hyphen,                 // "stream-2": the counter after the whole name, extension included
    bracketed,              // "Clips (2)": a folder's name
    bracketed_in_the_stem,  // "intro (2).mp4": before the extension ("a.b" splits at its last
                            // dot, ".hidden" has no extension)
};

// The name for counter `n`: the name itself for 1 or less, else numbered in the style.
std::string numbered_name(std::string_view name, uint64_t n, Numbering style);

// Whether the folder holds an entry of that name (a link counts, followed or not); an entry whose
// metadata cannot be read counts as free.
bool name_is_taken(const std::filesystem::path& candidate);

// The first of the name and its numbered forms that nothing in the folder takes.
std::filesystem::path free_path_in_folder(const std::filesystem::path& folder,
                                          std::string_view name,
                                          Numbering style = Numbering::hyphen);

// Creates a new folder in `parent` under the first of the name and its numbered forms that is
// free when mkdir runs, so a name another process takes in between is passed over: the path made,
// or the errno code of the failure (EEXIST once 100,000 names are taken).
std::expected<std::filesystem::path, int> create_free_folder(const std::filesystem::path& parent,
                                                             std::string_view name,
                                                             Numbering style = Numbering::hyphen);

}  // namespace tandra::bundle
