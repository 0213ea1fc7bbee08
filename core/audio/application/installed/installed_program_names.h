#pragma once
// The name lists an index of installed programs builds: the parts of an install path, the keys of
// the words of a program's name, the library folders of a Steam library list, and whether a
// store's title names an executable found in the program's folder.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandra::audio {

// A node of a Valve KeyValues text: a key and either a text or child nodes.
struct KeyValueNode {
    std::string key;
    std::variant<std::string, std::vector<KeyValueNode>> value;
};

struct SteamLibraryFolder {
    std::string path;
    bool present = true;
    friend bool operator==(const SteamLibraryFolder&, const SteamLibraryFolder&) = default;
};

// The non-empty parts between "/" and "\" separators, in order; views into `path`.
std::vector<std::string_view> path_components(std::string_view path);

// The name key of each word whose key is longer than 2 bytes, in order.
std::vector<std::string> name_word_keys(const std::vector<std::string_view>& words);

// The node's own text, else the text of its first child named "path" in any ASCII case; none
// when that child holds nodes or there is no such child. A null pointer stands for none.
const std::string* library_path_of(const KeyValueNode& node);

// One folder per child whose key is all ASCII digits and that names a path: the child's own text
// (the older form of the list) or its "path" member (the newer one).
std::vector<SteamLibraryFolder> steam_library_folders(const std::vector<KeyValueNode>& children);

// Whether the title names the executable: the name keys of the title and of the executable's
// file name without ".exe" hold one another, or a title word with a key of four or more
// characters occurs in the executable's key.
bool title_matches_executable(std::string_view title, std::string_view executable);

}  // namespace tandra::audio
