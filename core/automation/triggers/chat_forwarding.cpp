#include "automation/triggers/chat_forwarding.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "automation/triggers/rule_firing.h"
#include "base/joined.h"
#include "chat/chat_bus.h"
#include "chat/platform_keys.h"

namespace tandra {

namespace {

std::optional<ChatKind> trigger_kind(ChatEventKind kind) {
    switch (kind) {
        case ChatEventKind::message: return ChatKind::message;
        case ChatEventKind::follow: return ChatKind::follow;
        case ChatEventKind::sub: return ChatKind::sub;
        case ChatEventKind::resub: return ChatKind::resub;
        case ChatEventKind::gift_sub: return ChatKind::gift_sub;
        case ChatEventKind::support: return ChatKind::support;
        case ChatEventKind::raid: return ChatKind::raid;
        case ChatEventKind::redemption: return ChatKind::redemption;
        default: return std::nullopt;
    }
}

bool meta_flag(const json::Value& meta, const char* key) {
    const json::Value* value = meta.is_object() ? meta.find(key) : nullptr;
    return value != nullptr && value->if_bool() != nullptr && *value->if_bool();
}

}  // namespace

std::optional<ChatTriggerEvent> chat_trigger_event_from(const ChatEvent& event) {
    const std::optional<ChatKind> kind = trigger_kind(event.kind);
    if (!kind || !std::holds_alternative<chat_states::Live>(event.state)) {
        return std::nullopt;
    }
    ChatTriggerEvent out;
    out.kind = *kind;
    out.platform = std::string(chat::chat_platform_key(event.platform));
    out.channel = event.channel;
    std::vector<std::string> role_names;
    std::vector<std::string> badges;
    if (event.author) {
        const ChatAuthor& a = *event.author;
        out.user_id = a.id;
        out.user = a.login;
        out.display = a.display;
        const std::pair<bool, std::pair<ChatRole, const char*>> roles[] = {
            {a.roles.broadcaster, {ChatRole::broadcaster, "broadcaster"}},
            {a.roles.moderator, {ChatRole::moderator, "moderator"}},
            {a.roles.vip, {ChatRole::vip, "vip"}},
            {a.roles.subscriber, {ChatRole::subscriber, "subscriber"}}};
        for (const auto& [held, role] : roles) {
            if (held) {
                out.roles.push_back(role.first);
                role_names.emplace_back(role.second);
            }
        }
        for (const ChatBadge& badge : a.badges) {
            badges.push_back(badge.id);
        }
    }
    out.message = event.text;
    if (event.amount) {
        out.amount = event.amount->value;
        out.unit = event.amount->unit;
    }
    if (out.kind == ChatKind::redemption && event.title) {
        out.reward = *event.title;
    }
    out.id = event.native_id;
    out.own = event.flags.own;
    out.synthetic = meta_flag(event.meta, "synthetic") || meta_flag(event.meta, "sample");
    out.extra = {
        {"chat.first", event.flags.first_message ? "true" : "false"},
        {"chat.native_id", event.native_id.value_or("")},
        {"chat.reply_to", event.reply_to ? event.reply_to->native_id : ""},
        {"chat.badges", joined(badges, ",")},
        {"chat.roles", joined(role_names, ",")},
        {"amount.display", event.amount ? event.amount->display : ""},
    };
    return out;
}

NamedThread start_chat_forwarding(const chat::ChatBus& bus, uint64_t after,
                                  Sender<TriggerEvent> queue, RuleFiring& firing) {
    return NamedThread(
        "tandra-chat-triggers",
        [&bus, &firing, after](std::stop_token stop, Sender<TriggerEvent> to) {
            try {
                uint64_t last = after;
                while (!stop.stop_requested()) {
                    bus.wait_for_changes(last, std::chrono::milliseconds(100), stop);
                    const auto changes = bus.changes_since(last, chat_changes_per_read);
                    if (!changes) {
                        const uint64_t newest = bus.sequence();
                        firing.count_dropped_trigger_events(newest > last ? newest - last : 0);
                        last = newest;
                        continue;
                    }
                    for (const ChatChange& change : changes->changes) {
                        const auto* row = std::get_if<chat_changes::Row>(&change);
                        if (row == nullptr) {
                            continue;
                        }
                        std::optional<ChatTriggerEvent> event = chat_trigger_event_from(row->row);
                        if (!event) {
                            continue;
                        }
                        auto sent = to.try_send(trigger_events::Chat{std::move(*event)});
                        if (!sent && sent.error().kind == SendErrorKind::Closed) {
                            return;
                        }
                        if (!sent) {
                            firing.count_dropped_trigger_events(1);
                        }
                    }
                    last = std::max(last, changes->last_seq);
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tandra-chat-triggers: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "tandra-chat-triggers: stopped by a failure\n");
            }
        },
        std::move(queue));
}

}  // namespace tandra
