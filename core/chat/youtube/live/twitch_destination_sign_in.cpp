#include "chat/youtube/live/twitch_destination_sign_in.h"

#include "base/joined.h"
#include "base/unicode.h"
#include "chat/twitch_api/twitch_channel_requests.h"
#include "chat/twitch_api/twitch_identity.h"
#include "chat/web/open_in_browser.h"
#include "secrets/credential_slots.h"
#include "switches/cancellable_wait.h"

namespace tandra::chat {
namespace {

constexpr std::string_view twitch_access_word = "twitch-access";
constexpr std::string_view twitch_refresh_word = "twitch-refresh";
constexpr std::string_view twitch_canceled = "Twitch sign-in was canceled";

}  // namespace

std::string twitch_build_client_id() {
    return std::string(trim_white_space(TANDRA_TWITCH_CLIENT_ID));
}

TwitchDestinationSignIn::TwitchDestinationSignIn(TwitchSignInSetup setup)
    : setup_(std::move(setup)),
      cancel_(setup_.cancel != nullptr ? *setup_.cancel : twitch_sign_in_cancelled()) {
    if (!setup_.wait) {
        setup_.wait = [](uint64_t seconds, const std::atomic<bool>& cancel) {
            return wait_unless_cancelled(seconds, 0, cancel);
        };
    }
}

std::expected<json::Value, std::string> TwitchDestinationSignIn::start(const std::string& destination) {
    const std::string client_id(trim_white_space(setup_.client_id));
    if (client_id.empty()) {
        return std::unexpected(std::string("Twitch sign-in isn't available in this build"));
    }
    if (trim_white_space(destination).empty()) {
        return std::unexpected(std::string("no destination to sign in for"));
    }
    cancel_.store(false);
    auto code = request_twitch_device_code(setup_.hosts.identity, setup_.hosts.road, client_id);
    if (!code) {
        return std::unexpected(code.error());
    }
    const bool browser = setup_.open_browser && setup_.open_browser(code->verification_uri).has_value();
    json::Value answer(json::Object{{"browser", browser},
                                    {"expires_in", code->expires_in},
                                    {"user_code", code->user_code},
                                    {"verification_uri", code->verification_uri}});
    std::lock_guard guard(pending_lock_);
    pending_ = Pending{destination, std::move(*code)};
    return answer;
}

std::expected<json::Value, std::string> TwitchDestinationSignIn::finish(const std::string& destination) {
    std::optional<Pending> pending;
    {
        std::lock_guard guard(pending_lock_);
        pending = std::exchange(pending_, std::nullopt);
    }
    if (!pending || pending->destination != destination) {
        return std::unexpected(std::string("Start signing in with Twitch first"));
    }
    const std::string client_id(trim_white_space(setup_.client_id));
    auto tokens = poll_twitch_device_token(
        setup_.hosts.identity, setup_.hosts.road, client_id, pending->code,
        [this](uint64_t seconds) { return setup_.wait(seconds, cancel_); });
    if (!tokens) {
        return std::unexpected(tokens.error());
    }
    if (cancel_.load()) {
        return std::unexpected(std::string(twitch_canceled));
    }
    TokenCheck check = check_twitch_token(setup_.hosts.identity, setup_.hosts.road, tokens->access_token);
    const auto* identity = std::get_if<TwitchIdentity>(&check);
    if (identity == nullptr) {
        const auto* text = std::get_if<std::string>(&check);
        return std::unexpected(text != nullptr && !text->empty()
                                   ? *text
                                   : std::string("Twitch didn't accept the new sign-in"));
    }
    CredentialSlots& slots = *setup_.slots;
    if (auto failed = slots.write(destination, twitch_access_word, tokens->access_token)) {
        return std::unexpected(*failed);
    }
    if (auto failed = slots.write(destination, twitch_refresh_word, tokens->refresh_token)) {
        return std::unexpected(*failed);
    }
    json::Object answer{{"ok", true},
                        {"login", identity->login},
                        {"scope", joined(tokens->scopes.empty() ? identity->scopes : tokens->scopes, " ")},
                        {"stream_key", false}};
    auto key = fetch_twitch_stream_key_after_sign_in(setup_.hosts, client_id, *tokens);
    if (!key) {
        answer["stream_key_error"] = key.error();
    } else if (!slots.write_stream_key(destination, *key)) {
        answer["stream_key"] = true;
    }
    return json::Value(std::move(answer));
}

void TwitchDestinationSignIn::cancel() {
    cancel_.store(true);
    std::lock_guard guard(pending_lock_);
    pending_.reset();
}

std::optional<std::expected<std::string, std::string>> TwitchDestinationSignIn::refresh_stream_key(
    const std::string& destination) {
    std::optional<std::expected<std::string, std::string>> key;
    if (setup_.open_chat_stream_key) {
        key = setup_.open_chat_stream_key(destination);
    }
    CredentialSlots& slots = *setup_.slots;
    if (!key) {
        const auto access = slots.read(destination, twitch_access_word);
        const auto refresh = slots.read(destination, twitch_refresh_word);
        if (!access || !refresh) {
            return std::nullopt;
        }
        TwitchTokens tokens;
        tokens.access_token = *access;
        tokens.refresh_token = *refresh;
        key = fetch_twitch_stream_key(setup_.hosts, std::string(trim_white_space(setup_.client_id)),
                                      std::move(tokens), [&slots, destination](const TwitchTokens& renewed) {
                                          (void)slots.write(destination, twitch_access_word,
                                                            renewed.access_token);
                                          (void)slots.write(destination, twitch_refresh_word,
                                                            renewed.refresh_token);
                                      });
    }
    if (!*key) {
        return key;
    }
    if (auto failed = slots.write_stream_key(destination, **key)) {
        return std::expected<std::string, std::string>(std::unexpect, *failed);
    }
    return key;
}

TwitchDestinationSignIn& process_twitch_sign_in() {
    static TwitchDestinationSignIn sign_in([] {
        TwitchSignInSetup setup;
        setup.slots = &credential_slots();
        setup.client_id = twitch_build_client_id();
        setup.open_browser = open_in_browser_text;
        return setup;
    }());
    return sign_in;
}

}  // namespace tandra::chat
