#pragma once
// What each pairing is doing, for the avatars dialog and remote clients: kept by the lip-sync
// worker behind the lock "lipsync status", rebuilt at every reconciliation, updated every tick.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "avatar/lipsync/lipsync_engine.h"
#include "json/record.h"

namespace tandra::avatar {

template <std::same_as<EngineMeter> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("EngineMeter", json::required("level_db", &Self::level_db),
                        json::required("open", &Self::open), json::required("voiced", &Self::voiced),
                        json::required("f1", &Self::f1), json::required("f2", &Self::f2));
}

// "off", "invalid", "waiting", "no_source", "resolving", "unknown_host", "sending", "muted",
// "error".
struct PairingStatus {
    std::string id;
    std::string name;
    bool enabled = false;
    std::string state = "off";
    std::optional<std::string> source;
    std::optional<std::string> target;  // host:port
    EngineMeter heard{0, false, false, 0, 0};
    std::array<float, 5> mouth{};  // A, I, U, E, O
    uint64_t packets = 0;
    uint64_t send_errors = 0;
    std::optional<std::string> error;
    friend bool operator==(const PairingStatus&, const PairingStatus&) = default;
};
template <std::same_as<PairingStatus> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::record(
        "PairingStatus", json::required("id", &S::id), json::required("name", &S::name),
        json::required("enabled", &S::enabled), json::required("state", &S::state),
        json::optional("source", &S::source), json::optional("target", &S::target),
        json::required("heard", &S::heard), json::required("mouth", &S::mouth),
        json::required("packets", &S::packets), json::required("send_errors", &S::send_errors),
        json::optional("error", &S::error));
}

}  // namespace tandra::avatar
