#pragma once
// One emote of the Orbisk service's emote answer, and the address of an FFZ emote picture at a
// size. (BTTV, 7TV and FFZ lists are read in chat/emote_service_requests.h.)

#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"

namespace tandra::chat {

struct OrbiskEmote {
    std::string id;
    std::string code;
    std::string url;     // normal size
    std::string url_2x;  // double size
    std::optional<std::string> artist;
    bool animated = false;
    friend bool operator==(const OrbiskEmote&, const OrbiskEmote&) = default;
};

// Needs a non-empty "id", "code" and at least one of "url1x", "url2x" (each standing in for
// the other).
std::optional<OrbiskEmote> read_service_emote(const json::Value& emote);

// The "urls" object's address for the size ("1", "2", "4"), "https:" before a "//" address.
std::optional<std::string> ffz_image_url(const json::Value& urls, std::string_view size);

}  // namespace tandra::chat
