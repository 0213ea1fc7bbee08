#include "chat/raid_control/raid_requests.h"

#include <limits>
#include <string>
#include <utility>

#include "answers/replies/written_document.h"
#include "base/unicode.h"
#include "chat/raid_control/raid_backends.h"
#include "chat/raid_control/raid_providers.h"
#include "chat/raid_control/raid_texts.h"
#include "chat/records/chat_part.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

const json::Value& member(const json::Value& body, std::string_view name) {
    static const json::Value none;
    const json::Value* found = body.find(name);
    return found != nullptr ? *found : none;
}

// A non-negative integer, above 32 bits capped; none otherwise.
std::optional<uint32_t> read_countdown(const json::Value& object) {
    if (std::optional<uint64_t> count = read_count_member(object, "countdown")) {
        return static_cast<uint32_t>(
            std::min<uint64_t>(*count, std::numeric_limits<uint32_t>::max()));
    }
    const json::Value& value = member(object, "countdown");
    if (const auto* d = std::get_if<double>(&value.data); d && *d >= 0 && *d == std::floor(*d)) {
        return std::numeric_limits<uint32_t>::max();  // too large for 64 bits
    }
    return std::nullopt;
}

std::optional<std::string> default_platform(const json::Value& body) {
    if (std::optional<std::string> platform = read_text_member(body, "platform")) {
        return platform;
    }
    std::vector<std::string> ids = raid_provider_ids();
    if (ids.empty()) {
        return std::nullopt;
    }
    return ids.front();
}

json::Value no_platform() {
    return raid_error_json(raid_error(RaidErrorKind::unsupported, "No connected platform can raid"));
}

std::vector<std::string> keys_or_providers(const json::Value& body, std::string_view name) {
    const json::Value& listed = member(body, name);
    if (!listed.is_array()) {
        return raid_provider_ids();
    }
    std::vector<std::string> keys;
    for (const json::Value& key : *listed.if_array()) {
        if (key.if_string()) {
            keys.push_back(*key.if_string());
        }
    }
    return keys;
}

json::Value matches_json(const std::vector<SamePersonMatch>& matches) {
    json::Array out;
    for (const SamePersonMatch& match : matches) {
        out.push_back(raid_match_json(match));
    }
    return out;
}

json::Value options_request(const json::Value& body) {
    std::optional<std::string> platform = default_platform(body);
    if (!platform) {
        return no_platform();
    }
    auto provider = raid_provider_for(*platform);
    if (!provider) {
        return raid_error_json(provider.error());
    }
    auto options = (*provider)->options();
    if (!options) {
        return raid_error_json(options.error());
    }
    json::Value out = raid_capabilities_to_json(*options);
    (*out.if_object())["platform"] = json::Value(*platform);
    return out;
}

json::Value targets_request(const json::Value& body) {
    std::optional<std::string> platform = default_platform(body);
    if (!platform) {
        return no_platform();
    }
    auto provider = raid_provider_for(*platform);
    if (!provider) {
        return raid_error_json(provider.error());
    }
    auto found = (*provider)->search(read_text_member(body, "query").value_or(""));
    if (!found) {
        return raid_error_json(found.error());
    }
    const json::Value& also = member(body, "also_live");
    const bool with_matches = also.if_bool() != nullptr && *also.if_bool();
    const std::vector<std::string> live = with_matches ? raid_provider_ids() : std::vector<std::string>{};
    json::Array targets;
    for (const RaidTarget& target : *found) {
        json::Value written = raid_target_json(target);
        if (with_matches) {
            (*written.if_object())["also_live"] =
                matches_json(also_live_matches(*platform, target, live));
        }
        targets.push_back(std::move(written));
    }
    return json::Object{{"platform", json::Value(*platform)},
                        {"targets", json::Value(std::move(targets))}};
}

json::Value also_live_request(const json::Value& body) {
    std::optional<std::string> platform = default_platform(body);
    if (!platform) {
        return no_platform();
    }
    std::optional<RaidTarget> target = read_raid_target(member(body, "target"));
    if (!target) {
        return error_json("Choose a channel to raid");
    }
    return json::Object{
        {"platform", json::Value(*platform)},
        {"also", matches_json(also_live_matches(*platform, *target, keys_or_providers(body, "live")))}};
}

