#include "input/layout_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/file_text.h"
#include "base/unicode.h"
#include "input/layout_inputs.h"

namespace tandra::input {
namespace {

// A layout a stranger hands over is read only up to this size.
constexpr uintmax_t layout_file_limit = 64 * 1024 * 1024;

}  // namespace

std::expected<OverlayLayout, std::string> load_layout_file(const std::filesystem::path& path) {
    const std::string shown = path.string();
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return std::unexpected("Preset not found: " + shown);
    }
    auto text = read_regular_file(path, layout_file_limit);
    if (!text) {
        const RegularFileError& error = text.error();
        const std::string why = error.kind == RegularFileError::Kind::not_regular
                                    ? "it isn't a regular file"
                                : error.kind == RegularFileError::Kind::too_large
                                    ? "it's larger than 64 MiB"
                                    : error.system_text;
        return std::unexpected("Can't read " + shown + ": " + why);
    }
    if (!is_valid_utf8(*text)) {
        return std::unexpected("Can't read " + shown + ": stream did not contain valid UTF-8");
    }
    return parse_overlay_layout(*text);
}

}  // namespace tandra::input
