#include <algorithm>
#include <mutex>
#include <utility>

#include "answers/live_records/raid_target_reader.h"
#include "base/ascii.h"
#include "answers/replies/raid_selection.h"
#include "base/unicode.h"
#include "chat/platform_keys.h"
#include "chat/raid/raid_signals.h"
#include "chat/raid_control/raid_backends.h"
#include "chat/raid_control/raid_texts.h"
#include "services/requests/service_holder.h"

namespace tandra::chat {

RaidResult<std::shared_ptr<orbisk::StreamingService>> raid_service_client(
    const RaidServiceSource& source) {
    std::shared_ptr<orbisk::StreamingService> client = source ? source() : nullptr;
    if (!client || !client->current_session()) {
        return std::unexpected(raid_error(RaidErrorKind::sign_in, "Sign in to Orbisk first"));
    }
    return client;
}

RaidError raid_error_from_service(const orbisk::ServiceError& error) {
    if (error.kind == orbisk::ServiceError::Kind::call && error.text.starts_with("signed out")) {
        return raid_error(RaidErrorKind::sign_in, error.text);
    }
    return raid_error(RaidErrorKind::network, "Couldn't reach Orbisk: " + error.text);
}

RaidServiceSource process_raid_service() {
    return [] { return service_holder().get(); };
}

namespace {

using orbisk::StreamingService;

constexpr std::chrono::milliseconds chat_reply_wait{10000};
constexpr int64_t last_raid_reach_ms = 900000;

uint32_t clamp_countdown(uint64_t seconds) {
    return static_cast<uint32_t>(std::clamp<uint64_t>(seconds, 20, 120));
}

// One answer of the service: a 2xx body, not found, or a refusal with its words.
struct Reply {
    enum class Kind : uint8_t { ok, not_found, refused };
    Kind kind = Kind::ok;
    json::Value body;
    std::string message;
    std::optional<std::string> code;
};

RaidResult<Reply> call(StreamingService& client, std::string_view method, std::string_view path,
                       std::optional<json::Value> body = std::nullopt) {
    auto answer = client.call_service_api(method, path, std::move(body));
    if (!answer) {
        return std::unexpected(raid_error_from_service(answer.error()));
    }
    Reply reply;
    reply.body = std::move(answer->body);
    if (answer->status >= 200 && answer->status < 300) {
        return reply;
    }
    if (answer->status == 404) {
        reply.kind = Reply::Kind::not_found;
        return reply;
    }
    reply.kind = Reply::Kind::refused;
    reply.message = orbisk::service_error_message(reply.body)
                        .value_or("Orbisk said " + std::to_string(answer->status));
    if (const json::Value* code = reply.body.find("code"); code && code->if_string()) {
        reply.code = *code->if_string();
    }
    return reply;
}

std::optional<uint64_t> auto_send_delay(const json::Value& settings) {
    if (std::optional<uint64_t> seconds = read_count_member(settings, "autoSendDelaySeconds")) {
        return clamp_countdown(*seconds);
    }
    return std::nullopt;
}

// Letters and digits of any script and "-", "." and "_".
std::string chat_command_name(std::string_view login) {
    std::string out;
    size_t pos = 0;
    while (true) {
        const size_t from = pos;
        std::optional<char32_t> c = decode_utf8_at(login, pos);
        if (!c) {
            break;
        }
        if (is_alphabetic(*c) || is_number(*c) || *c == '-' || *c == '.' || *c == '_') {
            out.append(login.substr(from, pos - from));
        }
    }
    return out;
}

std::string lower_trimmed(std::string_view text) { return to_lower(trim_white_space(text)); }

class OrbiskRaidProvider final : public RaidProvider {
  public:
    OrbiskRaidProvider(RaidServiceSource service, RaidConnectionsSource connections,
                       RaidClock clock)
        : service_(std::move(service)),
          connections_(std::move(connections)),
          clock_(std::move(clock)) {}

    ChatPlatform platform() const override { return ChatPlatform::orbisk; }

    RaidResult<RaidOptions> options() override {
        auto client = TRY(raid_service_client(service_));
        RaidOptions options;
        std::optional<json::Value> settings = raid_settings(*client);
        const json::Value none;
        const json::Value& read = settings ? *settings : none;
        options.subscriber_message =
            std::string(trim_white_space(read_string(read, "subscriberMessage")));
        options.everyone_message =
            std::string(trim_white_space(read_string(read, "nonSubscriberMessage")));
        options.default_message = !options.subscriber_message.empty() ? options.subscriber_message
                                                                      : options.everyone_message;
        options.countdown_seconds = static_cast<uint32_t>(auto_send_delay(read).value_or(90));
        options.countdown_min = 20;
        options.countdown_max = 120;
        options.message_max = 500;
        options.countdown_adjustable = true;
        options.message_supported = true;
        options.message_saveable = settings.has_value();
        options.send_now_supported = true;
        return options;
    }

