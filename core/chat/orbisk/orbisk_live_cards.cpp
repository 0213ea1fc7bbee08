#include "chat/orbisk/orbisk_live_cards.h"

#include <cfenv>
#include <cmath>

#include "chat/orbisk/orbisk_author_badges.h"
#include "chat/orbisk/orbisk_stream_events.h"
#include "chat/text/chat_time.h"
#include "chat/workers/json_members.h"

namespace tandra::chat {

namespace {

constexpr std::string_view card_dot = " \u00b7 ";

uint64_t unsigned_count(const json::Value& value, std::string_view name) {
    const json::Value* member = value.find(name);
    const auto* whole = member != nullptr ? std::get_if<uint64_t>(&member->data) : nullptr;
    return whole != nullptr ? *whole : 0;
}

double percentage(const json::Value& value, std::string_view name) {
    return number_member(value, name).value_or(0);
}

std::string text_or_empty(const json::Value& value, std::string_view name) {
    return json_text_member(value, name).value_or("");
}

std::string join(const std::vector<std::string>& items, std::string_view between) {
    std::string joined;
    for (const std::string& item : items) {
        joined += (joined.empty() ? "" : std::string(between)) + item;
    }
    return joined;
}

std::string poll_card(const json::Value& payload, const std::string& status,
                      std::vector<std::string>& lines, json::Array& options) {
    for (const json::Value& option : array_at(payload, "options")) {
        const std::string label = text_or_empty(option, "label");
        const double percent = percentage(option, "percentage");
        lines.push_back(label + ": " + percent_text(percent));
        options.push_back(json::Object{
            {"count", unsigned_count(option, "voteCount")}, {"label", label}, {"percent", percent}});
    }
    const std::string state = status == "active"
                                  ? std::to_string(unsigned_count(payload, "totalVotes")) + " votes"
                                  : "ended";
    return "Poll: " + text_or_empty(payload, "question") + std::string(card_dot) + state;
}

std::string prediction_card(const json::Value& payload, const std::string& status,
                            std::vector<std::string>& lines, json::Array& options) {
    const std::optional<std::string> winning = json_text_member(payload, "winningOutcomeId");
    for (const json::Value& outcome : array_at(payload, "outcomes")) {
        const std::string label = text_or_empty(outcome, "label");
        const double percent = percentage(outcome, "percent");
        const bool won = winning && json_text_member(outcome, "id") == winning;
        lines.push_back((won ? "\u2713 " : "") + label + ": " + percent_text(percent));
        options.push_back(json::Object{{"count", unsigned_count(outcome, "totalPoints")},
                                       {"label", label},
                                       {"percent", percent},
                                       {"unit", "points"},
                                       {"won", won}});
    }
    std::string summary;
    const json::Value* settlement = payload.find("settlement");
    if (settlement != nullptr && settlement->is_string()) {
        summary = *settlement->if_string() == "cancelled" ? "refunded" : "settled";
    } else if (status == "locked") {
        summary = "locked";
    } else {
        summary = std::to_string(unsigned_count(payload, "totalPoints")) + " points in";
    }
    return "Prediction: " + text_or_empty(payload, "title") + std::string(card_dot) + summary;
}

std::string giveaway_card(const json::Value& payload, const std::string& status,
                          std::vector<std::string>& lines) {
    std::vector<std::string> winners;
    for (const json::Value& winner : array_at(payload, "winners")) {
        if (auto name = json_text_member(winner, "displayName")
                            .or_else([&] { return json_text_member(winner, "username"); })) {
            winners.push_back(std::move(*name));
        }
    }
    if (!winners.empty()) {
        lines.push_back(std::string(winners.size() > 1 ? "Winners" : "Winner") + ": " +
                        join(winners, ", "));
    }
    const std::string entries = std::to_string(unsigned_count(payload, "totalEntries")) + " entries";
    const bool open = status == "open" || status == "active";
    return "Giveaway: " + text_or_empty(payload, "title") + std::string(card_dot) +
           (open ? entries : "closed" + std::string(card_dot) + entries);
}

}  // namespace

std::string percent_text(double percent) {
    // nearbyint rounds half-way values to even in the default rounding mode.
    const double rounded = std::nearbyint(percent);
    if (!std::isfinite(rounded)) {
        return "0%";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", rounded == 0 ? 0.0 : rounded);
    return text;
}

std::optional<ChatEvent> map_live_card(std::string_view channel, std::string_view name,
                                       const json::Value& payload) {
    std::string_view kind;
    if (name == "pollUpdate") {
        kind = "poll";
    } else if (name == "predictionUpdate" || name == "predictionResult") {
        kind = "prediction";
    } else if (name == "giveawayUpdate") {
        kind = "giveaway";
    } else {
        return std::nullopt;
    }
    const std::optional<std::string> id = json_text_member(payload, "id");
    if (!id) {
        return std::nullopt;
    }
    const std::string status = text_or_empty(payload, "status");
    std::vector<std::string> lines;
    json::Array options;
    std::string headline;
    if (kind == "poll") {
        headline = poll_card(payload, status, lines, options);
    } else if (kind == "prediction") {
        headline = prediction_card(payload, status, lines, options);
    } else {
        headline = giveaway_card(payload, status, lines);
    }
    ChatEvent card = new_chat_event(ChatPlatform::orbisk, channel, ChatEventKind::card);
    card.native_id = std::string(kind) + ":" + *id;
    card.title = std::move(headline);
    card.text = join(lines, "\n");
    card.meta = json::Value(json::Object{
        {"card", std::string(kind)}, {"options", std::move(options)}, {"status", status}});
    return card;
}

}  // namespace tandra::chat
