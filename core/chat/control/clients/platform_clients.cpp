#include "chat/control/clients/platform_clients.h"

#include <string>
#include <utility>

#include "chat/chat_services.h"
#include "chat/control/clients/kick_connection.h"
#include "chat/control/clients/owncast_connection.h"
#include "chat/control/clients/rumble_connection.h"
#include "chat/control/clients/twitch_connection.h"
#include "chat/control/clients/youtube_connection.h"
#include "chat/youtube/google_tokens.h"
#include "chat/control/clients/service_connection.h"
#include "chat/web/open_in_browser.h"
#include "chat/kick/kick_channel_lookup.h"
#include "chat/kick/kick_sign_in.h"
#include "chat/platform_keys.h"

namespace tandra::chat {
namespace {

// The Twitch application's client id, a setting of the build (empty: no Twitch chat).
constexpr std::string_view twitch_client_id = TANDRA_TWITCH_CLIENT_ID;

class BuiltClients final : public ChatClients {
  public:
    OpenedConnection open(ChatPlatform platform, ConnectionRequest request,
                          std::shared_ptr<ChatBus> bus) override {
        if (platform == ChatPlatform::owncast) {
            return start_owncast_connection(std::move(request), std::move(bus));
        }
        if (platform == ChatPlatform::twitch && !twitch_client_id.empty()) {
            return start_twitch_connection(std::move(request), std::string(twitch_client_id),
                                           std::move(bus));
        }
        if (platform == ChatPlatform::youtube && !youtube_build_app().client_id.empty()) {
            return start_youtube_connection(std::move(request), std::move(bus));
        }
        if (platform == ChatPlatform::kick) {
            return start_kick_connection(std::move(request), std::move(bus));
        }
        if (platform == ChatPlatform::rumble) {
            return start_rumble_connection(std::move(request), std::move(bus));
        }
        return std::unexpected(std::string(chat_platform_display_name(platform)) +
                               " chat isn't available in this build yet");
    }
    std::expected<std::unique_ptr<ServiceChat>, std::string> open_service(
        std::string base, ServiceSessionSource session, std::shared_ptr<ChatBus> bus) override {
        if (!service_connector_.run_connection) {
            return std::unexpected(std::string("Orbisk chat isn't available in this build yet"));
        }
        return start_service_connection(std::move(base), std::move(session), std::move(bus),
                                        service_connector_);
    }

    std::expected<KickSignInTokens, std::string> kick_sign_in(
        std::string_view client_id, const KickSignInConfig& config,
        const std::atomic<bool>& cancel) override {
        KickSignInSettings settings;
        settings.client_id = std::string(client_id);
        settings.connect_base = config.relay_base;
        auto tokens = sign_in_to_kick(settings, open_in_browser_text, cancel);
        if (!tokens) {
            return std::unexpected(std::move(tokens.error()));
        }
        return KickSignInTokens{std::move(tokens->access_token), std::move(tokens->refresh_token),
                                std::move(tokens->scope)};
    }
    std::expected<KickIngest, std::string> kick_stream_key(const KickSignInConfig& config,
                                                           std::string_view access) override {
        auto key = read_kick_stream_key(config.api_base, ApiRoad{}, std::string(access));
        if (!key) {
            return std::unexpected(std::move(key.error()));
        }
        return KickIngest{std::move(key->url), std::move(key->key)};
    }

    explicit BuiltClients(OrbiskConnector service_connector)
        : service_connector_(std::move(service_connector)) {}

  private:
    OrbiskConnector service_connector_;
};

}  // namespace

std::shared_ptr<ChatClients> platform_clients(OrbiskConnector service_connector) {
    return std::make_shared<BuiltClients>(std::move(service_connector));
}

ReplayHooks process_replay_hooks() {
    ReplayHooks hooks;
    hooks.follow_emotes = [](ChatPlatform platform, const std::string& channel,
                             const std::string& id) {
        process_chat_services().emote_loads.follow_channel_emotes(platform, channel, id);
    };
    hooks.parts_from_text = [](ChatPlatform platform, std::string_view channel,
                               std::string_view text) {
        return process_chat_services().emotes.parts_from_text(platform, channel, text);
    };
    return hooks;
}

ChatToolsHooks process_chat_tools_hooks() {
    ServiceEmoteStore& emotes = process_chat_services().emotes;
    return {copy_emote_names(emotes), [&emotes](ChatPlatform platform, EmoteService service,
                                                bool enabled) {
                emotes.set_service_enabled(platform, service, enabled);
            }};
}

}  // namespace tandra::chat
