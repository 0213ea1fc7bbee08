#include "chat/youtube/youtube_sign_in.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/unicode.h"
#include "chat/web/sign_in_page.h"
#include "chat/web/web_utilities.h"

namespace tandra::chat {

namespace {

// The sockets of one sign-in, closed whatever the outcome.
struct Listeners {
    std::vector<int> sockets;
    ~Listeners() {
        for (int socket : sockets) {
            ::close(socket);
        }
    }
};

std::string errno_text() { return std::strerror(errno); }

// A listening socket on `address` (an IPv4 or IPv6 loopback), or none.
int listen_on(const sockaddr* address, socklen_t size, int family) {
    const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return -1;
    }
    if (family == AF_INET6) {
        const int only = 1;
        setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
    }
    if (::bind(socket, address, size) != 0 || ::listen(socket, 8) != 0) {
        const int saved = errno;
        ::close(socket);
        errno = saved;
        return -1;
    }
    return socket;
}

bool make_non_blocking(int socket) {
    const int flags = fcntl(socket, F_GETFL);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

std::string authorization_address(const YouTubeEndpoints& endpoints, std::string_view client_id,
                                  std::string_view redirect, std::string_view challenge,
                                  std::string_view state) {
    return endpoints.authorize + "?response_type=code&client_id=" + percent_encode(client_id) +
           "&redirect_uri=" + percent_encode(redirect) + "&scope=" +
           percent_encode(youtube_force_ssl_scope) + "&code_challenge=" +
           percent_encode(challenge) + "&code_challenge_method=S256&state=" +
           percent_encode(state) + "&access_type=offline&prompt=consent";
}

bool scope_grants_youtube(std::string_view scope) {
    size_t pos = 0;
    std::string word;
    auto matches = [&] { return word == youtube_force_ssl_scope || word == youtube_scope; };
    while (pos < scope.size()) {
        const size_t at = pos;
        const std::optional<char32_t> c = decode_utf8_at(scope, pos);
        if (c && is_white_space(*c)) {
            if (matches()) {
                return true;
            }
            word.clear();
        } else {
            word.append(scope.substr(at, pos - at));
        }
        if (pos == at) {
            ++pos;
        }
    }
    return matches();
}

std::expected<TokenGrant, std::string> run_youtube_sign_in(std::span<const int> listeners,
                                                           const std::string& redirect,
                                                           const OAuthApp& app,
                                                           const YouTubeEndpoints& endpoints,
                                                           const BrowserOpener& open,
                                                           const std::atomic<bool>& cancel,
                                                           std::chrono::milliseconds limit) {
    if (trim_white_space(app.client_id).empty() || trim_white_space(app.client_secret).empty()) {
        return std::unexpected(std::string("YouTube sign-in isn't available in this build"));
    }
    auto pkce = new_pkce_and_state();
    if (!pkce) {
        return std::unexpected(pkce.error().message);
    }
    if (auto opened = open(authorization_address(endpoints, app.client_id, redirect,
                                                 pkce->challenge, pkce->state));
        !opened) {
        return std::unexpected(opened.error());
    }
    auto code = wait_for_sign_in_redirect(listeners, "/", "YouTube", pkce->state, limit, cancel);
    if (!code) {
        return std::unexpected(code.error().message);
    }
    if (cancel.load()) {
        return std::unexpected(std::string("YouTube sign-in was canceled"));
    }
    auto grant = exchange_code(endpoints, app, *code, pkce->verifier, redirect);
    if (!grant) {
        return std::unexpected(oauth_error_message(grant.error()));
    }
    if (!scope_grants_youtube(grant->scope)) {
        return std::unexpected(std::string(
            "Google didn't give Studio access to your YouTube channel. Sign in again and allow "
            "access to your YouTube account."));
    }
    return std::move(*grant);
}

std::expected<TokenGrant, std::string> start_youtube_sign_in(const OAuthApp& app,
                                                             const YouTubeEndpoints& endpoints,
                                                             const BrowserOpener& open,
                                                             const std::atomic<bool>& cancel,
                                                             std::chrono::milliseconds limit) {
    Listeners listeners;
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int first = listen_on(reinterpret_cast<const sockaddr*>(&v4), sizeof v4, AF_INET);
    if (first < 0) {
        return std::unexpected("Couldn't wait for Google's answer on this computer: " +
                               errno_text());
    }
    listeners.sockets.push_back(first);
    socklen_t size = sizeof v4;
    if (!make_non_blocking(first) ||
        getsockname(first, reinterpret_cast<sockaddr*>(&v4), &size) != 0) {
        return std::unexpected(errno_text());
    }
    const uint16_t port = ntohs(v4.sin_port);
    // The same port on ::1, for browsers that reach loopback over IPv6; without it 127.0.0.1
    // serves alone.
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_addr = in6addr_loopback;
    v6.sin6_port = htons(port);
    if (const int second = listen_on(reinterpret_cast<const sockaddr*>(&v6), sizeof v6, AF_INET6);
        second >= 0) {
        listeners.sockets.push_back(second);
        if (!make_non_blocking(second)) {
            return std::unexpected(errno_text());
        }
    }
    const std::string redirect = "http://127.0.0.1:" + std::to_string(port);
    return run_youtube_sign_in(listeners.sockets, redirect, app, endpoints, open, cancel, limit);
}

}  // namespace tandra::chat
