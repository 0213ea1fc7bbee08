#pragma once
// Files saved under a free name: the first of "<base><ext>", "<base> (2)<ext>", "<base> (3)<ext>"...
// in a folder that no entry uses. A finished file (written under a temporary name beside it) is
// moved to such a name without ever replacing an entry: a name another save took in between is
// passed over for the next one, so two saves at once keep two files.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tandra {

// "<base><extension>" for the first, "<base> (n)<extension>" for n from 2 on; the extension
// includes its dot, or is empty.
std::filesystem::path numbered_file_name(const std::filesystem::path& folder,
                                         std::string_view base, std::string_view extension,
                                         uint64_t n);

// Whether an entry of that name exists; one whose metadata cannot be read counts as free.
bool file_name_taken(const std::filesystem::path& path);

// Tells whether a candidate is also acceptable (its twin is free, say); empty: every one is.
using FreeNameTest = std::function<bool(const std::filesystem::path&)>;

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
