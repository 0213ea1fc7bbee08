#include "import-touchportal/page_file.h"

#include "base/file_text.h"

namespace tandra::touchportal {

std::expected<std::string, std::string> read_page_file(const std::filesystem::path& path) {
    std::expected<std::string, RegularFileError> text = read_regular_file(path, largest_page_file);
    if (text) {
        return std::move(*text);
    }
    const std::string why = text.error().kind == RegularFileError::Kind::not_regular
                                ? "it isn't a regular file"
                            : text.error().kind == RegularFileError::Kind::too_large
                                ? "it's larger than 64 MiB"
                                : text.error().system_text;
    return std::unexpected("can't read " + path.string() + ": " + why);
}

}  // namespace tandra::touchportal
