#pragma once
// Free names for new files and folders beside others: the name itself when nothing is there, else
// the name numbered from 2 in one of three styles ("stream-2", "Clips (2)", "intro (2).mp4"). The
// one numbering of the program: saved files, packages' folders and unpacked media all use it.
// Picking a name makes nothing: a caller that creates the entry does so with O_EXCL (or mkdir)
// and, when another took the name in between, asks for the next number. A finished file (written
// under a temporary name beside it) is moved to such a name without ever replacing an entry, so
// two saves at once keep two files.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tandra {

enum class Numbering : uint8_t {
    hyphen,                 // "stream-2": the counter after the whole name, extension included
    bracketed,              // "Clips (2)": a folder's name
    bracketed_in_the_stem,  // "intro (2).mp4": before the extension ("a.b" splits at its last
                            // dot, ".hidden" has no extension)
};

// The name for counter `n`: the name itself for 1 or less, else numbered in the style.
std::string numbered_name(std::string_view name, uint64_t n, Numbering style);

// "<base><extension>" for the first, "<base> (n)<extension>" for n from 2 on; the extension
// includes its dot, or is empty.
std::filesystem::path numbered_file_name(const std::filesystem::path& folder,
                                         std::string_view base, std::string_view extension,
                                         uint64_t n);

// Whether an entry of that name exists; one whose metadata cannot be read counts as free.
bool file_name_taken(const std::filesystem::path& path);

// Tells whether a candidate is also acceptable (its twin is free, say); empty: every one is.
using FreeNameTest = std::function<bool(const std::filesystem::path&)>;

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

// The first numbered name no entry uses and that `also_free` accepts. Makes nothing.
std::filesystem::path first_free_file_name(const std::filesystem::path& folder,
                                           std::string_view base, std::string_view extension,
                                           const FreeNameTest& also_free = {});

// Moves the file `from` (in the same folder) to the first free numbered name, never over an
// entry: the name it took, or the operating system's text for why it could not be moved (the
// file then stays where it was).
std::expected<std::filesystem::path, std::string> move_to_free_file_name(
    const std::filesystem::path& from, const std::filesystem::path& folder, std::string_view base,
    std::string_view extension, const FreeNameTest& also_free = {});

}  // namespace tandra
