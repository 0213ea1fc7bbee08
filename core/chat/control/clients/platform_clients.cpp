#include "chat/control/clients/platform_clients.h"

#include <string>
#include <utility>

#include "chat/chat_services.h"
#include "chat/control/clients/kick_connection.h"
#include "chat/control/clients/owncast_connection.h"
#include "chat/control/clients/rumble_connection.h"
#include "chat/control/clients/test_hook_roads.h"
#include "chat/control/clients/twitch_connection.h"
#include "chat/control/clients/youtube_connection.h"
#include "chat/youtube/google_tokens.h"
#include "chat/control/clients/service_connection.h"
#include "chat/web/open_in_browser.h"
#include "chat/kick/kick_channel_lookup.h"
#include "chat/kick/kick_sign_in.h"
#include "chat/control/chat_control.h"
#include "chat/control/links/emote_lists.h"
#include "chat/kick/kick_stream_info.h"
#include "chat/orbisk/orbisk_channel_look.h"
#include "chat/orbisk/orbisk_chat_messages.h"
#include "chat/orbisk/orbisk_emote_catalog.h"
#include "chat/orbisk/orbisk_live_cards.h"
#include "chat/orbisk/orbisk_stream_events.h"
#include "chat/orbisk/orbisk_text_parts.h"
#include "chat/picker/picker_previews.h"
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
        if (platform == ChatPlatform::twitch) {
            std::string client_id(twitch_client_id);
            if (client_id.empty()) {
                client_id = test_twitch_client_id().value_or("");
            }
            if (!client_id.empty()) {
                return start_twitch_connection(std::move(request), std::move(client_id),
                                               std::move(bus));
            }
        }
        if (platform == ChatPlatform::youtube &&
            (!youtube_build_app().client_id.empty() || test_youtube_client_id())) {
            return start_youtube_connection(std::move(request), std::move(bus));
        }
        if (platform == ChatPlatform::kick) {
            return start_kick_connection(std::move(request), std::move(bus));
        }
        if (platform == ChatPlatform::rumble) {
            ApiRoad road;
            aim_rumble_at_test_stand_in(request.address, road);
            return start_rumble_connection(std::move(request), std::move(bus), std::move(road));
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

namespace {

// Where an emote preview's lists come from: Kick's web site, the process's emote-service loads,
// and the service at the control's API base (the built-in one without a control).
PreviewFetchers process_preview_fetchers(std::shared_ptr<const ChatControl> control) {
    auto base = [control] {
        return control ? control->service_api_base() : std::string(default_service_api_base);
    };
    PreviewFetchers fetchers;
    fetchers.kick = [](const std::string& channel,
                       bool own) -> std::expected<json::Array, std::string> {
        auto groups = fetch_kick_channel_emotes("https://kick.com", ApiRoad{}, channel);
        if (!groups) {
            return std::unexpected(std::move(groups.error()));
        }
        return kick_picker_sources(*groups, own);
    };
    fetchers.refresh_global_sets = [] {
        process_chat_services().emote_loads.refresh_global_emote_sets(false);
    };
    fetchers.service_index = [base] { return orbisk_emote_catalog().fetch_index_document(base()); };
    fetchers.owner = [base](const std::string& owner) -> std::optional<OwnerLook> {
        std::optional<ChannelLook> look = fetch_orbisk_channel_look(base(), owner);
        if (!look) {
            return std::nullopt;
        }
        return OwnerLook{std::move(look->avatar_url), std::move(look->accent_color)};
    };
    return fetchers;
}

}  // namespace

ReplayHooks process_replay_hooks(std::shared_ptr<const ChatControl> control) {
    ReplayHooks hooks;
    hooks.emote_preview = [fetchers = process_preview_fetchers(std::move(control))](
                              const json::Value& request) -> std::optional<std::string> {
        auto made = emote_preview(request, fetchers);
        return made ? std::nullopt : std::optional<std::string>(std::move(made.error()));
    };
    // The service's live-stream messages: its stream events, else its running cards.
    hooks.live_event = [](std::string_view channel, std::string_view name,
                          const json::Value& data) {
        if (std::optional<ChatEvent> event = map_stream_event(channel, name, data)) {
            return event;
        }
        return map_live_card(channel, name, data);
    };
    hooks.chat_event = [](std::string_view channel, std::string_view name,
                          const json::Value& data) {
        return orbisk_message_to_chat_event(channel, name, data);
    };
    // The service's emote index from its built-in address; a replayed service text's unknown
    // codes are asked of the service once the index knows where it is.
    hooks.load_service_emotes = [] {
        (void)orbisk_emote_catalog().load_index(default_service_api_base);
    };
    hooks.prepare_service_emotes = [](std::string_view text) {
        resolve_unknown_orbisk_emotes(text);
    };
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
