#include "chat/twitch/twitch_live_cards.h"

#include <algorithm>
#include <cmath>

#include "chat/text/chat_time.h"
#include "chat/twitch/eventsub_dispatch.h"

namespace tandra::chat {

namespace {

const json::Array& list_at(const json::Value& object, std::string_view key) {
    static const json::Array none;
    const json::Value* member = object.find(key);
    return member != nullptr && member->if_array() != nullptr ? *member->if_array() : none;
}

double percent_of(uint64_t part, uint64_t total) {
    return total == 0 ? 0.0 : static_cast<double>(part) * 100.0 / static_cast<double>(total);
}

std::string percent_text(double percent) {
    return std::to_string(static_cast<int64_t>(std::llround(percent))) + "%";
}

uint64_t number(const json::Value& object, std::string_view key, uint64_t fallback = 0) {
    return unsigned_field(object, key).value_or(fallback);
}

std::string words_of(std::string text) {
    std::ranges::replace(text, '_', ' ');
    return text;
}

ChatEvent poll(const TwitchEventContext& context, const std::string& id, bool ended) {
    const json::Value& event = context.payload;
    const json::Array& choices = list_at(event, "choices");
    uint64_t total = 0;
    for (const json::Value& choice : choices) {
        total += number(choice, "votes");
    }
    std::vector<std::string> lines;
    json::Array options;
    for (const json::Value& choice : choices) {
        const std::string label = text_field_or_empty(choice, "title");
        const uint64_t votes = number(choice, "votes");
        const double percent = percent_of(votes, total);
        lines.push_back(label + ": " + percent_text(percent));
        options.push_back(json::Object{{"label", json::Value(label)},
                                       {"percent", json::Value(percent)},
                                       {"count", json::Value(votes)}});
    }
    const std::string status =
        ended ? nonempty_text_field(event, "status").value_or(std::string(twitch_poll_completed))
              : "active";
    const std::string summary = ended ? "ended" : std::to_string(total) + " votes";
    return make_card_event(context.channel, "poll", id,
                           "Poll: " + text_field_or_empty(event, "title") + " · " + summary, lines,
                           status, std::move(options));
}

ChatEvent prediction(const TwitchEventContext& context, const std::string& id,
                     std::string_view phase) {
    const json::Value& event = context.payload;
    const json::Array& outcomes = list_at(event, "outcomes");
    uint64_t total = 0;
    for (const json::Value& outcome : outcomes) {
        total += number(outcome, "channel_points");
    }
    const auto winner = nonempty_text_field(event, "winning_outcome_id");
    std::vector<std::string> lines;
    json::Array options;
    for (const json::Value& outcome : outcomes) {
        const std::string label = text_field_or_empty(outcome, "title");
        const uint64_t points = number(outcome, "channel_points");
        const bool won = winner && *winner == text_field_or_empty(outcome, "id");
        const double percent = percent_of(points, total);
        lines.push_back((won ? "✓ " : "") + label + ": " + percent_text(percent));
        const json::Value* colour = outcome.find("color");
        options.push_back(json::Object{{"label", json::Value(label)},
                                       {"percent", json::Value(percent)},
                                       {"count", json::Value(points)},
                                       {"unit", json::Value("points")},
                                       {"won", json::Value(won)},
                                       {"users", json::Value(number(outcome, "users"))},
                                       {"color", colour != nullptr ? *colour : json::Value()}});
    }
    std::string status = "active";
    std::string summary = std::to_string(total) + " points in";
    if (phase == "end") {
        status =
            nonempty_text_field(event, "status").value_or(std::string(twitch_prediction_resolved));
        summary = status == "canceled" ? "refunded" : "settled";
    } else if (phase == "lock") {
        status = summary = "locked";
    }
    return make_card_event(context.channel, "prediction", id,
                           "Prediction: " + text_field_or_empty(event, "title") + " · " + summary,
                           lines, status, std::move(options));
}

ChatEvent goal(const TwitchEventContext& context, const std::string& id, bool ended) {
    const json::Value& event = context.payload;
    const uint64_t current = number(event, "current_amount");
    const uint64_t target = number(event, "target_amount");
    const std::string type = text_field_or_empty(event, "type");
    const std::string words = words_of(type);
    const std::string description =
        nonempty_text_field(event, "description").value_or(twitch_goal_title(type));
    const std::string status = !ended                             ? "active"
                               : flag_field(event, "is_achieved") ? "achieved"
                                                                  : "ended";
    const double percent = target == 0 ? 0.0 : std::min(100.0, percent_of(current, target));
    const std::string suffix = status == "achieved" ? " · reached"
                               : status == "ended"  ? " · ended"
                                                    : "";
    ChatEvent card = make_card_event(
        context.channel, "goal", id,
        "Goal: " + description + " · " + std::to_string(current) + "/" + std::to_string(target) +
            suffix,
        {std::to_string(current) + " of " + std::to_string(target) + " " + words}, status,
        json::Array{json::Object{{"label", json::Value(words)},
                                 {"percent", json::Value(percent)},
                                 {"count", json::Value(current)}}});
    return merge_event_meta(std::move(card), json::Object{{"current", json::Value(current)},
                                                          {"target", json::Value(target)},
                                                          {"type", json::Value(type)}});
}

ChatEvent hype_train(const TwitchEventContext& context, const std::string& id, bool ended) {
    const json::Value& event = context.payload;
    const uint64_t level = number(event, "level", 1);
    const uint64_t progress = number(event, "progress");
    const std::optional<uint64_t> goal = unsigned_field(event, "goal");
    std::vector<std::string> lines;
    if (!ended && goal && *goal != 0) {
        lines.push_back(std::to_string(progress) + " of " + std::to_string(*goal) + " to level " +
                        std::to_string(level + 1));
    }
    json::Array options;
    for (const json::Value& top : list_at(event, "top_contributions")) {
        const std::string name =
            nonempty_text_field(top, "user_name").value_or(text_field_or_empty(top, "user_login"));
        const uint64_t total = number(top, "total");
        const std::string unit = text_field_or_empty(top, "type");
        lines.push_back(name + ": " + std::to_string(total) + " " + unit);
        options.push_back(json::Object{{"label", json::Value(name)},
                                       {"count", json::Value(total)},
                                       {"unit", json::Value(unit)}});
    }
    ChatEvent card = make_card_event(
        context.channel, "hype_train", id,
        (ended ? "Hype Train ended at level " : "Hype Train · level ") + std::to_string(level),
        lines, ended ? "ended" : "active", std::move(options));
    const json::Value* train_type = event.find("type");
    return merge_event_meta(
        std::move(card),
        json::Object{{"level", json::Value(level)},
                     {"total", json::Value(number(event, "total"))},
                     {"progress", json::Value(progress)},
                     {"goal", json::Value(goal.value_or(0))},
                     {"train_type", train_type != nullptr ? *train_type : json::Value()},
                     {"shared", json::Value(flag_field(event, "is_shared_train"))}});
}

}  // namespace

ChatEvent make_card_event(const std::string& channel, std::string_view card, std::string_view id,
                          std::string title, const std::vector<std::string>& lines,
                          std::string status, json::Array options) {
    ChatEvent event;
    event.platform = ChatPlatform::twitch;
    event.kind = ChatEventKind::card;
    event.ts = now_unix_ms();
    event.channel = channel;
    event.native_id = std::string(card) + ":" + std::string(id);
    event.title = std::move(title);
    for (size_t i = 0; i < lines.size(); ++i) {
        event.text += (i == 0 ? "" : "\n") + lines[i];
    }
    event.meta = json::Object{{"card", json::Value(card)},
                              {"status", json::Value(std::move(status))},
                              {"options", json::Value(std::move(options))}};
    return event;
}

bool is_twitch_card_type(std::string_view type) {
    const size_t dot = type.rfind('.');
    const std::string_view family = type.substr(0, dot == std::string_view::npos ? 0 : dot);
    const std::string_view phase = dot == std::string_view::npos ? "" : type.substr(dot + 1);
    const bool known_phase = phase == "begin" || phase == "progress" || phase == "end" ||
                             (family == "channel.prediction" && phase == "lock");
    if (!known_phase || (family != "channel.poll" && family != "channel.prediction" &&
                         family != "channel.goal" && family != "channel.hype_train")) {
        return false;
    }
    return true;
}

std::optional<ChatEvent> twitch_live_card(const TwitchEventContext& context,
                                          std::string_view type) {
    if (!is_twitch_card_type(type)) {
        return std::nullopt;
    }
    const size_t dot = type.rfind('.');
    const std::string_view family = type.substr(0, dot);
    const std::string_view phase = type.substr(dot + 1);
    const auto id = nonempty_text_field(context.payload, "id");
    if (!id) {
        return std::nullopt;
    }
    const bool ended = phase == "end";
    if (family == "channel.poll")
        return poll(context, *id, ended);
    if (family == "channel.prediction")
        return prediction(context, *id, phase);
    if (family == "channel.goal")
        return goal(context, *id, ended);
    return hype_train(context, *id, ended);
}

}  // namespace tandra::chat