json::Value start_request(RaidControl& control, const json::Value& body) {
    std::optional<std::string> platform = default_platform(body);
    const std::optional<std::string> message = read_text_member(body, "message");
    const std::optional<uint32_t> countdown = read_countdown(body);
    const json::Value& listed = member(body, "targets");
    if (listed.is_array() && !listed.if_array()->empty()) {
        std::vector<RaidRequest> requests;
        for (size_t i = 0; i < listed.if_array()->size(); ++i) {
            const json::Value& element = (*listed.if_array())[i];
            std::optional<std::string> key = read_text_member(element, "platform");
            if (!key && i == 0 && platform) {
                key = platform;
            }
            if (!key) {
                return error_json("Each raid needs its platform");
            }
            // The raid dialog names each leg's channel by the element's own "login".
            std::optional<RaidTarget> target;
            if (element.is_object()) {
                target = element.find("target") != nullptr ? read_raid_target(member(element, "target"))
                                                           : read_raid_target(element);
            }
            if (!target) {
                return error_json("Choose who to raid on " + std::string(platform_display_name(*key)));
            }
            std::optional<std::string> own_message = read_text_member(element, "message");
            std::optional<uint32_t> own_countdown = read_countdown(element);
            if (!own_countdown) {
                own_countdown = countdown;
            }
            requests.push_back(RaidRequest{*key, std::move(*target),
                                           own_message ? own_message : message,
                                           own_countdown.has_value(), own_countdown.value_or(0)});
        }
        return control.start_raids(requests);
    }
    if (!platform) {
        return no_platform();
    }
    std::optional<RaidTarget> target = read_raid_target(member(body, "target"));
    if (!target) {
        return error_json("Choose a channel to raid");
    }
    return control.start_single_raid(*platform, std::move(*target), message, countdown);
}

json::Value save_message_request(const json::Value& body) {
    const std::string platform = default_platform(body).value_or("orbisk");
    const std::optional<std::string> subscriber = read_text_member(body, "subscriber");
    const std::optional<std::string> everyone = read_text_member(body, "everyone");
    if (!subscriber && !everyone) {
        return error_json("Nothing to save");
    }
    if (std::shared_ptr<StandInProvider> stand_in = stand_in_for(platform)) {
        return save_stand_in_messages(*stand_in, subscriber, everyone);
    }
    if (platform != "orbisk") {
        return raid_error_json(raid_error(RaidErrorKind::unsupported,
                                          std::string(platform_display_name(platform)) +
                                              " raids carry no message"));
    }
    auto client = raid_service_client(process_raid_service());
    if (!client) {
        return raid_error_json(client.error());
    }
    json::Object saved;
    if (subscriber) {
        saved["subscriberMessage"] = json::Value(std::string(trim_white_space(*subscriber)));
    }
    if (everyone) {
        saved["nonSubscriberMessage"] = json::Value(std::string(trim_white_space(*everyone)));
    }
    auto answer = (*client)->call_service_api("PUT", "/users/me/raid-settings",
                                              json::Value(std::move(saved)));
    if (!answer) {
        return raid_error_json(raid_error_from_service(answer.error()));
    }
    if (answer->status < 200 || answer->status >= 300) {
        return raid_error_json(raid_error(
            RaidErrorKind::refused, orbisk::service_error_message(answer->body)
                                        .value_or("Orbisk said " + std::to_string(answer->status))));
    }
    return json::Object{
        {"ok", json::Value(true)},
        {"subscriber_message",
         json::Value(read_text_member(answer->body, "subscriberMessage").value_or(""))},
        {"everyone_message",
         json::Value(read_text_member(answer->body, "nonSubscriberMessage").value_or(""))}};
}

json::Value message_parts_request(const json::Value& body) {
    const json::Value& text = member(body, "text");
    std::vector<ChatPart> parts;
    if (text.if_string() && !text.if_string()->empty()) {
        parts.push_back(chat_parts::Text{*text.if_string()});
    }
    return json::Object{{"parts", written_document(parts, "the raid message's parts")}};
}

}  // namespace

json::Value raid_request(RaidControl& control, std::string_view op,
                         std::optional<std::string_view> body_text) {
    const json::Value body =
        body_text ? json::parse_json_value(*body_text).value_or(json::Value()) : json::Value();
    if (op == "status") {
        return control.status_json();
    }
    if (op == "providers") {
        return raid_providers_json();
    }
    if (op == "options") {
        return options_request(body);
    }
    if (op == "targets") {
        return targets_request(body);
    }
    if (op == "also_live") {
        return also_live_request(body);
    }
    if (op == "start") {
        return start_request(control, body);
    }
    if (op == "send_now") {
        return control.send_raids_now();
    }
    if (op == "cancel") {
        return control.cancel_raids();
    }
    if (op == "dismiss") {
        return control.dismiss_raid();
    }
    if (op == "recent") {
        return control.check_recent_raid(body);
    }
    if (op == "save_message") {
        return save_message_request(body);
    }
    if (op == "message_parts") {
        return message_parts_request(body);
    }
    return error_json("unknown raid request " + std::string(op));
}

}  // namespace tandra::chat