    RaidResult<std::vector<RaidTarget>> search(const std::string& query) override {
        auto client = TRY(raid_service_client(service_));
        return search_with(*client, query);
    }

    RaidResult<PlatformRaid> start(const RaidRequest& request,
                                   const std::optional<std::string>& message, bool countdown_given,
                                   uint32_t countdown) override {
        auto client = TRY(raid_service_client(service_));
        set_via_chat(false);
        json::Object body{{"target", json::Value(request.target.login)}};
        std::optional<std::string> trimmed;
        if (message && !trim_white_space(*message).empty()) {
            trimmed = std::string(trim_white_space(*message));
            body["message"] = json::Value(*trimmed);
        }
        std::optional<uint32_t> clamped;
        if (countdown_given) {
            clamped = clamp_countdown(countdown);
            body["countdownSeconds"] = json::Value(*clamped);
        }
        Reply reply = TRY(call(*client, "POST", "/streams/raid", json::Value(std::move(body))));
        if (reply.kind == Reply::Kind::not_found) {
            return start_through_chat(*client, request.target);
        }
        ServiceStartAnswer answer;
        if (reply.kind == Reply::Kind::refused) {
            answer.kind = ServiceStartAnswer::Kind::error;
            answer.message = reply.message;
            answer.code = reply.code;
        } else {
            answer.body = std::move(reply.body);
        }
        return read_orbisk_raid_answer(answer, request.target, trimmed, clamped.has_value(),
                                       clamped.value_or(0), clock_());
    }

    RaidResult<PlatformRaid> send_now(const PlatformRaid& raid) override {
        if (raid.via_chat) {
            return send_now_through_chat(raid);
        }
        auto client = TRY(raid_service_client(service_));
        Reply reply = TRY(call(*client, "POST", "/streams/raid/launch"));
        PlatformRaid out = raid;
        switch (reply.kind) {
        case Reply::Kind::not_found:
            return std::unexpected(needs_update());
        case Reply::Kind::refused:
            if (reply.code == "RAID_BLOCKED" || raid.phase == RaidPhase::failed) {
                out.phase = RaidPhase::failed;
                out.ends_at_ms.reset();
                out.note = reply.message;
                return out;
            }
            return std::unexpected(raid_error(RaidErrorKind::refused, reply.message));
        case Reply::Kind::ok:
            break;
        }
        const json::Value* outcome = reply.body.find("outcome");
        if (outcome != nullptr && read_string(*outcome, "status") == "launched") {
            mark_sent(out, *outcome);
        }
        return out;
    }

    RaidResult<void> cancel() override {
        if (via_chat()) {
            auto connections = connections_();
            if (!connections->service_chat_connected()) {
                return std::unexpected(needs_update());
            }
            auto reply = connections->service_chat_command("/raid cancel", chat_reply_wait);
            if (!reply) {
                return std::unexpected(raid_error(RaidErrorKind::network, reply.error()));
            }
            if (is_true(*reply, "success")) {
                return {};
            }
            return std::unexpected(raid_error(
                RaidErrorKind::refused, read_text_member(*reply, "error").value_or("Orbisk didn't cancel it")));
        }
        auto client = TRY(raid_service_client(service_));
        Reply reply = TRY(call(*client, "DELETE", "/streams/raid"));
        switch (reply.kind) {
        case Reply::Kind::ok:
            return {};
        case Reply::Kind::not_found:
            return std::unexpected(needs_update());
        case Reply::Kind::refused:
            break;
        }
        return std::unexpected(raid_error(RaidErrorKind::refused, reply.message));
    }

    RaidResult<PlatformRaid> poll(const PlatformRaid& raid) override {
        if (raid.via_chat) {
            return raid;
        }
        auto client = TRY(raid_service_client(service_));
        Reply reply = TRY(call(*client, "GET", "/streams/raid"));
        PlatformRaid out = raid;
        if (reply.kind != Reply::Kind::ok) {
            return out;
        }
        const json::Value* session = reply.body.find("session");
        if (session != nullptr && !session->is_null() &&
            equal_ignoring_ascii_case(read_string(*session, "targetUsername"), raid.target.login)) {
            return out;
        }
        const json::Value* last = reply.body.find("last");
        if (last != nullptr && !last->is_null() &&
            equal_ignoring_ascii_case(read_string(*last, "targetUsername"), raid.target.login)) {
            const std::string status = read_string(*last, "status");
            if (status == "cancelled") {
                out.phase = RaidPhase::cancelled;
                out.ends_at_ms.reset();
                out.note = read_string(*last, "reason");
            } else if (status == "launched") {
                mark_sent(out, *last);
            }
        }
        return out;
    }

