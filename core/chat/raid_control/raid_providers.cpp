#include "chat/raid_control/raid_providers.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "answers/replies/raid_selection.h"
#include "base/ascii.h"
#include "base/named_lock.h"
#include "base/test_hooks.h"
#include "base/unicode.h"
#include "chat/platform_keys.h"
#include "chat/raid/raid_signals.h"
#include "chat/raid_control/raid_backends.h"
#include "chat/raid_control/raid_texts.h"
#include "json/text_reader.h"
#include "net/service_calls/service_client.h"

namespace tandra::chat {

namespace {

struct Pauses {
    std::mutex lock;  // "raid pauses"
    std::condition_variable woken;
    bool ended = false;
};

Pauses& pauses() {
    static Pauses* const made = new Pauses();  // waited on by worker threads to the end
    return *made;
}

bool holds_lowered(std::string_view text, const std::string& lowered_query) {
    return to_lower(text).find(lowered_query) != std::string::npos;
}

}  // namespace

bool raid_pause(std::chrono::milliseconds wait) {
    std::unique_lock hold(pauses().lock);
    return !pauses().woken.wait_for(hold, wait, [] { return pauses().ended; });
}

void end_raid_pauses() {
    {
        std::lock_guard hold(pauses().lock);
        pauses().ended = true;
    }
    pauses().woken.notify_all();
}

void allow_raid_pauses() {
    std::lock_guard hold(pauses().lock);
    pauses().ended = false;
}

class StandInProvider final : public RaidProvider {
  public:
    explicit StandInProvider(StandInScript script)
        : script_(std::move(script)), options_("stand-in", script_.options) {}

    ChatPlatform platform() const override { return script_.platform; }

    RaidResult<RaidOptions> options() override { return *options_.strict(); }

    RaidResult<std::vector<RaidTarget>> search(const std::string& query) override {
        const std::string lowered = to_lower(query);
        std::vector<RaidTarget> found;
        for (const RaidTarget& target : script_.targets) {
            if (holds_lowered(target.login, lowered) || holds_lowered(target.display_name, lowered)) {
                found.push_back(target);
            }
        }
        return found;
    }

    RaidResult<PlatformRaid> start(const RaidRequest& request,
                                   const std::optional<std::string>& message, bool countdown_given,
                                   uint32_t countdown) override {
        const RaidOptions options = *options_.strict();
        std::optional<std::string> trimmed;
        if (message && !trim_white_space(*message).empty()) {
            trimmed = std::string(trim_white_space(*message));
        }
        if (script_.start_answer) {
            ServiceStartAnswer answer;
            const auto& scripted = *script_.start_answer;
            if (scripted.status >= 200 && scripted.status < 300) {
                answer.body = scripted.body;
            } else if (scripted.status == 404) {
                answer.kind = ServiceStartAnswer::Kind::not_available;
            } else {
                answer.kind = ServiceStartAnswer::Kind::error;
                answer.message = orbisk::service_error_message(scripted.body)
                                     .value_or("Orbisk said " + std::to_string(scripted.status));
                if (const json::Value* code = scripted.body.find("code"); code && code->if_string()) {
                    answer.code = *code->if_string();
                }
            }
            PlatformRaid raid = TRY(read_orbisk_raid_answer(answer, request.target, trimmed,
                                                            countdown_given, countdown,
                                                            now_unix_ms()));
            raid.platform = script_.platform;
            return raid;
        }
        PlatformRaid raid;
        raid.platform = script_.platform;
        raid.target = request.target;
        const uint32_t seconds = countdown_given ? countdown : options.countdown_seconds;
        raid.ends_at_ms = now_unix_ms() + static_cast<int64_t>(seconds) * 1000;
        if (trimmed) {
            raid.message = trimmed;
        } else if (options.message_supported) {
            json::Object saved{{"subscriberMessage", json::Value(options.subscriber_message)},
                               {"nonSubscriberMessage", json::Value(options.everyone_message)}};
            read_raid_card_messages(json::Value(std::move(saved)), raid);
        }
        return raid;
    }

    RaidResult<PlatformRaid> send_now(const PlatformRaid& raid) override {
        PlatformRaid sent = raid;
        sent.phase = RaidPhase::sent;
        sent.ends_at_ms.reset();
        sent.viewers = script_.targets.size();
        return sent;
    }

    RaidResult<void> cancel() override { return {}; }

    RaidResult<PlatformRaid> poll(const PlatformRaid& raid) override { return raid; }

