#include "answers/replies/avatar_app_entries.h"

#include <cstddef>
#include <string_view>

#include "json/record_described.h"

namespace tandra {

namespace {

const PairingStatus* status_of(std::span<const PairingStatus> statuses, std::string_view id) {
    for (const PairingStatus& status : statuses) {
        if (status.id == id) {
            return &status;
        }
    }
    return nullptr;
}

std::string state_word(LipSyncState state) {
    return std::string(json::description_of<LipSyncState>.words[static_cast<size_t>(state)]);
}

}  // namespace

std::vector<std::pair<std::string, json::Value>> avatar_app_entries(
    std::span<const Pairing> pairings, std::span<const PairingStatus> statuses) {
    std::vector<std::pair<std::string, json::Value>> entries;
    entries.reserve(pairings.size());
    for (const Pairing& pairing : pairings) {
        const PairingStatus* status = status_of(statuses, pairing.id);
        LipSyncState state = LipSyncState::waiting;
        if (!pairing.enabled) {
            state = LipSyncState::off;
        } else if (status != nullptr && status->state != LipSyncState::off) {
            // A pairing switched on that the runtime still reports off is about to start.
            state = status->state;
        }
        json::Object entry;
        entry.emplace("enabled", pairing.enabled);
        entry.emplace("name", pairing.name);
        entry.emplace("protocol", std::string("vmc"));
        entry.emplace("source", status != nullptr && status->source ? json::Value(*status->source)
                                                                    : json::Value(nullptr));
        entry.emplace("source_name", pairing.source_name);
        entry.emplace("state", state_word(state));
        entry.emplace("target", pairing.host + ":" + std::to_string(pairing.port));
        entries.emplace_back(pairing.id, json::Value(std::move(entry)));
    }
    return entries;
}

}  // namespace tandra