    std::expected<std::optional<RaidTarget>, std::string> lookup(const std::string& id,
                                                                 const std::string& login) override {
        auto client = raid_service_client(service_);
        if (!client) {
            return std::unexpected(client.error().message);
        }
        auto found = search_with(**client, login);
        if (!found) {
            return std::unexpected(found.error().message);
        }
        if (const RaidTarget* target = find_target_by_id_or_login(*found, id, login)) {
            return *target;
        }
        return std::nullopt;
    }

    RaidResult<std::vector<RaidTarget>> find_same(ChatPlatform origin,
                                                  const RaidTarget& target) override {
        if (target.id.empty()) {
            return std::vector<RaidTarget>{};
        }
        std::vector<RaidTarget> all = TRY(search(""));
        std::erase_if(all, [&](const RaidTarget& candidate) {
            return std::ranges::none_of(candidate.linked, [&](const LinkedAccount& link) {
                return link.platform == chat_platform_key(origin) && link.id == target.id;
            });
        });
        return all;
    }

    RaidResult<std::vector<RaidTarget>> live_candidates(const RaidTarget&) override {
        return search("");
    }

    std::expected<std::optional<RecentRaid>, std::string> recent() override {
        auto client = raid_service_client(service_);
        if (!client) {
            return std::unexpected(client.error().message);
        }
        auto reply = call(**client, "GET", "/streams/raid");
        if (!reply) {
            return std::unexpected(reply.error().message);
        }
        if (reply->kind == Reply::Kind::not_found) {
            return std::nullopt;
        }
        if (reply->kind == Reply::Kind::refused) {
            return std::unexpected(reply->message);
        }
        const json::Value* last = reply->body.find("last");
        if (last == nullptr || read_string(*last, "status") != "launched") {
            return std::nullopt;
        }
        std::optional<std::string> login = read_text_member(*last, "targetUsername");
        if (!login) {
            return std::nullopt;
        }
        RecentRaid raid;
        raid.platform = ChatPlatform::orbisk;
        raid.target.login = *login;
        raid.target.display_name = read_text_member(*last, "targetDisplayName").value_or(*login);
        if (const json::Value* at = last->find("at")) {
            if (const auto* ms = std::get_if<uint64_t>(&at->data)) {
                if (clock_() - static_cast<int64_t>(*ms) > last_raid_reach_ms) {
                    return std::nullopt;
                }
                raid.at_ms = static_cast<int64_t>(*ms);
            }
        }
        return raid;
    }

  private:
    static std::string read_string(const json::Value& object, std::string_view name) {
        const json::Value* member = object.find(name);
        const std::string* text = member != nullptr ? member->if_string() : nullptr;
        return text != nullptr ? *text : std::string();
    }
    static bool is_true(const json::Value& object, std::string_view name) {
        const json::Value* member = object.find(name);
        return member != nullptr && member->if_bool() != nullptr && *member->if_bool();
    }
    static RaidError needs_update() {
        return raid_error(RaidErrorKind::needs_update, std::string(raid_needs_update_text));
    }
    static void mark_sent(PlatformRaid& raid, const json::Value& outcome) {
        raid.phase = RaidPhase::sent;
        raid.ends_at_ms.reset();
        if (std::optional<uint64_t> viewers = read_count_member(outcome, "viewerCount")) {
            raid.viewers = viewers;
        }
    }

    bool via_chat() {
        std::lock_guard hold(via_chat_lock_);
        return via_chat_;
    }
    void set_via_chat(bool value) {
        std::lock_guard hold(via_chat_lock_);
        via_chat_ = value;
    }

    std::optional<json::Value> raid_settings(StreamingService& client) {
        auto reply = call(client, "GET", "/users/me/raid-settings");
        if (!reply || reply->kind != Reply::Kind::ok) {
            return std::nullopt;
        }
        return std::move(reply->body);
    }

