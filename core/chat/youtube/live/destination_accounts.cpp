// Signing a YouTube destination in and out, and giving it a stream of its own.
#include <cstdio>

#include "base/unicode.h"
#include "chat/youtube/youtube_stream_info.h"
#include "chat/youtube/youtube_stream_keys.h"
#include "chat/youtube/youtube_token_slots.h"
#include "chat/youtube/live/youtube_live.h"
#include "secrets/credential_slots.h"

namespace tandra::chat {
namespace {

constexpr std::string_view google_permissions_page = "https://myaccount.google.com/permissions";

std::string stream_line(const YouTubeStream& stream) {
    return std::string(stream.created ? "made" : "using") + " the stream \"" + stream.title + "\"";
}

}  // namespace

void YouTubeLive::cancel_sign_in() { sign_in_cancel_.store(true); }

std::expected<json::Value, std::string> YouTubeLive::sign_in(const std::string& destination) {
    if (trim_white_space(destination).empty()) {
        return std::unexpected(std::string("no destination to sign in for"));
    }
    sign_in_cancel_.store(false);
    auto grant = start_youtube_sign_in(setup_.app, setup_.endpoints, setup_.open_browser,
                                       sign_in_cancel_, setup_.sign_in_limit);
    if (!grant) {
        return std::unexpected(grant.error());
    }
    if (sign_in_cancel_.load()) {
        return std::unexpected(std::string("YouTube sign-in was canceled"));
    }
    CredentialSlots& slots = *setup_.slots;
    if (auto failed = slots.write(destination, youtube_access_word, grant->access_token)) {
        return std::unexpected(*failed);
    }
    if (auto failed = slots.write(destination, youtube_refresh_word, grant->refresh_token)) {
        return std::unexpected(*failed);
    }
    const std::optional<std::string> channel =
        channel_title_for_token(setup_.endpoints, grant->access_token);
    (void)slots.write(destination, youtube_channel_word, channel.value_or(""));

    json::Object reply{{"ok", true},
                       {"scope", grant->scope},
                       {"login", channel ? json::Value(*channel) : json::Value()}};
    // Used for the stream only: no chat opens here.
    const auto client = new_shared_youtube_client(setup_.endpoints, setup_.app,
                                                  {grant->access_token, grant->refresh_token},
                                                  youtube_token_saver(slots, destination));
    auto stream = ensure_stream(*client, other_open_stream_ids(destination), {});
    std::optional<std::string> failure;
    if (!stream) {
        failure = stream.error();
    } else if (auto failed = slots.write_stream_key(destination, stream->ingestion.stream_name)) {
        failure = *failed;
    } else if (auto failed = slots.write(destination, youtube_stream_word, stream->id)) {
        failure = *failed;
    }
    if (failure) {
        reply["stream_key"] = false;
        reply["stream_key_error"] = *failure;
    } else {
        log("tandra: YouTube: " + stream_line(*stream) + " (" + std::to_string(stream->units) +
            " quota units)");
        reply["server"] = stream->ingestion.address;
        reply["stream_key"] = true;
    }
    return json::Value(std::move(reply));
}

std::expected<bool, std::string> YouTubeLive::give_own_stream(
    const std::string& destination, const std::vector<std::string>& others) {
    std::vector<StreamIdentity> identities;
    for (const std::string& other : others) {
        if (other != destination) {
            identities.push_back(stream_identity(other));
        }
    }
    if (!youtube_identity_shared(stream_identity(destination), identities)) {
        return false;
    }
    const auto client = client_for(destination);
    if (!client) {
        return std::unexpected(std::string(
            "YouTube: another YouTube destination going live sends with this destination's stream "
            "key, and YouTube takes one connection per key. Sign in with YouTube on this destination "
            "(Studio then gives it a stream of its own), or paste a second stream key from YouTube "
            "Studio."));
    }
    std::vector<std::string> taken_ids;
    std::vector<std::string> taken_keys;
    for (const StreamIdentity& identity : identities) {
        if (identity.stream_id) {
            taken_ids.push_back(*identity.stream_id);
        }
        if (identity.key) {
            taken_keys.push_back(*identity.key);
        }
    }
    for (std::string& id : other_open_stream_ids(destination)) {
        taken_ids.push_back(std::move(id));
    }
    auto stream = ensure_stream(*client, taken_ids, taken_keys);
    if (!stream) {
        return std::unexpected("YouTube: couldn't give this destination a stream of its own (" +
                               stream.error() + ")");
    }
    if (auto failed = setup_.slots->write_stream_key(destination, stream->ingestion.stream_name)) {
        return std::unexpected(*failed);
    }
    if (auto failed = setup_.slots->write(destination, youtube_stream_word, stream->id)) {
        return std::unexpected(*failed);
    }
    log("tandra: YouTube: another destination going live sends to this one's stream: " +
        stream_line(*stream) + " for it (" + std::to_string(stream->units) + " quota units)");
    return true;
}

void YouTubeLive::sign_out(const std::string& destination) {
    setup_.chats->close_chat(destination);
    CredentialSlots& slots = *setup_.slots;
    std::optional<std::string> token = slots.read(destination, youtube_refresh_word);
    if (!token) {
        token = slots.read(destination, youtube_access_word);
    }
    const std::optional<std::string> channel = slots.read(destination, youtube_channel_word);
    for (std::string_view word : {youtube_access_word, youtube_refresh_word, youtube_channel_word,
                                  youtube_stream_word, youtube_own_key_word}) {
        (void)slots.write(destination, word, "");
    }
    (void)slots.write_stream_key(destination, "");
    if (!token) {
        return;
    }
    for (const std::string& other : setup_.chats->open_destinations()) {
        if (other == destination) {
            continue;
        }
        const std::optional<std::string> their = slots.read(other, youtube_channel_word);
        if (!channel || !their || *their == *channel) {
            return;  // the grant may still serve the same account
        }
    }
    work_.start("tandra-youtube-revoke", [self = shared_from_this(), token = *token] {
        if (auto revoked = revoke_token(self->setup_.endpoints, token); !revoked) {
            self->log("tandra: YouTube: couldn't end the grant at Google (" + revoked.error() +
                      "); it can be removed at " + std::string(google_permissions_page));
        }
    });
}

}  // namespace tandra::chat
