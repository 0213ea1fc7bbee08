#pragma once
// The live status of each lip-sync pairing and the sources a pairing can listen to, as the
// avatar answers carry them. Answers only; a level or weight that is not finite is written null.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

// Where a pairing's link to its avatar application stands.
enum class LipSyncState : uint8_t {
    off,
    waiting,
    no_source,
    invalid,
    resolving,
    unknown_host,
    sending,
    muted,
    error,
};
template <std::same_as<LipSyncState> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("LipSyncState", "off", "waiting", "no_source", "invalid",
                                 "resolving", "unknown_host", "sending", "muted", "error");
}

// What the voice analysis hears now.
struct HeardSound {
    float level_db = 0;
    bool open = false;    // the mouth reads as open
    bool voiced = false;  // the sound reads as voiced
    float f1 = 0;         // first formant measure
    float f2 = 0;         // second formant measure
    friend bool operator==(const HeardSound&, const HeardSound&) = default;
};
template <std::same_as<HeardSound> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("HeardSound", json::required("level_db", &Self::level_db),
                        json::required("open", &Self::open),
                        json::required("voiced", &Self::voiced), json::required("f1", &Self::f1),
                        json::required("f2", &Self::f2));
}

struct PairingStatus {
    std::string id;
    std::string name;
    bool enabled = false;
    LipSyncState state = LipSyncState::off;
    std::optional<std::string> source;  // the audio source it listens to
    std::optional<std::string> target;  // the avatar application's address
    HeardSound heard;
    std::array<float, 5> mouth{};  // weights of the shapes A, I, U, E, O
    uint64_t packets = 0;          // messages sent to the application
    uint64_t send_errors = 0;
    std::optional<std::string> error;  // the last one
    friend bool operator==(const PairingStatus&, const PairingStatus&) = default;
};
template <std::same_as<PairingStatus> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "PairingStatus", json::required("id", &Self::id), json::required("name", &Self::name),
        json::required("enabled", &Self::enabled), json::required("state", &Self::state),
        json::optional("source", &Self::source), json::optional("target", &Self::target),
        json::required("heard", &Self::heard), json::required("mouth", &Self::mouth),
        json::required("packets", &Self::packets),
        json::required("send_errors", &Self::send_errors), json::optional("error", &Self::error));
}

// A source a pairing can listen to.
struct SourceChoice {
    std::string id;
    std::string name;
    friend bool operator==(const SourceChoice&, const SourceChoice&) = default;
};
template <std::same_as<SourceChoice> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("SourceChoice", json::required("id", &Self::id),
                        json::required("name", &Self::name));
}

// Arrays in list order.
json::Value pairing_statuses_to_json(const std::vector<PairingStatus>& statuses);
json::Value source_choices_to_json(const std::vector<SourceChoice>& choices);

}  // namespace tandra
