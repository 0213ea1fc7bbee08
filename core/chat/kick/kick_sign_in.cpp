#include "chat/kick/kick_sign_in.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "chat/web/sign_in_page.h"
#include "chat/web/web_utilities.h"
#include "json/text_reader.h"

namespace tandra::chat {

const std::string_view kick_sign_in_scopes =
    "user:read channel:read channel:write channel:rewards:read channel:rewards:write chat:write "
    "streamkey:read events:subscribe moderation:ban moderation:chat_message:manage kicks:read "
    "ads:read ads:write";

LoopbackListeners::~LoopbackListeners() {
    for (const int socket : sockets_) {
        ::close(socket);
    }
}

namespace {

uint16_t bound_port(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

// A listening socket on one loopback address, or the errno of the step that failed.
std::expected<int, int> listen_on(int family, uint16_t port) {
    const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return std::unexpected(errno);
    }
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    int bound = -1;
    if (family == AF_INET) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound = bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof yes);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_loopback;
        bound = bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (bound != 0 || listen(socket, 8) != 0) {
        const int error = errno;
        ::close(socket);
        return std::unexpected(error);
    }
    return socket;
}

}  // namespace

uint16_t LoopbackListeners::port() const {
    return sockets_.empty() ? 0 : bound_port(sockets_.front());
}

std::expected<LoopbackListeners, std::string> open_loopback_listeners(uint16_t port) {
    auto first = listen_on(AF_INET, port);
    if (!first) {
        if (first.error() == EADDRINUSE) {
            return std::unexpected("Port " + std::to_string(port) +
                                   " on this computer is busy (another Kick sign-in may still "
                                   "be waiting). Close it and try again.");
        }
        return std::unexpected("Couldn't wait for Kick's answer on port " + std::to_string(port) +
                               ": " + std::strerror(first.error()));
    }
    std::vector<int> sockets{*first};
    if (auto second = listen_on(AF_INET6, bound_port(*first))) {  // without IPv6: 127.0.0.1 alone
        sockets.push_back(*second);
    }
    LoopbackListeners listeners(std::move(sockets));
    for (const int socket : listeners.sockets()) {
        const int flags = fcntl(socket, F_GETFL);
        if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) {
            return std::unexpected(std::string(std::strerror(errno)));
        }
    }
    return listeners;
}

std::string kick_authorize_url(const KickSignInSettings& settings, std::string_view redirect,
                               std::string_view challenge, std::string_view state) {
    return settings.authorize_address +
           "?response_type=code&client_id=" + percent_encode(settings.client_id) +
           "&redirect_uri=" + percent_encode(redirect) +
           "&scope=" + percent_encode(kick_sign_in_scopes) +
           "&code_challenge=" + percent_encode(challenge) +
           "&code_challenge_method=S256&state=" + percent_encode(state);
}

std::expected<KickTokens, std::string> run_kick_sign_in(const LoopbackListeners& listeners,
                                                        std::string_view redirect,
                                                        const KickSignInSettings& settings,
                                                        const BrowserOpener& open_browser,
                                                        const std::atomic<bool>& cancel) {
    ApiRequest health;
    health.address = api_address(settings.connect_base, "/health");
    health.max_bytes = kick_answer_max_bytes;
    auto answer = api_call(health, settings.road);
    if (!answer) {
        return std::unexpected(
            kick_sign_in_error_text(kick_sign_in_errors::Unreachable{std::move(answer.error())}));
    }
    auto body = json::parse_json_value(answer->body);
    const json::Value* on = body ? json_at(*body, "/kick/sign_in") : nullptr;
    if (on == nullptr || on->if_bool() == nullptr) {
        return std::unexpected(kick_sign_in_error_text(
            kick_sign_in_errors::Unreachable{"it answered " + std::to_string(answer->status)}));
    }
    if (!*on->if_bool()) {
        return std::unexpected(kick_sign_in_error_text(kick_sign_in_errors::NotSetUp{}));
    }
    auto pkce = new_pkce_and_state();
    if (!pkce) {
        return std::unexpected(pkce.error().message);
    }
    if (auto opened =
            open_browser(kick_authorize_url(settings, redirect, pkce->challenge, pkce->state));
        !opened) {
        return std::unexpected(std::move(opened.error()));
    }
    auto code = wait_for_sign_in_redirect(listeners.sockets(), "/kick/callback", "Kick",
                                          pkce->state, settings.browser_wait, cancel);
    if (!code) {
        return std::unexpected(code.error().message);
    }
    if (cancel.load()) {
        return std::unexpected(std::string("Kick sign-in was canceled"));
    }
    auto tokens = exchange_kick_code(settings.connect_base, *code, pkce->verifier,
                                     std::string(redirect), settings.road);
    if (!tokens) {
        return std::unexpected(kick_sign_in_error_text(tokens.error()));
    }
    return std::move(*tokens);
}

std::expected<KickTokens, std::string> sign_in_to_kick(const KickSignInSettings& settings,
                                                       const BrowserOpener& open_browser,
                                                       const std::atomic<bool>& cancel) {
    auto listeners = open_loopback_listeners(kick_callback_port);
    if (!listeners) {
        return std::unexpected(std::move(listeners.error()));
    }
    return run_kick_sign_in(*listeners, kick_redirect_address, settings, open_browser, cancel);
}

}  // namespace tandra::chat
