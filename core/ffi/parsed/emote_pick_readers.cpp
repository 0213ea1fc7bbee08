#include "ffi/parsed/emote_picks.h"

#include "json/record_io.h"

namespace tandra {

std::expected<PickEmote, json::ReadError> read_pick_emote(const json::Value& value) {
    return json::read_value<PickEmote>(value);
}

std::expected<PlatformPrefs, json::ReadError> read_platform_prefs(const json::Value& value) {
    return json::read_value<PlatformPrefs>(value);
}

std::expected<Prefs, json::ReadError> read_prefs(const json::Value& value) {
    return json::read_value<Prefs>(value);
}

std::expected<Inserted, json::ReadError> read_inserted(const json::Value& value) {
    return json::read_value<Inserted>(value);
}

}  // namespace tandra
