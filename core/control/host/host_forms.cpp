#include "control/host/host_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "answers/parsed/stream_tag_slugs.h"
#include "control/host/host_calls.h"
#include "json/number_value.h"
#include "json/record_io.h"
#include "output/stream/card/card_json.h"

namespace tandra {
namespace {

using host_calls::member_text;

// The mapping between the remote-control form and the service's, beside slow mode.
constexpr std::pair<std::string_view, std::string_view> chat_mode_flags[] = {
    {"emote_only", "emoteOnly"},
    {"followers_only", "followersOnly"},
    {"subscribers_only", "subscribersOnly"},
};

json::Value whole_or_zero(const json::Value* value) {
    return value != nullptr && std::holds_alternative<uint64_t>(value->data) ? *value
                                                                             : json::Value(0);
}

json::Value text_or_null_member(const json::Value& holder, std::string_view key) {
    const json::Value* value = holder.find(key);
    return value != nullptr && value->is_string() ? *value : json::Value();
}

constexpr std::string_view asks_reconnect = "Reconnect to use it";

constexpr std::string_view pattern_word = "pattern:";

// The whole number the text is, digits only; none otherwise.
std::optional<uint64_t> whole_text(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

ShotFormat shot_format_from_word(std::string_view format) {
    constexpr std::string_view jpeg = "jpeg:";
    if (format.starts_with(jpeg)) {
        if (const std::optional<uint64_t> quality = whole_text(format.substr(jpeg.size()))) {
            return ShotFormatJpeg{static_cast<uint8_t>(std::clamp<uint64_t>(*quality, 1, 100))};
        }
    }
    return ShotFormatPng{};
}

ShotSize shot_size_from_word(std::string_view fit) {
    const size_t by = fit.find('x');
    if (by == std::string_view::npos) {
        return ShotSizeOriginal{};
    }
    const std::optional<uint64_t> width = whole_text(fit.substr(0, by));
    const std::optional<uint64_t> height = whole_text(fit.substr(by + 1));
    if (!width || !height) {
        return ShotSizeOriginal{};
    }
    const auto held = [](uint64_t side) {
        return static_cast<uint32_t>(std::clamp<uint64_t>(side, 16, 16384));
    };
    return ShotSizeFit{held(*width), held(*height)};
}
}  // namespace

std::vector<Pairing> avatar_status_pairings(const json::Value& status) {
    std::vector<Pairing> pairings;
    const json::Value* list = status.find("pairings");
    if (list == nullptr || list->if_array() == nullptr) {
        return pairings;
    }
    for (const json::Value& entry : *list->if_array()) {
        if (auto pairing = json::read_value<Pairing>(entry)) {
            pairings.push_back(std::move(*pairing));
        }
    }
    return pairings;
}

bool avatar_feature_on(const json::Value& status) {
    const json::Value* feature = status.find("feature");
    return feature != nullptr && feature->if_bool() != nullptr && *feature->if_bool();
}

json::Value chat_modes_from_service(const json::Value& answer) {
    json::Object modes;
    json::Value slow;
    if (answer.is_object()) {
        const json::Value* seconds = answer.find("slowModeSeconds");
        const json::Value* on = answer.find("slowMode");
        const bool slow_on = on == nullptr || on->if_bool() == nullptr || *on->if_bool();
        if (seconds != nullptr && std::holds_alternative<uint64_t>(seconds->data) &&
            std::get<uint64_t>(seconds->data) > 0 && slow_on) {
            slow = *seconds;
        }
    }
    modes.emplace("slow_seconds", std::move(slow));
    for (const auto& [ours, theirs] : chat_mode_flags) {
        const json::Value* flag = answer.is_object() ? answer.find(theirs) : nullptr;
        modes.emplace(ours, flag != nullptr && flag->if_bool() != nullptr && *flag->if_bool());
    }
    return modes;
}

json::Value chat_modes_to_service(const json::Value& modes) {
    json::Object body;
    if (!modes.is_object()) {
        return body;
    }
    if (const json::Value* seconds = modes.find("slow_seconds");
        seconds != nullptr && std::holds_alternative<uint64_t>(seconds->data)) {
        body.emplace("slowMode", std::get<uint64_t>(seconds->data) != 0);
        body.emplace("slowModeSeconds", *seconds);
    }
    for (const auto& [ours, theirs] : chat_mode_flags) {
        if (const json::Value* flag = modes.find(ours); flag != nullptr && flag->if_bool()) {
            body.emplace(theirs, *flag->if_bool());
        }
    }
    return body;
}

json::Value stream_info_change_request(const json::Value& record,
                                       const std::vector<std::string>& platforms,
                                       const json::Value& orbisk_channel) {
    json::Array keys;
    bool orbisk = false;
    for (const std::string& platform : platforms) {
        keys.emplace_back(platform);
        orbisk = orbisk || platform == "orbisk";
    }
    json::Object request{{"platforms", std::move(keys)}, {"record", record}};
    if (orbisk) {
        json::Array tags;
        for (std::string& slug : tag_slugs(record)) {
            tags.emplace_back(std::move(slug));
        }
        const json::Value* languages = orbisk_channel.find("languages");
        request.emplace(
            "orbisk",
            json::Object{{"description", member_text(orbisk_channel, "description")},
                         {"extras_changed", false},
                         {"languages", languages != nullptr && languages->is_array()
                                           ? *languages
                                           : json::Value(json::Array{})},
                         {"sessionTags", std::move(tags)}});
    }
    return request;
}

json::Value network_cards_report(const output::stream::NetworkCards& cards,
                                 const output::stream::NetworkChoice& choice) {
    return output::stream::network_cards_json(cards, choice);
}

json::Value replay_clip_answer(const json::Value& saved) {
    json::Value seconds;
    if (const std::optional<double> length = json::number_value(saved.find("seconds"));
        length && std::isfinite(*length)) {
        seconds = std::round(*length * 1000.0) / 1000.0;
    }
    return json::Object{{"bytes", whole_or_zero(saved.find("bytes"))},
                        {"frames", whole_or_zero(saved.find("frames"))},
                        {"path", text_or_null_member(saved, "path")},
                        {"seconds", std::move(seconds)},
                        {"vertical_path", text_or_null_member(saved, "vertical_path")}};
}

ShotName shot_name_from_word(std::string_view naming) {
    if (naming.starts_with(pattern_word)) {
        return ShotNamePattern{std::string(naming.substr(pattern_word.size()))};
    }
    if (naming == "random") {
        return ShotNameRandom{};
    }
    return ShotNameDate{};
}

json::Value replay_name_option(const ShotName& name) {
    if (const auto* pattern = std::get_if<ShotNamePattern>(&name)) {
        return json::Object{{"pattern", pattern->pattern}};
    }
    return json::Value(std::holds_alternative<ShotNameRandom>(name) ? "random" : "date");
}

ShotSave shot_save_from_words(std::string_view naming, std::string_view format,
                              std::string_view fit) {
    return ShotSave{shot_name_from_word(naming), shot_format_from_word(format),
                    shot_size_from_word(fit)};
}

json::Value page_status(const web::PageLook& page) {
    json::Value status = web::page_status_json(page);
    json::Object& members = *status.if_object();
    members.insert_or_assign("state", members.at("status"));
    members.erase("status");
    return status;
}

bool status_asks_reconnect(std::string_view text) {
    return text.size() >= asks_reconnect.size() && text.ends_with(asks_reconnect);
}

json::Object avatar_items(const json::Value& status, const json::Value& running) {
    json::Object items;
    if (!avatar_feature_on(status)) {
        return items;
    }
    const json::Array* live = running.if_array();
    const json::Value* list = status.find("pairings");
    for (const Pairing& pairing : avatar_status_pairings(status)) {
        const json::Value* heard = nullptr;
        if (live != nullptr) {
            for (const json::Value& record : *live) {
                if (member_text(record, "id") == pairing.id) {
                    heard = &record;
                    break;
                }
            }
        }
        std::string protocol = "vmc";
        if (list != nullptr) {
            for (const json::Value& entry : *list->if_array()) {
                if (member_text(entry, "id") == pairing.id && !member_text(entry, "protocol").empty()) {
                    protocol = member_text(entry, "protocol");
                }
            }
        }
        const json::Value* source = heard != nullptr ? heard->find("source") : nullptr;
        const std::string state = heard != nullptr ? member_text(*heard, "state") : std::string();
        items.insert_or_assign(
            pairing.id,
            json::Object{{"enabled", pairing.enabled},
                         {"name", pairing.name},
                         {"protocol", protocol},
                         {"source", source != nullptr && source->is_string() ? *source
                                                                             : json::Value()},
                         {"source_name", pairing.source_name},
                         {"state", state.empty() ? std::string("off") : state},
                         {"target", pairing.host + ":" + std::to_string(pairing.port)}});
    }
    return items;
}

}  // namespace tandra
