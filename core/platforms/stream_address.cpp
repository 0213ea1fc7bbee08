#include "platforms/stream_address.h"

#include <algorithm>

#include "base/unicode.h"

namespace tandra::platforms {
namespace {

bool same_letters(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool has_streamid_parameter(std::string_view address) {
    const size_t question = address.find('?');
    if (question == std::string_view::npos) {
        return false;
    }
    std::string_view query = address.substr(question + 1);
    while (true) {
        const size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        const std::string_view name = trim_white_space(part.substr(0, part.find('=')));
        if (same_letters(name, "streamid")) {
            return true;
        }
        if (amp == std::string_view::npos) {
            return false;
        }
        query.remove_prefix(amp + 1);
    }
}

std::string join_server_and_key(std::string_view server, std::string_view key) {
    server = trim_white_space(server);
    key = trim_white_space(key);
    if (key.empty()) {
        return std::string(server);
    }
    if (server.starts_with("srt://")) {
        if (has_streamid_parameter(server)) {
            return std::string(server);
        }
        return std::string(server) + (server.find('?') == std::string_view::npos ? "?" : "&") +
               "streamid=" + std::string(key);
    }
    const size_t question = server.find('?');
    std::string_view base = server.substr(0, question);
    while (base.ends_with('/')) {
        base.remove_suffix(1);
    }
    std::string joined;
    if (base.empty()) {
        joined = "/" + std::string(key);
    } else if (base.starts_with("rtmp://") || base.starts_with("rtmps://")) {
        const std::string_view after = base.substr(base.find("://") + 3);
        joined = std::string(base) + (after.find('/') == std::string_view::npos ? "//" : "/") +
                 std::string(key);
    } else {
        joined = std::string(base) + "/" + std::string(key);
    }
    if (question != std::string_view::npos) {
        joined += server.substr(question);
    }
    return joined;
}

}  // namespace tandra::platforms
