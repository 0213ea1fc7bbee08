#include "chat/youtube/youtube_moderation.h"

#include "base/percent_encoding.h"
#include "chat/workers/json_members.h"

namespace tandra::chat {

namespace {

using Clock = std::chrono::steady_clock;

std::string about(uint64_t n, std::string_view unit) {
    return "in about " + std::to_string(n) + " " + std::string(unit) + (n == 1 ? "" : "s");
}

}  // namespace

std::string timeout_end_note(uint64_t s) {
    std::string when;
    if (s < 60) {
        when = "in under a minute";
    } else if (s < 5400) {
        when = about((s + 59) / 60, "minute");
    } else if (s < 172800) {
        when = about((s + 1800) / 3600, "hour");
    } else {
        when = about((s + 43200) / 86400, "day");
    }
    return "The timeout ends by itself " + when;
}

std::expected<std::optional<BanRecord>, YouTubeError> insert_ban(YouTubeClient& client,
                                                                 const std::string& live_chat_id,
                                                                 const std::string& channel_id,
                                                                 bool temporary, uint64_t seconds) {
    json::Object snippet{{"liveChatId", live_chat_id},
                         {"type", temporary ? "temporary" : "permanent"},
                         {"bannedUserDetails", json::Value(json::Object{{"channelId", channel_id}})}};
    if (temporary) {
        snippet.emplace("banDurationSeconds", seconds);
    }
    const Clock::time_point asked = Clock::now();
    auto answer = send_request(client, "POST", "/youtube/v3/liveChat/bans?part=snippet",
                               json::Value(json::Object{{"snippet", json::Value(std::move(snippet))}}));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const std::string* id = filled_text_at(*answer, "id");
    if (id == nullptr) {
        return std::optional<BanRecord>();
    }
    BanRecord record{*id, live_chat_id, std::nullopt};
    if (temporary) {
        record.expires = asked + std::chrono::seconds(seconds);
    }
    return std::optional<BanRecord>(std::move(record));
}

std::expected<void, std::string> ban_user(YouTubeClient& client, const std::string& live_chat_id,
                                          const std::string& channel_id, bool temporary,
                                          uint64_t seconds) {
    auto record = insert_ban(client, live_chat_id, channel_id, temporary, seconds);
    if (!record) {
        return std::unexpected(youtube_error_text(record.error()));
    }
    client.remember_ban(channel_id, std::move(*record));
    return {};
}

std::expected<void, YouTubeError> delete_ban(YouTubeClient& client, const std::string& ban_id) {
    auto answer = send_request(client, "DELETE",
                               "/youtube/v3/liveChat/bans?id=" + percent_encoded(ban_id));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    return {};
}

std::expected<void, std::string> lift_ban(YouTubeClient& client, const std::string& channel_id) {
    const std::optional<BanRecord> record = client.ban_record(channel_id);
    if (!record) {
        return std::unexpected(std::string(youtube_unknown_ban_text));
    }
    uint64_t left = 0;
    if (record->expires) {
        const Clock::time_point now = Clock::now();
        if (*record->expires <= now) {
            client.forget_ban(channel_id, record->ban_id);
            return {};
        }
        left = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(*record->expires - now).count());
    }
    auto lifted = delete_ban(client, record->ban_id);
    if (lifted) {
        client.forget_ban(channel_id, record->ban_id);
        return {};
    }
    const YouTubeError& refusal = lifted.error();
    if (!record->expires ||
        (refusal.reason != "liveChatBanNotFound" && refusal.reason != "invalidLiveChatBanId")) {
        return std::unexpected(youtube_error_text(refusal));
    }
    auto swapped = insert_ban(client, record->live_chat_id, channel_id, false, 0);
    if (!swapped) {
        return std::unexpected("YouTube wouldn't lift the timeout early (" +
                               youtube_error_text(swapped.error()) + "). " + timeout_end_note(left));
    }
    if (!*swapped) {
        return std::unexpected(std::string(
            "YouTube took a ban in place of the timeout but gave no id to lift it with; lift it in "
            "YouTube Studio"));
    }
    const std::string ban_id = (*swapped)->ban_id;
    client.remember_ban(channel_id, std::move(*swapped));
    auto second = delete_ban(client, ban_id);
    if (!second) {
        return std::unexpected(
            "To lift the timeout early Studio swapped it for a ban, and YouTube didn't lift that (" +
            youtube_error_text(second.error()) + "). Choose Unban again to lift it");
    }
    client.forget_ban(channel_id, ban_id);
    return {};
}

std::expected<void, std::string> YouTubeClient::youtube_ban(const std::string& live_chat_id,
                                                            const std::string& user_channel_id,
                                                            bool timeout, uint64_t seconds) {
    return ban_user(*this, live_chat_id, user_channel_id, timeout, seconds);
}

std::expected<void, std::string> YouTubeClient::youtube_unban(const std::string& user_channel_id) {
    return lift_ban(*this, user_channel_id);
}

}  // namespace tandra::chat
