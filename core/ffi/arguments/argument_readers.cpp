#include "ffi/arguments/argument_readers.h"

#include <sys/stat.h>

#include "base/unicode.h"

namespace tandra {

std::optional<std::string_view> optional_c_text(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view view(text);
    if (!is_valid_utf8(view)) {
        return std::nullopt;
    }
    return view;
}

std::optional<std::string> optional_existing_path(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::string copy(path);
    // A path with a NUL inside names a shorter path to the system: not the one given.
    if (copy.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    struct stat meta {};
    if (::stat(copy.c_str(), &meta) != 0) {
        return std::nullopt;
    }
    return copy;
}

std::optional<Uuid> uuid_from_json(const json::Value& value) {
    const std::string* text = value.if_string();
    return text != nullptr ? parse_uuid_opt(*text) : std::nullopt;
}

std::optional<Uuid> uuid_member(const json::Value& object, std::string_view name) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const json::Value* member = object.find(name);
    return member != nullptr ? uuid_from_json(*member) : std::nullopt;
}

std::expected<std::vector<SetupPick>, std::string> read_picks_arg(const char* text) {
    const std::optional<std::string_view> given = optional_c_text(text);
    if (!given) {
        return std::unexpected("bad arguments");
    }
    auto picks = read_setup_picks(*given);
    if (!picks) {
        return std::unexpected("bad picks: " + picks.error().text());
    }
    return std::move(*picks);
}

}  // namespace tandra
