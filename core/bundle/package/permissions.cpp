#include "bundle/package/permissions.h"

#include <array>

#include "base/unicode.h"

namespace tandra::bundle {
namespace {

struct Row {
    std::string_view id;
    std::string_view words;
    bool sensitive;
};

constexpr std::array<Row, 10> fixed = {{
    {"scenes:read", "see your scenes and layers", false},
    {"scenes:write", "change your scenes and layers", false},
    {"chat:read", "read your chat", false},
    {"chat:send", "send chat messages as you", true},
    {"stream:control", "start and stop your stream and recording", true},
    {"audio:control", "change your audio levels and mutes", false},
    {"camera", "use your camera", true},
    {"microphone", "use your microphone", true},
    {"screen", "capture your screen", true},
    {"network", "connect to any address on the internet", true},
}};

constexpr std::array<Row, 4> folders = {{
    {"media", "read and write files in your media folders", true},
    {"documents", "read and write files in your Documents folder", true},
    {"downloads", "read and write files in your Downloads folder", true},
    {"plugin-data", "keep its own files", false},
}};

constexpr std::string_view network_prefix = "network:";
constexpr std::string_view filesystem_prefix = "filesystem:";
constexpr size_t longest_host = 253;

bool is_host(std::string_view host) {
    if (host.empty() || host.size() > longest_host) {
        return false;
    }
    size_t start = 0;
    while (true) {
        const size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty()) {
            return false;
        }
        for (char c : label) {
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                 (c >= '0' && c <= '9') || c == '-' || c == '*';
            if (!allowed) {
                return false;
            }
        }
        if (dot == host.size()) {
            return true;
        }
        start = dot + 1;
    }
}

std::optional<std::string> host_words(std::string_view list) {
    std::string words;
    size_t start = 0;
    bool any = false;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view host = trim_white_space(list.substr(start, comma - start));
        start = comma + 1;
        if (host.empty()) {
            continue;
        }
        if (!is_host(host)) {
            return std::nullopt;
        }
        words += any ? ", " : "connect to ";
        words += host;
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    return words;
}

}  // namespace

std::optional<PermissionInfo> describe_permission(std::string_view id) {
    for (const Row& row : fixed) {
        if (row.id == id) {
            return PermissionInfo{std::string(id), std::string(row.words), row.sensitive};
        }
    }
    if (id.starts_with(network_prefix)) {
        if (auto words = host_words(id.substr(network_prefix.size()))) {
            return PermissionInfo{std::string(id), std::move(*words), true};
        }
        return std::nullopt;
    }
    if (id.starts_with(filesystem_prefix)) {
        const std::string_view folder = id.substr(filesystem_prefix.size());
        for (const Row& row : folders) {
            if (row.id == folder) {
                return PermissionInfo{std::string(id), std::string(row.words), row.sensitive};
            }
        }
    }
    return std::nullopt;
}

std::vector<PermissionInfo> describe_permissions(std::span<const std::string> ids) {
    std::vector<PermissionInfo> out;
    for (const std::string& id : ids) {
        if (auto info = describe_permission(id)) {
            out.push_back(std::move(*info));
        }
    }
    return out;
}

std::vector<std::string> permission_words(std::span<const std::string> ids) {
    std::vector<std::string> out;
    for (PermissionInfo& info : describe_permissions(ids)) {
        out.push_back(std::move(info.words));
    }
    return out;
}

std::vector<std::string> unknown_permissions(std::span<const std::string> ids) {
    std::vector<std::string> out;
    for (const std::string& id : ids) {
        if (!describe_permission(id)) {
            out.push_back(id);
        }
    }
    return out;
}

std::vector<std::string> unknown_permission_messages(std::span<const std::string> ids) {
    std::vector<std::string> out;
    for (const std::string& id : unknown_permissions(ids)) {
        out.push_back("\"" + id + "\" isn't a permission Studio knows");
    }
    return out;
}

std::string permission_sentence(std::string_view kind_word, std::span<const std::string> ids) {
    const std::vector<std::string> words = permission_words(ids);
    const std::string start = "This " + std::string(kind_word);
    if (words.empty()) {
        return start + " asks for no permissions.";
    }
    std::string out = start + " can ";
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            out += i + 1 == words.size() ? " and " : ", ";
        }
        out += words[i];
    }
    return out + ".";
}

}  // namespace tandra::bundle