    RaidResult<std::vector<RaidTarget>> search_with(StreamingService& client,
                                                    const std::string& query) {
        std::optional<Session> session = client.current_session();
        const std::string own = session ? session->username : std::string();
        Reply reply = TRY(call(client, "GET", "/streams/raid-targets"));
        if (reply.kind == Reply::Kind::refused) {
            return std::unexpected(raid_error(RaidErrorKind::refused, reply.message));
        }
        if (reply.kind == Reply::Kind::not_found) {
            return std::vector<RaidTarget>{};
        }
        return read_raid_targets(reply.body, own, lower_trimmed(query));
    }

    RaidResult<PlatformRaid> start_through_chat(StreamingService& client,
                                                const RaidTarget& target) {
        auto connections = connections_();
        if (!connections->service_chat_connected()) {
            return std::unexpected(needs_update());
        }
        const std::string name = chat_command_name(target.login);
        if (name.empty()) {
            return std::unexpected(raid_error(RaidErrorKind::refused, "Choose a channel to raid"));
        }
        auto reply = connections->service_chat_command("/raid " + name, chat_reply_wait);
        if (!reply) {
            return std::unexpected(needs_update());
        }
        if (is_true(*reply, "alreadyRaided")) {
            std::optional<std::string> text = read_text_member(*reply, "error");
            if (!text) {
                text = read_text_member(*reply, "message");
            }
            return already_raided_record(target, text.value_or(""));
        }
        if (!is_true(*reply, "success")) {
            std::optional<std::string> text = read_text_member(*reply, "error");
            if (!text) {
                text = read_text_member(*reply, "message");
            }
            return std::unexpected(
                raid_error(RaidErrorKind::refused, text.value_or("Orbisk didn't start the raid")));
        }
        set_via_chat(true);
        std::optional<json::Value> settings = raid_settings(client);
        const uint64_t delay_ms =
            (settings ? auto_send_delay(*settings) : std::nullopt).value_or(90) * 1000;
        PlatformRaid raid;
        raid.platform = ChatPlatform::orbisk;
        raid.target = target;
        raid.ends_at_ms = clock_() + static_cast<int64_t>(delay_ms);
        raid.note =
            "Started with Orbisk's /raid command: your saved raid message and countdown are used "
            "(this Orbisk can't take Studio's yet).";
        if (std::optional<json::Value> messages = raid_settings(client)) {
            read_raid_card_messages(*messages, raid);
        }
        raid.via_chat = true;
        return raid;
    }

    RaidResult<PlatformRaid> send_now_through_chat(const PlatformRaid& raid) {
        auto connections = connections_();
        if (!connections->service_chat_connected()) {
            return std::unexpected(needs_update());
        }
        std::vector<RaidSignal> signals = raid_signals_since(raid_signals(), ChatPlatform::orbisk, 0);
        std::optional<std::string> session;
        for (auto it = signals.rbegin(); it != signals.rend() && !session; ++it) {
            if (const auto* started = std::get_if<raid_signal_kinds::Started>(&it->kind)) {
                if (!started->session_id.empty() &&
                    equal_ignoring_ascii_case(started->target, raid.target.login)) {
                    session = started->session_id;
                }
            } else if (const auto* launched = std::get_if<raid_signal_kinds::Launched>(&it->kind)) {
                if (launched->session_id && !launched->session_id->empty() &&
                    equal_ignoring_ascii_case(launched->target, raid.target.login)) {
                    session = launched->session_id;
                }
            }
        }
        if (!session) {
            return std::unexpected(raid_error(
                RaidErrorKind::network,
                "Orbisk hasn't confirmed the countdown yet; try again in a moment"));
        }
        auto sent = connections->service_raid_control(*session, "launch");
        if (!sent) {
            return std::unexpected(raid_error(RaidErrorKind::network, sent.error()));
        }
        return raid;
    }

    const RaidServiceSource service_;
    const RaidConnectionsSource connections_;
    const RaidClock clock_;
    std::mutex via_chat_lock_;  // "via chat"
    bool via_chat_ = false;
};

}  // namespace

std::shared_ptr<RaidProvider> make_orbisk_raid_provider(RaidServiceSource service,
                                                        RaidConnectionsSource connections,
                                                        RaidClock clock) {
    return std::make_shared<OrbiskRaidProvider>(std::move(service), std::move(connections),
                                                std::move(clock));
}

std::shared_ptr<RaidProvider> orbisk_raid_provider() {
    static const std::shared_ptr<RaidProvider> shared =
        make_orbisk_raid_provider(process_raid_service(), raid_connections, now_unix_ms);
    return shared;
}

}  // namespace tandra::chat
