#include "chat/twitch_api/twitch_emote_catalog.h"

#include <algorithm>

#include "base/percent_encoding.h"
#include "chat/readers/chat_readers.h"
#include "chat/workers/json_members.h"

namespace tandra::chat {

namespace {

std::vector<TwitchEmote> emotes_of(const json::Value& answer) {
    return read_list(array_at(answer, "data"), read_twitch_emote);
}

}  // namespace

std::expected<TwitchEmoteCatalog, std::string> fetch_twitch_emote_catalog(TwitchClient& client) {
    auto me = twitch_me(client);
    if (!me) {
        return std::unexpected(std::move(me.error().text));
    }
    const std::string id = percent_encoded(me->user_id);
    TwitchEmoteCatalog catalog;
    catalog.user_id = me->user_id;
    catalog.login = me->login;
    if (std::ranges::find(me->scopes, "user:read:emotes") != me->scopes.end()) {
        std::vector<TwitchEmote> user;
        std::string cursor;
        for (size_t page = 0; page < twitch_user_emote_pages; ++page) {
            std::string path = "/helix/chat/emotes/user?user_id=" + id + "&broadcaster_id=" + id;
            if (page > 0) {
                path += "&after=" + percent_encoded(cursor);
            }
            auto answer = twitch_get_json(client, "GET", path, std::nullopt);
            if (!answer) {
                return std::unexpected(std::move(answer.error().text));
            }
            std::ranges::move(emotes_of(*answer), std::back_inserter(user));
            const json::Value* found = at_json_pointer(*answer, "/pagination/cursor");
            const std::string* next = found != nullptr ? found->if_string() : nullptr;
            if (next == nullptr || next->empty()) {
                break;
            }
            cursor = *next;
        }
        catalog.user = std::move(user);
    }
    for (auto [path, list] :
         {std::pair{"/helix/chat/emotes?broadcaster_id=" + id, &catalog.channel},
          std::pair{std::string("/helix/chat/emotes/global"), &catalog.global}}) {
        auto answer = twitch_get_json(client, "GET", path, std::nullopt);
        if (!answer) {
            return std::unexpected(std::move(answer.error().text));
        }
        *list = emotes_of(*answer);
    }
    std::vector<std::string> owner_ids{me->user_id};
    for (const TwitchEmote& emote : catalog.user.value_or(std::vector<TwitchEmote>{})) {
        const std::string owner = emote.owner.value_or("");
        if (!owner.empty() && owner != "twitch" && owner != "0" &&
            std::ranges::find(owner_ids, owner) == owner_ids.end()) {
            owner_ids.push_back(owner);
        }
    }
    for (size_t start = 0; start < owner_ids.size(); start += 100) {
        std::string path = "/helix/users?";
        for (size_t i = start; i < std::min(owner_ids.size(), start + 100); ++i) {
            path += (i == start ? "id=" : "&id=") + percent_encoded(owner_ids[i]);
        }
        if (auto answer = twitch_get_json(client, "GET", path, std::nullopt)) {
            std::ranges::move(read_list(array_at(*answer, "data"), read_twitch_user),
                              std::back_inserter(catalog.owners));
        }
    }
    return catalog;
}

}  // namespace tandra::chat
