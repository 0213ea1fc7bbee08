#include "answers/plain/browser_profile.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/uuid.h"

namespace tandra {
namespace {

bool is_drive_path(std::string_view text) {
    return text.size() >= 3 &&
           ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
           text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

std::string page_address(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    std::string address(trimmed);
    if (is_drive_path(trimmed)) {
        std::replace(address.begin(), address.end(), '\\', '/');
        return "file:///" + address;
    }
    // A path of this system's own form is a local file as well.
    if (trimmed.size() > 2 && trimmed.starts_with('/') &&
        trimmed.find("://") == std::string_view::npos) {
        return "file://" + address;
    }
    if (trimmed.starts_with("\\\\")) {
        std::replace(address.begin(), address.end(), '\\', '/');
        return "file:" + address;
    }
    return address;
}

}  // namespace

std::optional<std::string> browser_profile_name(std::string_view source_id_text) {
    std::optional<Uuid> id = parse_uuid_opt(source_id_text);
    if (!id) {
        return std::nullopt;
    }
    return uuid_text(*id);
}

bool page_address_is_local_file(std::string_view address) {
    const std::string made = page_address(address);
    return made.starts_with("file://") && made.size() > 6;
}

}  // namespace tandra
