#include "net/http_post/web_address.h"

#include <algorithm>

namespace tandra {
namespace {

constexpr std::string_view secure_scheme = "https://";
constexpr std::string_view plain_scheme = "http://";

// The text after the scheme up to the first "/", "?" or "#".
std::string_view authority_after(std::string_view address, std::string_view scheme) {
    const std::string_view rest = address.substr(scheme.size());
    return rest.substr(0, rest.find_first_of("/?#"));
}

bool is_port(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool names_this_machine(std::string_view authority) {
    size_t host_end = 0;
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        host_end = close + 1;
    } else {
        host_end = std::min(authority.find(':'), authority.size());
    }
    const std::string_view host = authority.substr(0, host_end);
    const std::string_view after = authority.substr(host_end);
    if (!after.empty() && !(after.front() == ':' && is_port(after.substr(1)))) {
        return false;
    }
    return std::ranges::find(this_machine_hosts, host) != this_machine_hosts.end();
}

}  // namespace

bool is_https_or_this_machine(std::string_view address) {
    if (address.starts_with(secure_scheme)) {
        return authority_after(address, secure_scheme).find('@') == std::string_view::npos;
    }
    if (!address.starts_with(plain_scheme)) {
        return false;
    }
    const std::string_view authority = authority_after(address, plain_scheme);
    return authority.find('@') == std::string_view::npos && names_this_machine(authority);
}

bool may_follow_web_redirect(std::string_view from, std::string_view to) {
    if (!is_https_or_this_machine(to)) {
        return false;
    }
    return !(from.starts_with(secure_scheme) && to.starts_with(plain_scheme));
}

}  // namespace tandra
