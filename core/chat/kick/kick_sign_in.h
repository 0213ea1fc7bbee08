#pragma once
// Signing in to Kick in the system's browser: Tandra Connect says whether Kick sign-in is on,
// Kick's authorisation page opens with a PKCE challenge and a state, the browser comes back to a
// local port (127.0.0.1 and ::1 only; the state checked; each connection given a short time),
// and Tandra Connect exchanges the code for tokens. Nothing is stored here.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "chat/kick/kick_tokens.h"
#include "chat/workers/api_call.h"

namespace tandra::chat {

inline constexpr uint16_t kick_callback_port = 51743;
inline constexpr std::string_view kick_redirect_address = "http://localhost:51743/kick/callback";
extern const std::string_view kick_sign_in_scopes;

// Listening sockets on the loopback addresses, closed when the holder goes.
class LoopbackListeners {
  public:
    LoopbackListeners() = default;
    explicit LoopbackListeners(std::vector<int> sockets) : sockets_(std::move(sockets)) {}
    LoopbackListeners(LoopbackListeners&& other) noexcept : sockets_(std::move(other.sockets_)) {
        other.sockets_.clear();
    }
    LoopbackListeners& operator=(LoopbackListeners&&) = delete;
    ~LoopbackListeners();
    const std::vector<int>& sockets() const { return sockets_; }
    // The port the first listener is bound to (the asked one, or the system's pick for 0).
    uint16_t port() const;

  private:
    std::vector<int> sockets_;
};

// 127.0.0.1 and, when it can be bound, ::1; non-blocking.
std::expected<LoopbackListeners, std::string> open_loopback_listeners(uint16_t port);

struct KickSignInSettings {
    std::string client_id;  // the Kick application's
    std::string authorize_address = "https://id.kick.com/oauth/authorize";
    std::string connect_base;  // Tandra Connect
    ApiRoad road;
    std::chrono::milliseconds browser_wait{300000};
};

std::string kick_authorize_url(const KickSignInSettings& settings, std::string_view redirect,
                               std::string_view challenge, std::string_view state);

// Opens an address in the browser; an error text when it could not.
using BrowserOpener = std::function<std::expected<void, std::string>(const std::string&)>;

std::expected<KickTokens, std::string> run_kick_sign_in(const LoopbackListeners& listeners,
                                                        std::string_view redirect,
                                                        const KickSignInSettings& settings,
                                                        const BrowserOpener& open_browser,
                                                        const std::atomic<bool>& cancel);

// On the port 51743 with its redirect address.
std::expected<KickTokens, std::string> sign_in_to_kick(const KickSignInSettings& settings,
                                                       const BrowserOpener& open_browser,
                                                       const std::atomic<bool>& cancel);

}  // namespace tandra::chat
