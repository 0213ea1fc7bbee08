#include "model/sources/vertical_file_path.h"

#include <string>

namespace tandra {

std::filesystem::path vertical_file_path(const std::filesystem::path& path) {
    static constexpr std::string_view suffix = "-vertical";
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    // A leading dot that is the only one starts a hidden name, not an extension; ".." is a name.
    const bool has_extension = dot != std::string::npos && dot != 0 && name != "..";
    std::string renamed;
    if (has_extension) {
        renamed = name.substr(0, dot) + std::string(suffix) + name.substr(dot);
    } else {
        renamed = name + std::string(suffix);
    }
    std::filesystem::path result = path;
    result.replace_filename(renamed);
    return result;
}

}  // namespace tandra
