#include "platforms/server_address.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/unicode.h"

namespace tandra::platforms {
namespace {

// Adult platforms are never offered: the common names of adult live-cam and subscription sites,
// matched as whole host labels.
constexpr std::array<std::string_view, 14> refused_labels = {
    "bongacams", "cam4",      "camsoda",   "chaturbate", "fansly",   "flirt4free", "imlive",
    "jerkmate",  "livejasmin", "manyvids", "myfreecams", "onlyfans", "streamate",  "stripchat",
};

// The text after the first "://" up to the next "://" or the end, cut before the first ":", "/"
// or "?", lower-cased.
std::string host_of(std::string_view address) {
    std::string_view rest = address.substr(address.find("://") + 3);
    rest = rest.substr(0, rest.find("://"));
    rest = rest.substr(0, rest.find_first_of(":/?"));
    return to_lower(rest);
}

bool refused_host(std::string_view host) {
    while (true) {
        const size_t dot = host.find('.');
        if (std::ranges::find(refused_labels, host.substr(0, dot)) != refused_labels.end()) {
            return true;
        }
        if (dot == std::string_view::npos) {
            return false;
        }
        host.remove_prefix(dot + 1);
    }
}

}  // namespace

bool is_usable_server_address(std::string_view address) {
    address = trim_white_space(address);
    const bool stream_scheme = address.starts_with("rtmp://") || address.starts_with("rtmps://") ||
                               address.starts_with("srt://");
    if (!stream_scheme || address.size() < 10) {
        return false;
    }
    return !refused_host(host_of(address));
}

}  // namespace tandra::platforms
