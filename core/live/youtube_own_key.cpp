#include "live/youtube_own_key.h"

#include <string_view>

namespace tandra::live {

namespace {

constexpr std::string_view own_key_slot = "youtube-own-key";

}  // namespace

std::optional<std::string> youtube_own_key_for(std::optional<std::string> key,
                                               const json::Value& request, CredentialSlots& slots) {
    if (key) {
        return key;
    }
    std::string_view destination;
    if (const json::Value* dest = request.is_object() ? request.find("dest") : nullptr) {
        if (const std::string* name = dest->if_string()) {
            destination = *name;
        }
    }
    return slots.read(destination, own_key_slot);
}

}  // namespace tandra::live
