#include "chat/emote_service_requests.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/percent_encoding.h"
#include "json/text_reader.h"

namespace tandra::chat {

namespace {

const std::string* text_at(const json::Value& object, std::string_view key) {
    const json::Value* found = object.is_object() ? object.find(key) : nullptr;
    return found != nullptr ? found->if_string() : nullptr;
}

const std::string* filled_text_at(const json::Value& object, std::string_view key) {
    const std::string* text = text_at(object, key);
    return text != nullptr && !text->empty() ? text : nullptr;
}

// A whole number of zero or more, as the reader keeps one.
std::optional<uint64_t> count_at(const json::Value& object, std::string_view key) {
    const json::Value* found = object.is_object() ? object.find(key) : nullptr;
    if (found == nullptr) {
        return std::nullopt;
    }
    if (const auto* n = std::get_if<uint64_t>(&found->data)) {
        return *n;
    }
    return std::nullopt;
}

bool flag_at(const json::Value& object, std::string_view key) {
    const json::Value* found = object.is_object() ? object.find(key) : nullptr;
    const bool* flag = found != nullptr ? found->if_bool() : nullptr;
    return flag != nullptr && *flag;
}

const json::Array* array_at(const json::Value& object, std::string_view key) {
    const json::Value* found = object.is_object() ? object.find(key) : nullptr;
    return found != nullptr ? found->if_array() : nullptr;
}

const json::Value* object_at(const json::Value& object, std::string_view key) {
    const json::Value* found = object.is_object() ? object.find(key) : nullptr;
    return found != nullptr && found->is_object() ? found : nullptr;
}

// Protocol-relative addresses ("//host/...") are spoken over https.
std::string with_scheme(const std::string& address) {
    return address.size() > 1 && address.starts_with("//") ? "https:" + address : address;
}

template <typename Read>
std::vector<ServiceEmote> read_each(const json::Array* elements, Read read) {
    std::vector<ServiceEmote> emotes;
    if (elements != nullptr) {
        for (const json::Value& element : *elements) {
            if (std::optional<ServiceEmote> emote = read(element)) {
                emotes.push_back(std::move(*emote));
            }
        }
    }
    return emotes;
}

SeventvEmoteSet read_seventv_set(const json::Value& answer) {
    SeventvEmoteSet set;
    if (const std::string* id = text_at(answer, "id")) {
        set.set_id = *id;
    }
    set.emotes = read_each(array_at(answer, "emotes"), read_seventv_emote);
    return set;
}

std::string_view platform_word(ChatPlatform platform) {
    switch (platform) {
        case ChatPlatform::twitch:
            return "twitch";
        case ChatPlatform::kick:
            return "kick";
        case ChatPlatform::youtube:
            return "youtube";
        default:
            return {};
    }
}

constexpr std::array<std::string_view, 8> bttv_zero_width_codes = {
    "SoSnowy", "IceCold", "SantaHat", "TopHat", "ReinDeer", "CandyCane", "cvMask", "cvHazmat"};

}  // namespace

std::expected<JsonAnswer, std::string> http_get_json(const std::string& address,
                                                     const WebPictureFetch& fetch) {
    std::expected<WebAnswer, WebFetchError> answer = fetch_web_answer(address, fetch);
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    if (answer->status == 404) {
        return AnswerNotFound{};
    }
    if (answer->status < 200 || answer->status > 299) {
        return std::unexpected(address + " answered " + std::to_string(answer->status));
    }
    std::expected<json::Value, json::ReadError> value =
        json::parse_json_bytes(answer->body.data(), answer->body.size());
    if (!value) {
        return std::unexpected(value.error().text());
    }
    return std::move(*value);
}

std::optional<ServiceEmote> read_seventv_emote(const json::Value& emote) {
    const std::string* id = filled_text_at(emote, "id");
    const std::string* name = filled_text_at(emote, "name");
    if (id == nullptr || name == nullptr) {
        return std::nullopt;
    }
    static const json::Value nothing;
    const json::Value* found_data = object_at(emote, "data");
    const json::Value& data = found_data != nullptr ? *found_data : nothing;
    ServiceEmote out;
    out.id = *id;
    out.name = *name;
    out.service = EmoteService::seventv;
    out.animated = flag_at(data, "animated");
    // The emote's own flags decide when it has them; the emote's data's flags only otherwise.
    if (const std::optional<uint64_t> flags = count_at(emote, "flags")) {
        out.zero_width = (*flags & 1) != 0;
    } else if (const std::optional<uint64_t> data_flags = count_at(data, "flags")) {
        out.zero_width = (*data_flags & 256) != 0;
    }
    const json::Value* host = object_at(data, "host");
    const std::string* url = host != nullptr ? text_at(*host, "url") : nullptr;
    const std::string base =
        url != nullptr ? with_scheme(*url) : std::string(seventv_picture_base) + *id;
    for (const char* size : {"1x", "2x", "4x"}) {
        out.urls.push_back(base + "/" + size + ".webp");
    }
    return out;
}

std::optional<ServiceEmote> read_bttv_emote(const json::Value& emote) {
    const std::string* id = filled_text_at(emote, "id");
    const std::string* code = filled_text_at(emote, "code");
    if (id == nullptr || code == nullptr) {
        return std::nullopt;
    }
    ServiceEmote out;
    out.id = *id;
    out.name = *code;
    out.service = EmoteService::bttv;
    out.animated = flag_at(emote, "animated");
    out.zero_width = std::ranges::find(bttv_zero_width_codes, *code) != bttv_zero_width_codes.end();
    for (const char* size : {"1x", "2x", "3x"}) {
        out.urls.push_back(std::string(bttv_picture_base) + *id + "/" + size + ".webp");
    }
    return out;
}

SeventvEmoteSet read_seventv_user(const json::Value& answer) {
    SeventvEmoteSet set;
    const json::Value* emote_set = object_at(answer, "emote_set");
    if (const std::string* id = emote_set != nullptr ? text_at(*emote_set, "id") : nullptr) {
        set.set_id = *id;
    } else if (const std::string* top_id = text_at(answer, "emote_set_id")) {
        set.set_id = *top_id;
    }
    if (emote_set != nullptr) {
        set.emotes = read_each(array_at(*emote_set, "emotes"), read_seventv_emote);
    }
    return set;
}

std::vector<ServiceEmote> read_bttv_user(const json::Value& answer) {
    std::vector<ServiceEmote> emotes =
        read_each(array_at(answer, "channelEmotes"), read_bttv_emote);
    std::vector<ServiceEmote> shared = read_each(array_at(answer, "sharedEmotes"), read_bttv_emote);
    emotes.insert(emotes.end(), std::make_move_iterator(shared.begin()),
                  std::make_move_iterator(shared.end()));
    return emotes;
}

std::vector<ServiceEmote> read_ffz_sets(const json::Value& answer,
                                        const std::optional<std::vector<uint64_t>>& wanted) {
    const json::Value* sets = object_at(answer, "sets");
    if (sets == nullptr) {
        return {};
    }
    const auto used = [&](const std::string& key) {
        return !wanted || std::ranges::any_of(*wanted, [&](uint64_t number) {
            return key == std::to_string(number);
        });
    };
    std::vector<ServiceEmote> emotes;
    // The object keeps its keys in byte order, so "10" comes before "9".
    for (const auto& [key, set] : *sets->if_object()) {
        if (!used(key)) {
            continue;
        }
        const json::Array* emoticons = array_at(set, "emoticons");
        if (emoticons == nullptr) {
            continue;
        }
        for (const json::Value& emoticon : *emoticons) {
            const std::optional<uint64_t> id = count_at(emoticon, "id");
            const std::string* name = filled_text_at(emoticon, "name");
            if (!id || name == nullptr) {
                continue;
            }
            const bool modifier = flag_at(emoticon, "modifier");
            const std::optional<uint64_t> modifier_flags = count_at(emoticon, "modifier_flags");
            if (modifier && modifier_flags && *modifier_flags != 0) {
                continue;  // a modifier that changes the emote under it, which is not drawn
            }
            ServiceEmote out;
            out.id = std::to_string(*id);
            out.name = *name;
            out.service = EmoteService::ffz;
            out.zero_width = modifier;
            const json::Value* pictures = object_at(emoticon, "animated");
            out.animated = pictures != nullptr;
            if (pictures == nullptr) {
                pictures = object_at(emoticon, "urls");
            }
            for (const char* size : {"1", "2", "4"}) {
                if (const std::string* url =
                        pictures != nullptr ? text_at(*pictures, size) : nullptr) {
                    out.urls.push_back(with_scheme(*url));
                }
            }
            if (out.urls.empty()) {
                out.urls.push_back(std::string(ffz_picture_base) + out.id + "/1");
            }
            emotes.push_back(std::move(out));
        }
    }
    return emotes;
}

std::expected<SeventvEmoteSet, std::string> fetch_seventv_global_set(const EmoteServiceRoad& road) {
    std::expected<JsonAnswer, std::string> answer =
        http_get_json(road.seventv_rest + "/emote-sets/global", road.fetch);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const auto* value = std::get_if<json::Value>(&*answer);
    if (value == nullptr) {
        return std::unexpected(std::string(seventv_no_global_set));
    }
    return read_seventv_set(*value);
}

std::expected<std::vector<ServiceEmote>, std::string> fetch_bttv_global_emotes(
    const EmoteServiceRoad& road) {
    std::expected<JsonAnswer, std::string> answer =
        http_get_json(road.bttv_rest + "/cached/emotes/global", road.fetch);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const auto* value = std::get_if<json::Value>(&*answer);
    return read_each(value != nullptr ? value->if_array() : nullptr, read_bttv_emote);
}

std::expected<std::vector<ServiceEmote>, std::string> fetch_ffz_global_sets(
    const EmoteServiceRoad& road) {
    std::expected<JsonAnswer, std::string> answer =
        http_get_json(road.ffz_rest + "/set/global", road.fetch);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const auto* value = std::get_if<json::Value>(&*answer);
    if (value == nullptr) {
        return std::unexpected(std::string(ffz_no_global_sets));
    }
    std::vector<uint64_t> wanted;
    if (const json::Array* defaults = array_at(*value, "default_sets")) {
        for (const json::Value& number : *defaults) {
            if (const auto* n = std::get_if<uint64_t>(&number.data)) {
                wanted.push_back(*n);
            }
        }
    }
    return read_ffz_sets(*value, wanted);
}

std::expected<SeventvEmoteSet, std::string> fetch_seventv_user_set(const EmoteServiceRoad& road,
                                                                   ChatPlatform platform,
                                                                   std::string_view user_id) {
    const std::string_view word = platform_word(platform);
    if (word.empty()) {
        return std::unexpected(std::string(seventv_not_on_platform));
    }
    std::expected<JsonAnswer, std::string> answer = http_get_json(
        road.seventv_rest + "/users/" + std::string(word) + "/" + percent_encoded(user_id),
        road.fetch);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const auto* value = std::get_if<json::Value>(&*answer);
    return value != nullptr ? read_seventv_user(*value) : SeventvEmoteSet{};
}

std::expected<std::vector<ServiceEmote>, std::string> fetch_bttv_user_emotes(
    const EmoteServiceRoad& road, ChatPlatform platform, std::string_view user_id) {
    // BTTV keeps channels of Twitch and YouTube only: others are not asked about.
    if (platform != ChatPlatform::twitch && platform != ChatPlatform::youtube) {
        return std::vector<ServiceEmote>{};
    }
    std::expected<JsonAnswer, std::string> answer =
        http_get_json(road.bttv_rest + "/cached/users/" + std::string(platform_word(platform)) +
                          "/" + percent_encoded(user_id),
                      road.fetch);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const auto* value = std::get_if<json::Value>(&*answer);
    return value != nullptr ? read_bttv_user(*value) : std::vector<ServiceEmote>{};
}

std::expected<std::vector<ServiceEmote>, std::string> fetch_ffz_room_sets(
    const EmoteServiceRoad& road, std::string_view user_id) {
    std::expected<JsonAnswer, std::string> answer =
        http_get_json(road.ffz_rest + "/room/id/" + percent_encoded(user_id), road.fetch);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const auto* value = std::get_if<json::Value>(&*answer);
    return value != nullptr ? read_ffz_sets(*value, std::nullopt) : std::vector<ServiceEmote>{};
}

}  // namespace tandra::chat
