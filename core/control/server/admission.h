#pragma once
// Who may open a session on the two control ports, decided from the upgrade request alone: a
// program on this computer with the local token, a paired device with its device token, a device
// that comes to pair, or one that proves itself inside an encrypted session on "/remote".

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "control/files/settings.h"
#include "net/ws/ws_server.h"

namespace tandra::control {

inline constexpr std::string_view control_subprotocol = "tandra.v1";

enum class AuthKind { local, device, pairing };

struct SessionAuth {
    AuthKind kind = AuthKind::local;
    std::string device_id;  // a device session's device
    friend bool operator==(const SessionAuth&, const SessionAuth&) = default;
};

// "local", "device" or "pairing".
std::string_view auth_word(AuthKind kind);

struct Admission {
    std::string name;  // edits are labelled "api:" and this
    SessionAuth auth;
    bool encrypted = false;
    friend bool operator==(const Admission&, const Admission&) = default;
};

struct Admitted {
    Admission admission;
    std::optional<std::string> subprotocol;  // to send back
};

// `network`: the request came through the home-network (TLS) port. A refusal carries the status
// and the one-line text the client is shown.
std::expected<Admitted, net::WsRefusal> admit_control_request(const net::WsUpgradeRequest& request,
                                                              const RemoteControlSettings& settings,
                                                              bool network);

// The query's name and value pairs in order: pieces between "&" that hold an "=", the name before
// the first "=" as it is, the value after it decoded as a form ("+" a space, "%xx" a byte, any
// other "%" itself) and read as UTF-8 with each bad sequence as U+FFFD.
std::vector<std::pair<std::string, std::string>> query_pairs(std::string_view query);

// The text without control characters (C0, DEL, C1), cut after `limit` characters.
std::string without_controls(std::string_view text, size_t limit);

// Equal texts, every byte examined once the lengths agree.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace tandra::control
