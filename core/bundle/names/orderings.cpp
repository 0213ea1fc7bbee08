#include "bundle/names/orderings.h"

#include <sys/stat.h>

#include <charconv>
#include <vector>

#include "base/unicode.h"

namespace tandra::bundle {

std::string valid_text(std::string_view bytes) {
    if (is_valid_utf8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Ranks in the order components compare: prefix, root, ".", "..", an ordinary name.
enum class Part : uint8_t { drive, share, root, here, up, name };

struct Component {
    Part part = Part::name;
    std::string_view text;
};

std::vector<Component> components(std::string_view path) {
    std::vector<Component> out;
    size_t at = 0;
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        out.push_back({Part::drive, path.substr(0, 2)});
        at = 2;
    } else if (path.size() > 2 && is_separator(path[0]) && is_separator(path[1]) &&
               !is_separator(path[2])) {
        // A share: two separators, the server, a separator and the share's name.
        size_t end = path.find_first_of("/\\", 2);
        if (end != std::string_view::npos) {
            end = path.find_first_of("/\\", end + 1);
        }
        const size_t length = end == std::string_view::npos ? path.size() : end;
        out.push_back({Part::share, path.substr(0, length)});
        at = length;
    }
    const bool prefixed = !out.empty();
    if (at < path.size() && is_separator(path[at])) {
        out.push_back({Part::root, {}});
    }
    bool first = true;
    while (at <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", at), path.size());
        const std::string_view piece = path.substr(at, end - at);
        if (piece == "." && first && out.empty() && !prefixed) {
            out.push_back({Part::here, piece});
        } else if (piece == "..") {
            out.push_back({Part::up, piece});
        } else if (!piece.empty() && piece != ".") {
            out.push_back({Part::name, piece});
        }
        first = false;
        at = end + 1;
    }
    return out;
}

int compare_components(const Component& a, const Component& b) {
    if (a.part != b.part) {
        const auto rank = [](Part p) { return p == Part::share ? Part::drive : p; };
        if (rank(a.part) != rank(b.part)) {
            return rank(a.part) < rank(b.part) ? -1 : 1;
        }
        return a.part < b.part ? -1 : 1;
    }
    if (a.part == Part::drive || a.part == Part::share || a.part == Part::name) {
        const int c = a.text.compare(b.text);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return 0;
}

std::optional<std::string> lower_file_name(const std::filesystem::path& path) {
    if (!path.has_filename()) {
        return std::nullopt;
    }
    return to_lower(valid_text(path.filename().native()));
}

}  // namespace

std::array<uint64_t, 3> version_key(std::string_view text) {
    text = text.substr(0, text.find_first_of("-+"));
    std::array<uint64_t, 3> key{};
    size_t start = 0;
    for (size_t i = 0; i < key.size() && start <= text.size(); ++i) {
        const size_t dot = std::min(text.find('.', start), text.size());
        const std::string_view piece = text.substr(start, dot - start);
        uint64_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        const bool digits_only = piece.find_first_not_of("0123456789") == std::string_view::npos;
        key[i] = (!piece.empty() && digits_only && error == std::errc{} &&
                  end == piece.data() + piece.size())
                     ? value
                     : 0;
        start = dot + 1;
    }
    return key;
}

bool file_name_order(const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.filename().native() < b.filename().native();
}

bool folder_file_order(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::optional<std::string> key_a = lower_file_name(a);
    const std::optional<std::string> key_b = lower_file_name(b);
    if (!key_a || !key_b) {
        return !key_a && key_b;
    }
    return *key_a < *key_b;
}

bool version_order(std::string_view a, std::string_view b) { return version_key(a) < version_key(b); }

bool text_order(std::string_view a, std::string_view b) { return a < b; }

bool path_order(std::string_view a, std::string_view b) {
    const std::vector<Component> left = components(a);
    const std::vector<Component> right = components(b);
    for (size_t i = 0; i < left.size() && i < right.size(); ++i) {
        if (const int c = compare_components(left[i], right[i]); c != 0) {
            return c < 0;
        }
    }
    return left.size() < right.size();
}

bool is_visible_plain_file(const std::filesystem::path& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    if (!path.has_filename()) {
        return true;
    }
    return !valid_text(path.filename().native()).starts_with('.');
}

std::optional<std::string> json_object_name(const json::Value& value) {
    const json::Value* name = value.is_object() ? value.find("name") : nullptr;
    if (name == nullptr || !name->is_string()) {
        return std::nullopt;
    }
    return *name->if_string();
}

std::optional<std::string> non_empty_text(std::optional<std::string> text) {
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace tandra::bundle