    std::expected<std::optional<RaidTarget>, std::string> lookup(const std::string& id,
                                                                 const std::string& login) override {
        std::vector<RaidTarget> found = *search(login);
        if (const RaidTarget* target = find_target_by_id_or_login(found, id, login)) {
            return *target;
        }
        return std::nullopt;
    }

    RaidResult<std::vector<RaidTarget>> find_same(ChatPlatform origin,
                                                  const RaidTarget& target) override {
        std::vector<RaidTarget> found;
        for (const RaidTarget& candidate : script_.targets) {
            if (std::ranges::any_of(candidate.linked, [&](const LinkedAccount& link) {
                    return link.platform == chat_platform_key(origin) && link.id == target.id;
                })) {
                found.push_back(candidate);
            }
        }
        return found;
    }

    RaidResult<std::vector<RaidTarget>> live_candidates(const RaidTarget&) override {
        return script_.targets;
    }

    std::expected<std::optional<RecentRaid>, std::string> recent() override {
        if (script_.recent_delay_ms > 0 &&
            !raid_pause(std::chrono::milliseconds(script_.recent_delay_ms))) {
            return std::unexpected(std::string("the studio is closing"));
        }
        return script_.recent;
    }

    json::Value save_messages(const std::optional<std::string>& subscriber,
                              const std::optional<std::string>& everyone) {
        auto options = options_.strict();
        if (subscriber) {
            options->subscriber_message = std::string(trim_white_space(*subscriber));
        }
        if (everyone) {
            options->everyone_message = std::string(trim_white_space(*everyone));
        }
        options->default_message = !options->subscriber_message.empty()
                                       ? options->subscriber_message
                                       : options->everyone_message;
        return json::Object{{"ok", json::Value(true)},
                            {"subscriber_message", json::Value(options->subscriber_message)},
                            {"everyone_message", json::Value(options->everyone_message)}};
    }

