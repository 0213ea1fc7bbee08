#pragma once
// Reading the small text files game stores leave behind: Valve's KeyValues text (Steam's
// library list and app manifests) and one attribute of an XML game configuration. Both readers
// are forgiving: broken input gives less, never an error. Both are bounded, since the files are
// someone else's: a text over `max_store_file_bytes` reads as nothing, and blocks nested deeper
// than `max_vdf_depth` are skipped whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/application/installed/installed_program_names.h"

namespace tandra::audio {

inline constexpr std::size_t max_store_file_bytes = 4 << 20;
inline constexpr std::size_t max_vdf_depth = 32;

struct VdfToken {
    enum class Kind { Text, Open, Close };
    Kind kind = Kind::Text;
    std::string text;  // escapes resolved; empty for the two markers
    friend bool operator==(const VdfToken&, const VdfToken&) = default;
};

// The tokens of a KeyValues text: quoted and bare texts, "{" and "}"; comments ("//" to the end
// of the line) and conditions ("[" to "]") left out.
std::vector<VdfToken> vdf_tokens(std::string_view text);

// The entries of one level from `cursor` on, which moves past them. `depth` is the level's own
// depth (the top level is 0).
std::vector<KeyValueNode> build_vdf_entries(const std::vector<VdfToken>& tokens,
                                            std::size_t& cursor, std::size_t depth = 0);

// The top level of a KeyValues text, in file order, duplicates kept.
std::vector<KeyValueNode> parse_vdf(std::string_view text);

// The top level of a KeyValues file; nothing when it is not a regular file, cannot be read or
// is over the size limit.
std::vector<KeyValueNode> read_vdf_file(const std::string& path);

// The first entry named `key` in any ASCII case, or none.
const KeyValueNode* find_vdf_entry(const std::vector<KeyValueNode>& entries, std::string_view key);

// The library folders of a Steam library list: the block of its first top-level key
// "libraryfolders" (any ASCII case).
std::vector<SteamLibraryFolder> library_list_folders(const std::vector<KeyValueNode>& top);

// The value of `attribute` in the first `element` of an XML text, found by plain text search,
// with &amp; &apos; &quot; decoded once; none when missing, empty or a "ms-resource:" reference.
std::optional<std::string> xml_attribute(std::string_view text, std::string_view element,
                                         std::string_view attribute);

}  // namespace tandra::audio
