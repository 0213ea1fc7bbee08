#include "render/sources/media_open/media_open.h"

#include <sys/stat.h>

namespace tandra::render {

std::string media_file_name(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    return std::string(name.empty() ? path : name);
}

std::optional<std::string> media_file_refusal(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return "\"" + media_file_name(path) + "\" isn't on this computer";
    }
    if (!S_ISREG(info.st_mode)) {
        return "\"" + media_file_name(path) + "\" isn't a file (a pipe or a device)";
    }
    return std::nullopt;
}

}  // namespace tandra::render