  private:
    const StandInScript script_;
    NamedLock<RaidOptions> options_;  // "stand-in"
};

namespace {

NamedLock<std::vector<std::shared_ptr<StandInProvider>>>& stand_ins() {
    static auto* const made =
        new NamedLock<std::vector<std::shared_ptr<StandInProvider>>>("stand-ins");
    return *made;
}

json::Value provider_entry(std::string_view id, bool send_now, bool adjustable, bool message) {
    return json::Object{{"id", json::Value(id)},
                        {"name", json::Value(platform_display_name(id))},
                        {"send_now", json::Value(send_now)},
                        {"countdown_adjustable", json::Value(adjustable)},
                        {"message", json::Value(message)}};
}

}  // namespace

std::shared_ptr<StandInProvider> install_stand_in(StandInScript script) {
    auto made = std::make_shared<StandInProvider>(std::move(script));
    auto list = stand_ins().strict();
    std::erase_if(*list, [&](const auto& old) { return old->platform() == made->platform(); });
    list->push_back(made);
    return made;
}

std::shared_ptr<StandInProvider> stand_in_for(std::string_view key) {
    auto list = stand_ins().strict();
    for (const auto& stand_in : *list) {
        if (chat_platform_key(stand_in->platform()) == key) {
            return stand_in;
        }
    }
    return nullptr;
}

json::Value save_stand_in_messages(StandInProvider& stand_in,
                                   const std::optional<std::string>& subscriber,
                                   const std::optional<std::string>& everyone) {
    auto list = stand_ins().strict();
    return stand_in.save_messages(subscriber, everyone);
}

void remove_stand_ins() { stand_ins().strict()->clear(); }

RaidResult<std::shared_ptr<RaidProvider>> raid_provider_for(std::string_view key) {
    if (std::shared_ptr<StandInProvider> stand_in = stand_in_for(key)) {
        return stand_in;
    }
    if (key == "orbisk") {
        return orbisk_raid_provider();
    }
    if (key == "twitch") {
        return twitch_raid_provider();
    }
    if (key == "youtube") {
        return std::unexpected(raid_error(RaidErrorKind::unsupported, "YouTube has no raids"));
    }
    if (key == "kick") {
        return std::unexpected(raid_error(RaidErrorKind::unsupported, "Kick has no raids"));
    }
    return std::unexpected(
        raid_error(RaidErrorKind::unsupported, "Raids aren't available on " + std::string(key)));
}

json::Value raid_providers_json() {
    json::Array out;
    std::vector<std::shared_ptr<StandInProvider>> scripted = *stand_ins().strict();
    if (!scripted.empty()) {
        for (const auto& stand_in : scripted) {
            const RaidOptions options = *stand_in->options();
            out.push_back(provider_entry(chat_platform_key(stand_in->platform()),
                                         options.send_now_supported, options.countdown_adjustable,
                                         options.message_supported));
        }
        return out;
    }
    if (std::shared_ptr<orbisk::StreamingService> service = process_raid_service()()) {
        if (service->current_session()) {
            out.push_back(provider_entry("orbisk", true, true, true));
        }
    }
    if (twitch_signed_in()) {
        out.push_back(provider_entry("twitch", false, false, false));
    }
    return out;
}

std::vector<std::string> raid_provider_ids() {
    std::vector<std::string> ids;
    const json::Value listed = raid_providers_json();
    for (const json::Value& entry : *listed.if_array()) {
        ids.push_back(*entry.find("id")->if_string());
    }
    return ids;
}

namespace {

NamedLock<RaidCandidateScorer>& candidate_scorer() {
    static NamedLock<RaidCandidateScorer>* const slot =
        new NamedLock<RaidCandidateScorer>("raid scorer");  // read by raid workers to the end
    return *slot;
}

std::optional<RaidMatch> score_without_pictures(ChatPlatform origin, const RaidTarget& target,
                                                ChatPlatform platform, const RaidTarget& candidate) {
    std::optional<RaidCandidateMatch> match =
        match_raid_candidate(origin, target, platform, candidate, PictureVerdict::unknown);
    if (!match) {
        return std::nullopt;
    }
    return RaidMatch{platform, candidate, match->kind, match->score, std::move(match->points),
                     std::move(match->explanation)};
}

std::optional<SamePersonMatch> score(ChatPlatform origin, const RaidTarget& target,
                                     ChatPlatform platform, const RaidTarget& candidate) {
    RaidCandidateScorer scorer = *candidate_scorer().lenient();
    std::optional<RaidMatch> match = scorer ? scorer(origin, target, platform, candidate)
                                            : score_without_pictures(origin, target, platform,
                                                                     candidate);
    if (!match) {
        return std::nullopt;
    }
    SamePersonMatch out;
    out.target = std::move(match->target);
    out.platform = platform;
    out.confidence = match->confidence;
    out.level = static_cast<uint8_t>(match->match);  // linked 0, likely 1, possible 2
    return out;
}

}  // namespace

void set_raid_candidate_scorer(RaidCandidateScorer scorer) {
    *candidate_scorer().lenient() = std::move(scorer);
}

std::vector<SamePersonMatch> also_live_matches(std::string_view platform, const RaidTarget& target,
                                               const std::vector<std::string>& live) {
    const ChatPlatform origin = platform_from_key(platform);
    std::vector<SamePersonMatch> out;
    for (const std::string& key : live) {
        if (key == platform) {
            continue;
        }
        auto provider = raid_provider_for(key);
        if (!provider) {
            continue;
        }
        const ChatPlatform here = (*provider)->platform();
        std::optional<SamePersonMatch> taken;
        bool linked_here = false;
        for (const LinkedAccount& link : target.linked) {
            if (link.platform != chat_platform_key(here)) {
                continue;
            }
            linked_here = true;
            auto found = (*provider)->lookup(link.id, link.login);
            if (found && *found) {
                if (auto match = score(origin, target, here, **found); match && match->level == 0) {
                    taken = match;
                    break;
                }
            }
        }
        if (!taken) {
            auto same = (*provider)->find_same(origin, target);
            for (const RaidTarget& candidate : same ? *same : std::vector<RaidTarget>{}) {
                if (auto match = score(origin, target, here, candidate); match && match->level == 0) {
                    taken = match;
                    break;
                }
            }
        }
        if (!taken && !linked_here) {
            auto candidates = (*provider)->live_candidates(target);
            for (const RaidTarget& candidate : candidates ? *candidates : std::vector<RaidTarget>{}) {
                auto match = score(origin, target, here, candidate);
                if (match && (!taken || match->confidence > taken->confidence)) {
                    taken = match;
                }
            }
        }
        if (taken) {
            out.push_back(std::move(*taken));
        }
    }
    return out;
}

json::Value raid_match_json(const SamePersonMatch& match) {
    json::Value out = raid_target_json(match.target);
    json::Object& object = *out.if_object();
    object["platform"] = json::Value(chat_platform_key(match.platform));
    object["platform_name"] = json::Value(chat_platform_display_name(match.platform));
    object["prechecked"] = json::Value(match.level != 2);
    object["confidence"] = std::isfinite(match.confidence)
                               ? json::Value(std::round(match.confidence * 100) / 100)
                               : json::Value(nullptr);
    return out;
}

namespace {

uint32_t low_32(const json::Value& object, std::string_view name, uint32_t fallback) {
    if (std::optional<uint64_t> count = read_count_member(object, name)) {
        return static_cast<uint32_t>(*count & 0xffffffffu);
    }
    return fallback;
}

bool flag(const json::Value& object, std::string_view name, bool fallback) {
    const json::Value* member = object.find(name);
    return member != nullptr && member->if_bool() != nullptr ? *member->if_bool() : fallback;
}

std::string string_member(const json::Value& object, std::string_view name) {
    const json::Value* member = object.find(name);
    return member != nullptr && member->if_string() != nullptr ? *member->if_string() : "";
}

RaidOptions read_stand_in_options(const json::Value& options) {
    RaidOptions out;
    out.default_message = string_member(options, "default_message");
    out.subscriber_message = string_member(options, "subscriber_message");
    out.everyone_message = string_member(options, "everyone_message");
    out.countdown_seconds = low_32(options, "countdown_seconds", 90);
    out.countdown_adjustable = flag(options, "countdown_adjustable", true);
    out.countdown_min = low_32(options, "countdown_min", 20);
    out.countdown_max = low_32(options, "countdown_max", 120);
    out.message_supported = flag(options, "message_supported", true);
    out.message_saveable = flag(options, "message_saveable", out.message_supported);
    out.message_max = low_32(options, "message_max", 500);
    out.send_now_supported = flag(options, "send_now_supported", false);
    if (const json::Value* note = options.find("note"); note && note->if_string()) {
        out.note = *note->if_string();
    }
    return out;
}

}  // namespace

json::Value raid_test_platform(std::string_view body) {
    if (!test_hooks_enabled()) {
        return error_json("test hooks are off");
    }
    const json::Value request = json::parse_json_value(body).value_or(json::Value());
    StandInScript script;
    if (const json::Value* platform = request.find("platform");
        platform && platform->if_string() && *platform->if_string() == "twitch") {
        script.platform = ChatPlatform::twitch;
    }
    const json::Value none;
    const json::Value* options = request.find("options");
    script.options = read_stand_in_options(options && options->is_object() ? *options : none);
    if (const json::Value* targets = request.find("targets"); targets && targets->is_array()) {
        for (const json::Value& entry : *targets->if_array()) {
            if (std::optional<RaidTarget> target = read_raid_target(entry)) {
                script.targets.push_back(std::move(*target));
            }
        }
    }
    if (const json::Value* emotes = request.find("emotes"); emotes && emotes->is_object()) {
        for (const auto& [name, address] : *emotes->if_object()) {
            if (address.if_string()) {
                script.emotes.emplace_back(name, *address.if_string());
            }
        }
    }
    if (const json::Value* recent = request.find("recent"); recent && recent->is_object()) {
        if (std::optional<std::string> login = read_text_member(*recent, "login")) {
            RecentRaid raid;
            raid.platform = script.platform;
            raid.target.login = *login;
            raid.target.display_name = read_text_member(*recent, "display_name").value_or(*login);
            if (const json::Value* ago = recent->find("seconds_ago")) {
                int64_t seconds = 0;
                if (const auto* positive = std::get_if<uint64_t>(&ago->data)) {
                    seconds = static_cast<int64_t>(std::min<uint64_t>(*positive, INT64_MAX / 1000));
                } else if (const auto* negative = std::get_if<int64_t>(&ago->data)) {
                    seconds = std::max<int64_t>(*negative, INT64_MIN / 1000);
                }
                raid.at_ms = now_unix_ms() - seconds * 1000;
            }
            script.recent = std::move(raid);
        }
    }
    script.recent_delay_ms = read_count_member(request, "recent_delay_ms").value_or(0);
    if (const json::Value* answer = request.find("start_answer"); answer && answer->is_object()) {
        StandInScript::StartAnswer scripted;
        scripted.status = static_cast<uint16_t>(read_count_member(*answer, "status").value_or(200));
        if (const json::Value* body_value = answer->find("body")) {
            scripted.body = *body_value;
        }
        script.start_answer = std::move(scripted);
    }
    install_stand_in(std::move(script));
    return json::Object{{"ok", json::Value(true)}};
}

}  // namespace tandra::chat
