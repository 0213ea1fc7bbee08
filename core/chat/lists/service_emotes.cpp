#include "chat/lists/service_emotes.h"

#include "chat/lists/platform_records.h"

namespace tandra::chat {

std::optional<OrbiskEmote> read_service_emote(const json::Value& emote) {
    std::optional<std::string> small = nonempty_text_member(emote, "url1x");
    std::optional<std::string> large = nonempty_text_member(emote, "url2x");
    std::optional<std::string> id = nonempty_text_member(emote, "id");
    std::optional<std::string> code = nonempty_text_member(emote, "code");
    if ((!small && !large) || !id || !code) {
        return std::nullopt;
    }
    const json::Value* animated = emote.find("animated");
    return OrbiskEmote{std::move(*id),
                       std::move(*code),
                       small.value_or(large.value_or("")),
                       large.value_or(small.value_or("")),
                       nonempty_text_member(emote, "artist"),
                       animated && animated->if_bool() && *animated->if_bool()};
}

std::optional<std::string> ffz_image_url(const json::Value& urls, std::string_view size) {
    std::optional<std::string> address = text_member(urls, size);
    if (address && address->size() >= 2 && address->starts_with("//")) {
        return "https:" + *address;
    }
    return address;
}

}  // namespace tandra::chat
