#include "chat/twitch_api/twitch_raid_targets.h"

#include <algorithm>

#include "base/percent_encoding.h"
#include "chat/workers/json_members.h"
#include "base/unicode.h"

namespace tandra::chat {

namespace {

std::optional<uint64_t> viewer_count(const json::Value& element) {
    const json::Value* found = element.find("viewer_count");
    const auto* n = found != nullptr ? std::get_if<uint64_t>(&found->data) : nullptr;
    return n != nullptr ? std::optional(*n) : std::nullopt;
}

bool is_not_live(const json::Value& element) {
    const json::Value* live = element.find("is_live");
    const bool* flag = live != nullptr ? live->if_bool() : nullptr;
    return flag != nullptr && !*flag;
}

std::string joined_query(std::string_view key, const std::vector<std::string>& values) {
    std::string query;
    for (const std::string& value : values) {
        if (!query.empty()) {
            query += '&';
        }
        query += std::string(key) + "=" + percent_encoded(value);
    }
    return query;
}

void drop_own(std::vector<RaidTarget>& cards, const std::string& own_id) {
    std::erase_if(cards, [&](const RaidTarget& card) { return card.id == own_id; });
}

// One users request for the cards (at most `limit` of those without a picture when asked so)
// that fills their pictures; a failure leaves them as they were.
void fill_avatars(TwitchClient& client, std::vector<RaidTarget>& cards, bool only_missing,
                  size_t limit) {
    std::vector<std::string> ids;
    for (const RaidTarget& card : cards) {
        if ((!only_missing || card.avatar.empty()) && ids.size() < limit) {
            ids.push_back(card.id);
        }
    }
    if (ids.empty()) {
        return;
    }
    auto users = twitch_get_json(client, "GET", "/helix/users?" + joined_query("id", ids),
                                 std::nullopt);
    if (!users) {
        return;
    }
    for (const json::Value& element : array_at(*users, "data")) {
        const std::string* id = filled_text_at(element, "id");
        const std::string* picture = filled_text_at(element, "profile_image_url");
        if (id == nullptr || picture == nullptr) {
            continue;
        }
        for (RaidTarget& card : cards) {
            if (card.id == *id) {
                card.avatar = *picture;
            }
        }
    }
}

void collect_cards(const json::Value& answer, std::vector<RaidTarget>& cards,
                   bool skip_not_live) {
    for (const json::Value& element : array_at(answer, "data")) {
        if (skip_not_live && is_not_live(element)) {
            continue;
        }
        if (std::optional<RaidTarget> card = read_twitch_channel_card(element)) {
            cards.push_back(std::move(*card));
        }
    }
}

}  // namespace

std::optional<RaidTarget> read_twitch_channel_card(const json::Value& element) {
    if (!element.is_object()) {
        return std::nullopt;
    }
    const std::string* id = filled_text_at(element, "user_id");
    if (id == nullptr) {
        id = filled_text_at(element, "id");
    }
    const std::string* login = filled_text_at(element, "user_login");
    if (login == nullptr) {
        login = filled_text_at(element, "broadcaster_login");
    }
    if (id == nullptr || login == nullptr) {
        return std::nullopt;
    }
    RaidTarget card;
    card.id = *id;
    card.login = *login;
    if (const std::string* name = filled_text_at(element, "user_name")) {
        card.display_name = *name;
    } else if (const std::string* display = filled_text_at(element, "display_name")) {
        card.display_name = *display;
    } else {
        card.display_name = *login;
    }
    if (element.find("broadcaster_login") != nullptr) {
        card.avatar = text_at_or_empty(element, "thumbnail_url");
    }
    card.category = text_at_or_empty(element, "game_name");
    card.title = text_at_or_empty(element, "title");
    card.viewers = viewer_count(element).value_or(0);
    return card;
}

std::expected<std::optional<RaidTarget>, std::string> find_live_twitch_channel(
    TwitchClient& client, const std::string& channel_id, const std::string& login) {
    auto me = twitch_me(client);
    if (!me) {
        return std::unexpected(std::move(me.error().text));
    }
    std::string selector;
    if (const std::string_view id = trim_white_space(channel_id); !id.empty()) {
        selector = "user_id=" + percent_encoded(id);
    } else if (const std::string_view name = trim_white_space(login); !name.empty()) {
        selector = "user_login=" + percent_encoded(to_lower(name));
    } else {
        return std::optional<RaidTarget>();
    }
    auto streams = twitch_get_json(client, "GET", "/helix/streams?" + selector + "&type=live",
                                   std::nullopt);
    if (!streams) {
        return std::unexpected(std::move(streams.error().text));
    }
    const json::Array& data = array_at(*streams, "data");
    std::optional<RaidTarget> card =
        data.empty() ? std::nullopt : read_twitch_channel_card(data.front());
    if (!card || card->id == me->user_id) {
        return std::optional<RaidTarget>();
    }
    std::vector<RaidTarget> one{std::move(*card)};
    fill_avatars(client, one, false, 1);
    return std::optional<RaidTarget>(std::move(one.front()));
}

std::expected<std::vector<RaidTarget>, std::string> list_twitch_raid_targets(
    TwitchClient& client, const std::string& search) {
    auto me = twitch_me(client);
    if (!me) {
        return std::unexpected(std::move(me.error().text));
    }
    const std::string_view query = trim_white_space(search);
    std::vector<RaidTarget> cards;
    if (!query.empty()) {
        auto found = twitch_get_json(client, "GET",
                                     "/helix/search/channels?query=" + percent_encoded(query) +
                                         "&live_only=true&first=20",
                                     std::nullopt);
        if (!found) {
            return std::unexpected(std::move(found.error().text));
        }
        collect_cards(*found, cards, true);
    } else {
        auto channel = twitch_get_json(
            client, "GET", "/helix/channels?broadcaster_id=" + percent_encoded(me->user_id),
            std::nullopt);
        if (!channel) {
            return std::unexpected(std::move(channel.error().text));
        }
        const json::Array& data = array_at(*channel, "data");
        const std::string game =
            data.empty() ? std::string() : text_at_or_empty(data.front(), "game_id");
        if (game.empty()) {
            return cards;
        }
        auto streams = twitch_get_json(
            client, "GET",
            "/helix/streams?game_id=" + percent_encoded(game) + "&type=live&first=40",
            std::nullopt);
        if (!streams) {
            return std::unexpected(std::move(streams.error().text));
        }
        collect_cards(*streams, cards, false);
    }
    drop_own(cards, me->user_id);
    if (cards.empty()) {
        return cards;
    }
    if (!query.empty()) {
        std::vector<std::string> ids;
        for (const RaidTarget& card : cards) {
            ids.push_back(card.id);
        }
        auto streams = twitch_get_json(
            client, "GET", "/helix/streams?" + joined_query("user_id", ids) + "&type=live",
            std::nullopt);
        if (streams) {
            for (const json::Value& element : array_at(*streams, "data")) {
                const std::string* id = filled_text_at(element, "user_id");
                const std::optional<uint64_t> viewers = viewer_count(element);
                if (id == nullptr || !viewers) {
                    continue;
                }
                for (RaidTarget& card : cards) {
                    if (card.id == *id) {
                        card.viewers = *viewers;
                    }
                }
            }
        }
        std::stable_sort(cards.begin(), cards.end(), [](const RaidTarget& a, const RaidTarget& b) {
            return a.viewers > b.viewers;
        });
    } else {
        fill_avatars(client, cards, false, cards.size());
    }
    return cards;
}

std::expected<std::vector<RaidTarget>, std::string> find_twitch_raid_targets_by_name(
    TwitchClient& client, const RaidNameForms& names) {
    auto me = twitch_me(client);
    if (!me) {
        return std::unexpected(std::move(me.error().text));
    }
    std::vector<RaidTarget> cards;
    if (!names.candidates.empty()) {
        const std::vector<std::string> logins(
            names.candidates.begin(),
            names.candidates.begin() + std::min<size_t>(names.candidates.size(), 100));
        auto streams = twitch_get_json(
            client, "GET",
            "/helix/streams?" + joined_query("user_login", logins) + "&type=live&first=100",
            std::nullopt);
        if (!streams) {
            return std::unexpected(std::move(streams.error().text));
        }
        collect_cards(*streams, cards, false);
    }
    if (names.search_form.size() >= 3) {
        auto found = twitch_get_json(client, "GET",
                                     "/helix/search/channels?query=" +
                                         percent_encoded(names.search_form) +
                                         "&live_only=true&first=20",
                                     std::nullopt);
        if (found) {
            std::vector<RaidTarget> searched;
            collect_cards(*found, searched, true);
            for (RaidTarget& card : searched) {
                auto same = std::find_if(cards.begin(), cards.end(),
                                         [&](const RaidTarget& c) { return c.id == card.id; });
                if (same == cards.end()) {
                    cards.push_back(std::move(card));
                } else if (same->avatar.empty()) {
                    same->avatar = card.avatar;
                }
            }
        }
    }
    drop_own(cards, me->user_id);
    fill_avatars(client, cards, true, 100);
    return cards;
}

}  // namespace tandra::chat
