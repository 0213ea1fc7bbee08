#include "answers/replies/path_json.h"

#include <optional>

#include "base/unicode.h"

namespace tandra {

Result<std::string> path_json_text(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    if (!is_valid_utf8(bytes)) {
        return fail(std::string(invalid_utf8_path_message));
    }
    return bytes;
}

std::string path_text_lossy(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    if (is_valid_utf8(bytes)) {
        return bytes;
    }
    std::string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

}  // namespace tandra
