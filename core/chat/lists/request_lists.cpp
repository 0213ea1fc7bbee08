#include "chat/lists/request_lists.h"

#include <array>

#include "base/percent_encoding.h"
#include "chat/lists/payload_lists.h"

namespace tandra::chat {

std::vector<std::string> twitch_emote_image_urls(std::string_view cdn_base, std::string_view id) {
    std::vector<std::string> urls;
    for (const std::string_view scale : {"1.0", "2.0", "3.0"}) {
        urls.push_back(std::string(cdn_base) + "/emoticons/v2/" + std::string(id) +
                       "/default/dark/" + std::string(scale));
    }
    return urls;
}

std::vector<std::string> bttv_emote_image_urls(std::string_view cdn_base, std::string_view id) {
    std::vector<std::string> urls;
    for (const std::string_view size : {"1x", "2x", "3x"}) {
        urls.push_back(std::string(cdn_base) + "/emote/" + std::string(id) + "/" +
                       std::string(size) + ".webp");
    }
    return urls;
}

std::vector<std::string> seventv_emote_image_urls(std::string_view cdn_base,
                                                  const std::optional<std::string>& host,
                                                  std::string_view id) {
    std::string base;
    if (host) {
        base = host->starts_with("//") ? "https:" + *host : *host;
    } else {
        base = std::string(cdn_base) + "/emote/" + std::string(id);
    }
    std::vector<std::string> urls;
    for (const std::string_view size : {"1x", "2x", "4x"}) {
        urls.push_back(base + "/" + std::string(size) + ".webp");
    }
    return urls;
}

std::vector<std::string> sized_image_urls(const json::Value& picture_map, bool animated) {
    std::vector<std::string> urls;
    for (const std::string_view size : {"1x", "2x", "4x"}) {
        std::string url;
        if (animated) {
            url = find_by_name_in_chat(picture_map, "animated" + std::string(size));
        }
        if (url.empty()) {
            url = find_by_name_in_chat(picture_map, "static" + std::string(size));
        }
        urls.push_back(std::move(url));
    }
    return urls;
}

std::vector<std::string> twitch_query_list(std::string_view prefix,
                                           const std::vector<std::string>& texts) {
    std::vector<std::string> items;
    for (const std::string& text : texts) {
        items.push_back(std::string(prefix) + percent_encoded(text));
    }
    return items;
}

std::vector<std::string> emote_code_list(const std::vector<std::string>& codes) {
    std::vector<std::string> items;
    for (const std::string& code : codes) {
        items.push_back(":" + percent_encoded(code) + ":");
    }
    return items;
}

std::vector<std::string> form_body_pairs(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<std::string> items;
    for (const auto& [name, value] : pairs) {
        items.push_back(percent_encoded(name) + "=" + percent_encoded(value));
    }
    return items;
}

std::string hex_lower(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::string kick_client_id(std::span<const uint8_t, 16> random) {
    const std::string d = hex_lower(random);
    return d.substr(0, 8) + "-" + d.substr(8, 4) + "-4" + d.substr(13, 3) + "-8" + d.substr(17, 3) +
           "-" + d.substr(20, 12);
}

}  // namespace tandra::chat
