#pragma once
// The fixed forms of the chat clients' request texts (query lists, form bodies, emote code lists,
// the Kick realtime client id) and of the picture addresses of an emote at its sizes. Hosts are
// the clients' settings and come in as bases. Query items, form pairs and emote codes are
// percent-encoded (a space as "%20"); emote ids go into addresses as they are.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.h"

namespace tandra::chat {

// base + "/emoticons/v2/" + id + "/default/dark/" + "1.0", "2.0", "3.0".
std::vector<std::string> twitch_emote_image_urls(std::string_view cdn_base, std::string_view id);
// base + "/emote/" + id + "/" + "1x", "2x", "3x" + ".webp".
std::vector<std::string> bttv_emote_image_urls(std::string_view cdn_base, std::string_view id);
// The emote's host address ("https:" before a scheme-relative one), else cdn_base + "/emote/" +
// id; then "/" + "1x", "2x", "4x" + ".webp".
std::vector<std::string> seventv_emote_image_urls(std::string_view cdn_base,
                                                  const std::optional<std::string>& host,
                                                  std::string_view id);
// "animated1x" (when animated and not empty) else "static1x", and so for "2x", "4x".
std::vector<std::string> sized_image_urls(const json::Value& picture_map, bool animated);

// prefix + percent-encoded text, one item per text (the caller joins them with "&").
std::vector<std::string> twitch_query_list(std::string_view prefix,
                                           const std::vector<std::string>& texts);
// ":" + percent-encoded code + ":" per code (joined with ",").
std::vector<std::string> emote_code_list(const std::vector<std::string>& codes);
// encoded name "=" encoded value per pair (joined with "&").
std::vector<std::string> form_body_pairs(
    const std::vector<std::pair<std::string, std::string>>& pairs);
std::string hex_lower(std::span<const uint8_t> bytes);
// 16 random bytes in the form of a version-4 UUID (the "4" and "8" digits fixed).
std::string kick_client_id(std::span<const uint8_t, 16> random);

}  // namespace tandra::chat
