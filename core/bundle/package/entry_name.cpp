#include "bundle/package/entry_name.h"

#include <unicode/uchar.h>

#include <array>
#include <optional>

#include "base/unicode.h"

namespace tandra::bundle {
namespace {

bool is_hidden_character(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return true;
        case U_SPACE_SEPARATOR:
            return c != U' ';
        default:
            return false;
    }
}

void append_code_point(std::string& out, char32_t c) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    do {
        hex.insert(hex.begin(), digits[c & 0xf]);
        c >>= 4;
    } while (c != 0);
    out += "\\u{" + hex + "}";
}

bool is_device_stem(std::string_view part) {
    std::string stem(part.substr(0, part.find('.')));
    for (char& c : stem) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    static constexpr std::array<std::string_view, 4> plain = {"con", "prn", "aux", "nul"};
    for (std::string_view device : plain) {
        if (stem == device) {
            return true;
        }
    }
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

std::optional<std::string_view> part_reason(std::string_view part) {
    if (part.empty()) {
        return "has an empty part";
    }
    if (part == "." || part == "..") {
        return "points outside the file (\"..\")";
    }
    if (part.size() > longest_entry_part) {
        return "has a part that's too long";
    }
    if (part.find(':') != std::string_view::npos) {
        return "has a \":\" in its name";
    }
    if (part.back() == ' ' || part.back() == '.') {
        return "ends in a dot or space, which Windows can't create";
    }
    if (is_device_stem(part)) {
        return "uses a name Windows reserves";
    }
    return std::nullopt;
}

std::optional<std::string_view> name_reason(std::string_view name) {
    if (name.empty()) {
        return "has no name";
    }
    if (name.size() > longest_entry_name) {
        return "has a name that's too long";
    }
    if (name.front() == '/' || name.front() == '\\') {
        return "points outside the file (an absolute path)";
    }
    if (name.find('\\') != std::string_view::npos) {
        return "uses a backslash, which could point outside the file on Windows";
    }
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(name, pos)) {
        if (*c < 32 || (*c >= 127 && *c <= 159)) {
            return "has control characters in its name";
        }
    }
    const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.size() >= 2 && is_letter(name[0]) && name[1] == ':') {
        return "points at a drive (an absolute path)";
    }
    size_t start = 0;
    while (true) {
        const size_t slash = name.find('/', start);
        const std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                : slash - start);
        if (auto reason = part_reason(part)) {
            return reason;
        }
        if (slash == std::string_view::npos) {
            return std::nullopt;
        }
        start = slash + 1;
    }
}

}  // namespace

std::string escape_entry_name(std::string_view name) {
    std::string out;
    size_t pos = 0;
    bool first = true;
    while (std::optional<char32_t> c = decode_utf8_at(name, pos)) {
        switch (*c) {
            case U'\\': out += "\\\\"; break;
            case U'"': out += "\\\""; break;
            case U'\'': out += "\\'"; break;
            case U'\t': out += "\\t"; break;
            case U'\r': out += "\\r"; break;
            case U'\n': out += "\\n"; break;
            case U'\0': out += "\\0"; break;
            default:
                if (is_hidden_character(*c) ||
                    (first && u_hasBinaryProperty(static_cast<UChar32>(*c), UCHAR_GRAPHEME_EXTEND))) {
                    append_code_point(out, *c);
                } else {
                    append_utf8(out, *c);
                }
        }
        first = false;
    }
    return out;
}

std::expected<void, PackageError> check_package_entry_name(std::string_view name) {
    if (auto reason = name_reason(name)) {
        return std::unexpected(package_fault(
            PackageFault::unsafe, "\"" + escape_entry_name(name) + "\" " + std::string(*reason)));
    }
    return {};
}

}  // namespace tandra::bundle
