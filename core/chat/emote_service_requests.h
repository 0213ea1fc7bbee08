#pragma once
// What the emote services (7TV, BTTV, FFZ) are asked over their public HTTPS APIs and how their
// answers become emotes: each service's global emotes and the emotes of one channel owner. Every
// fetch blocks its calling thread until its request ends, goes through the chat's one web fetch
// (public addresses only, bounded in bytes and time) and keeps no state.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chat/emote_store.h"
#include "chat/web_picture_fetch.h"
#include "answers/replies/chat_platform.h"
#include "json/value.h"

namespace tandra::chat {

inline constexpr std::string_view seventv_picture_base = "https://cdn.7tv.app/emote/";
inline constexpr std::string_view bttv_picture_base = "https://cdn.betterttv.net/emote/";
inline constexpr std::string_view ffz_picture_base = "https://cdn.frankerfacez.com/emote/";

inline constexpr uint64_t emote_answer_max_bytes = 16'777'216;
inline constexpr uint32_t emote_request_max_ms = 15000;

// The bounds of one request to a service, which names itself as the studio.
inline WebPictureFetch emote_request_fetch() {
    WebPictureFetch fetch;
    fetch.max_bytes = emote_answer_max_bytes;
    fetch.max_ms = emote_request_max_ms;
    fetch.user_agent = "Tandra Studio";
    return fetch;
}

// Where the services' APIs are reached and how: the public services in production; tests point
// the bases and the fetch's name answers at a stand-in server of their own.
struct EmoteServiceRoad {
    std::string seventv_rest = "https://7tv.io/v3";
    std::string bttv_rest = "https://api.betterttv.net/3";
    std::string ffz_rest = "https://api.frankerfacez.com/v1";
    WebPictureFetch fetch = emote_request_fetch();
};

// The server said the address names nothing (404).
struct AnswerNotFound {
    friend bool operator==(const AnswerNotFound&, const AnswerNotFound&) = default;
};
using JsonAnswer = std::variant<json::Value, AnswerNotFound>;

// A GET of `address`: the JSON body of a 2xx answer, the not-found mark for 404; any other status
// is the error "<address> answered <status>", a transport failure or a body that is too long or
// not JSON the client's or the reader's description.
std::expected<JsonAnswer, std::string> http_get_json(const std::string& address,
                                                     const WebPictureFetch& fetch);

// A 7TV emote set: its id, when the answer gave one, and its emotes.
struct SeventvEmoteSet {
    std::optional<std::string> set_id;
    std::vector<ServiceEmote> emotes;
};

// The readers take what they can: an element they reject is skipped, an answer of another shape
// gives no emotes.
std::optional<ServiceEmote> read_seventv_emote(const json::Value& emote);
std::optional<ServiceEmote> read_bttv_emote(const json::Value& emote);
SeventvEmoteSet read_seventv_user(const json::Value& answer);
std::vector<ServiceEmote> read_bttv_user(const json::Value& answer);
// The emotes of the answer's "sets" in key order (keys compared as texts); with `wanted`, only
// the sets whose key is one of its numbers.
std::vector<ServiceEmote> read_ffz_sets(const json::Value& answer,
                                        const std::optional<std::vector<uint64_t>>& wanted);

inline constexpr std::string_view seventv_no_global_set = "7TV has no global set";
inline constexpr std::string_view ffz_no_global_sets = "FFZ has no global sets";
inline constexpr std::string_view seventv_not_on_platform = "7TV isn't on that platform";

std::expected<SeventvEmoteSet, std::string> fetch_seventv_global_set(const EmoteServiceRoad& road);
std::expected<std::vector<ServiceEmote>, std::string> fetch_bttv_global_emotes(
    const EmoteServiceRoad& road);
std::expected<std::vector<ServiceEmote>, std::string> fetch_ffz_global_sets(
    const EmoteServiceRoad& road);

// The sets of the channel whose owner has `user_id` on `platform`.
std::expected<SeventvEmoteSet, std::string> fetch_seventv_user_set(const EmoteServiceRoad& road,
                                                                   ChatPlatform platform,
                                                                   std::string_view user_id);
std::expected<std::vector<ServiceEmote>, std::string> fetch_bttv_user_emotes(
    const EmoteServiceRoad& road, ChatPlatform platform, std::string_view user_id);
// FFZ knows rooms by their owner's id alone.
std::expected<std::vector<ServiceEmote>, std::string> fetch_ffz_room_sets(
    const EmoteServiceRoad& road, std::string_view user_id);

}  // namespace tandra::chat
