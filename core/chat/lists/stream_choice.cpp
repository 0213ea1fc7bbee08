#include "chat/lists/stream_choice.h"

#include <algorithm>

#include "chat/text/chat_time.h"
#include "chat/text/text_filters.h"

namespace tandra::chat {

namespace {

bool is_live(const json::Value& stream) {
    const json::Value* live = stream.find("is_live");
    return live && live->if_bool() && *live->if_bool();
}

int64_t stream_time(const json::Value& stream) {
    const json::Value* created = stream.find("created_on");
    if (!created || !created->if_string()) {
        return 0;
    }
    return rumble_time(*created->if_string()).value_or(0);
}

bool skipped(const std::vector<std::string>& skip, const std::string& id) {
    return std::ranges::find(skip, id) != skip.end();
}

}  // namespace

std::optional<int64_t> rumble_time(std::string_view text) {
    if (text.size() <= 19) {
        return parse_date_time_ms(text);
    }
    const std::string_view zone = text.substr(19);
    if (zone.front() != '+' && zone.front() != '-') {
        return parse_date_time_ms(text);
    }
    const std::string digits = keep_ascii_digits(zone);
    const std::optional<int64_t> local = parse_date_time_ms(text.substr(0, 19));
    if (digits.size() != 4 || !local) {
        return std::nullopt;
    }
    const int64_t minutes = ((digits[0] - '0') * 10 + (digits[1] - '0')) * 60 +
                            (digits[2] - '0') * 10 + (digits[3] - '0');
    return *local - (zone.front() == '-' ? -minutes : minutes) * 60000;
}

const json::Value* current_rumble_stream(const json::Array& livestreams) {
    if (livestreams.empty()) {
        return nullptr;
    }
    const bool any_live = std::ranges::any_of(livestreams, is_live);
    const json::Value* choice = nullptr;
    int64_t chosen = 0;
    for (const json::Value& stream : livestreams) {
        if (any_live && !is_live(stream)) {
            continue;
        }
        const int64_t at = stream_time(stream);
        if (!choice || at >= chosen) {
            choice = &stream;
            chosen = at;
        }
    }
    return choice;
}

std::vector<YouTubeBroadcast> youtube_broadcasts_not_skipped(
    const std::vector<BroadcastCandidate>& candidates, const std::vector<std::string>& skip) {
    std::vector<YouTubeBroadcast> out;
    for (const BroadcastCandidate& candidate : candidates) {
        if (!skipped(skip, candidate.broadcast.id)) {
            out.push_back(candidate.broadcast);
        }
    }
    return out;
}

std::vector<BroadcastCandidate> youtube_broadcast_on_stream(
    const std::vector<BroadcastCandidate>& candidates, const std::vector<std::string>& skip,
    std::string_view target_stream_id) {
    std::vector<BroadcastCandidate> out;
    for (const BroadcastCandidate& candidate : candidates) {
        if (candidate.bound_stream_id == target_stream_id &&
            !skipped(skip, candidate.broadcast.id)) {
            out.push_back(candidate);
        }
    }
    return out;
}

}  // namespace tandra::chat
