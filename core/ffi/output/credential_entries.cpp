// The platform and go-live dialogs' entries for stream keys, platform tokens and a destination's
// encoder override. The values live in credential slots, never in the collection.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/test_hooks.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "secrets/credential_slots.h"
#include "secrets/encoder_override_slot.h"

namespace tandra {
namespace {

// The slots the front end may write through core_credential_slot_set. The stream key and the
// encoder override have entries of their own; the fingerprints are the core's own notes.
constexpr std::array<std::string_view, 12> platform_slot_words = {
    "rumble-api",   "kick-access",    "kick-refresh",   "owncast-token",
    "owncast-reader", "twitch-access", "twitch-refresh", "youtube-access",
    "youtube-stream", "youtube-refresh", "youtube-channel", "youtube-own-key",
};

bool slot_word_allowed(std::string_view word) {
    if (std::find(platform_slot_words.begin(), platform_slot_words.end(), word) !=
        platform_slot_words.end()) {
        return true;
    }
    return test_hooks_enabled() &&
           (word == stream_key_last_word || word == stream_key_refused_word);
}

char* outcome_reply(const std::optional<std::string>& error) {
    return error ? reply_to_c_string(*error) : nullptr;
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

int32_t core_stream_key_exists(const char* dest_id) {
    return guarded_entry("core_stream_key_exists", [&]() -> int32_t {
        return credential_slots().stream_key_present(c_text_argument(dest_id)) ? 1 : 0;
    });
}

int32_t core_credential_slot_exists(const char* id, const char* slot) {
    return guarded_entry("core_credential_slot_exists", [&]() -> int32_t {
        return credential_slots().read(c_text_argument(id), c_text_argument(slot)) ? 1 : 0;
    });
}

char* core_stream_key_set(const char* dest_id, const char* key) {
    return guarded_entry("core_stream_key_set", [&]() -> char* {
        return outcome_reply(
            credential_slots().write_stream_key(c_text_argument(dest_id), c_text_argument(key)));
    });
}

char* core_credential_slot_set(const char* id, const char* slot, const char* value) {
    return guarded_entry("core_credential_slot_set", [&]() -> char* {
        const std::string_view word = c_text_argument(slot);
        if (!slot_word_allowed(word)) {
            return reply_to_c_string("unknown secret " + std::string(word));
        }
        return outcome_reply(
            credential_slots().write(c_text_argument(id), word, c_text_argument(value)));
    });
}

char* core_encoder_override_get(const char* dest_id) {
    return guarded_entry("core_encoder_override_get", [&]() -> char* {
        std::optional<EncoderOverride> pinned =
            credentials::read_stored_encoder_override(credential_slots(), c_text_argument(dest_id));
        return pinned ? reply_to_c_string(encoder_override_text(*pinned)) : nullptr;
    });
}

char* core_encoder_override_set(const char* dest_id, const char* override_json) {
    return guarded_entry("core_encoder_override_set", [&]() -> char* {
        std::optional<std::string> error = credentials::write_stored_encoder_override(
            credential_slots(), c_text_argument(dest_id), c_text_argument(override_json));
        return error ? error_reply(*error) : nullptr;
    });
}

}  // extern "C"
