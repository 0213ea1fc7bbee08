// The emote picker's and the emote collections' view of the chat control: the first Kick,
// Twitch and Owncast connection's emote lists, the emote services' sets held for a platform,
// the chat bus's connections; the streaming service's parts as without any chat.

#include <utility>

#include "chat/chat_bus.h"
#include "chat/control/chat_control.h"
#include "chat/control/clients/owncast_emoji_list.h"
#include "chat/control/connection_actions.h"
#include "chat/control/links/control_links.h"
#include "chat/control/links/emote_lists.h"
#include "chat/kick/kick_stream_info.h"
#include "chat/orbisk/orbisk_emote_catalog.h"
#include "chat/platform_keys.h"
#include "chat/twitch_api/twitch_emote_catalog.h"
#include "json/record_io.h"

namespace tandra::chat {
namespace {

template <typename T>
using PickerFetched = std::expected<T, std::string>;

std::optional<ChatPlatform> emote_service_platform(std::string_view key) {
    for (ChatPlatform platform :
         {ChatPlatform::twitch, ChatPlatform::kick, ChatPlatform::youtube}) {
        if (key == chat_platform_key(platform)) {
            return platform;
        }
    }
    return std::nullopt;
}

// The first connection's lists made by `act` from its client (`Client` a Twitch or Kick one).
template <typename T, typename Lend, typename Act>
PickerFetch<T> first_connection_lists(const ControlLinks& links, ChatPlatform platform,
                                      std::string_view name, Lend lend, Act act) {
    std::shared_ptr<ChatControl> control = links.control();
    if (!control) {
        return std::nullopt;
    }
    return with_first_connection(
        *control, platform,
        [&](const std::string&, PlatformConnection& connection) -> PickerFetched<T> {
            auto client = lend(connection);
            if (!client) {
                return std::unexpected(std::string(name) + " isn't connected");
            }
            return act(*client);
        });
}

// The service chat's 7TV set from the control's service API base (kept an hour by the catalogue).
std::expected<std::vector<OrbiskSevenTvEmote>, std::string> service_seventv_set(
    const ControlLinks& links) {
    std::shared_ptr<ChatControl> control = links.control();
    if (!control || links.catalog == nullptr) {
        return std::unexpected(std::string("Orbisk chat isn't connected"));
    }
    auto loaded = links.catalog->load_seventv_emotes(control->service_api_base());
    if (!loaded) {
        return std::unexpected(std::move(loaded.error()));
    }
    return links.catalog->seventv_emotes();
}

auto lend_kick_client = [](PlatformConnection& connection) { return connection.kick_client(); };
auto lend_twitch_client = [](PlatformConnection& connection) { return connection.twitch_client(); };

class ControlPickerConnections final : public PickerConnections {
  public:
    explicit ControlPickerConnections(ControlLinks links) : links_(std::move(links)) {}

    PickerFetch<json::Array> kick_sources() override {
        return first_connection_lists<json::Array>(
            links_, ChatPlatform::kick, "Kick", lend_kick_client,
            [&](KickClient& client) -> PickerFetched<json::Array> {
                auto groups = fetch_own_kick_channel_emotes(client, links_.kick_web_base,
                                                            links_.kick_web_road);
                if (!groups) {
                    return std::unexpected(std::move(groups.error()));
                }
                return kick_picker_sources(*groups, true);
            });
    }
    PickerFetch<json::Array> twitch_sources() override {
        return first_connection_lists<json::Array>(
            links_, ChatPlatform::twitch, "Twitch", lend_twitch_client,
            [](TwitchClient& client) -> PickerFetched<json::Array> {
                auto catalog = fetch_twitch_emote_catalog(client);
                if (!catalog) {
                    return std::unexpected(std::move(catalog.error()));
                }
                return twitch_picker_sources(*catalog);
            });
    }
    PickerFetch<std::vector<std::pair<std::string, std::string>>> owncast_emoji() override {
        std::shared_ptr<ChatControl> control = links_.control();
        auto emoji = control ? owncast_emoji_list(*control) : std::nullopt;
        if (!emoji) {
            return std::nullopt;
        }
        if (!*emoji) {
            return std::unexpected(std::move(emoji->error().message));
        }
        return std::move(**emoji);
    }
    json::Array emote_service_sources(std::string_view platform) override {
        std::optional<ChatPlatform> chat = emote_service_platform(platform);
        if (!chat || links_.emotes == nullptr) {
            return {};
        }
        return emote_service_picker_sources(links_.emotes->emote_sets_for_platform(*chat));
    }
    json::Array orbisk_7tv_sources() override {
        auto set = service_seventv_set(links_);
        if (!set) {
            return {json::Object{{"group", json::Value("note")},
                                 {"text", json::Value("7TV emotes are unavailable right now (" +
                                                      set.error() + ")")}}};
        }
        return {json::Object{{"group", json::Value("orbisk-7tv")},
                             {"emotes", json::Value(service_seventv_picker_emotes(*set))}}};
    }
    json::Value service_emote_collections() override {
        return service_only_picker_connections()->service_emote_collections();
    }
    std::string service_user() override {
        return service_only_picker_connections()->service_user();
    }
    json::Array chat_connections() override {
        std::shared_ptr<ChatControl> control = links_.control();
        json::Array out;
        if (!control) {
            return out;
        }
        for (const auto& [key, state] : control->bus().connections_snapshot()) {
            std::string_view platform = key;  // the bus keys by the JSON text ("\"kick\"")
            if (platform.size() >= 2 && platform.front() == '"' && platform.back() == '"') {
                platform = platform.substr(1, platform.size() - 2);
            }
            auto written = json::to_document(state);
            out.push_back(json::Object{{"platform", json::Value(std::string(platform))},
                                       {"state", written ? std::move(*written) : json::Value()}});
        }
        return out;
    }

  private:
    const ControlLinks links_;
};

class ControlEmoteSources final : public EmoteCollectionSources {
  public:
    explicit ControlEmoteSources(ControlLinks links) : links_(std::move(links)) {}

    PickerFetch<TwitchEmoteLists> twitch_emote_lists() override {
        return first_connection_lists<TwitchEmoteLists>(
            links_, ChatPlatform::twitch, "Twitch", lend_twitch_client,
            [](TwitchClient& client) -> PickerFetched<TwitchEmoteLists> {
                auto catalog = fetch_twitch_emote_catalog(client);
                if (!catalog) {
                    return std::unexpected(std::move(catalog.error()));
                }
                return twitch_collection_lists(*catalog);
            });
    }
    PickerFetch<std::vector<KickEmoteList>> kick_emote_lists() override {
        using Lists = std::vector<KickEmoteList>;
        return first_connection_lists<Lists>(
            links_, ChatPlatform::kick, "Kick", lend_kick_client,
            [&](KickClient& client) -> PickerFetched<Lists> {
                auto groups = fetch_own_kick_channel_emotes(client, links_.kick_web_base,
                                                            links_.kick_web_road);
                if (!groups) {
                    return std::unexpected(std::move(groups.error()));
                }
                return kick_collection_lists(*groups);
            });
    }
    PickerFetch<json::Array> owncast_custom_emoji() override {
        std::shared_ptr<ChatControl> control = links_.control();
        auto emoji = control ? owncast_emoji_list(*control) : std::nullopt;
        if (!emoji) {
            return std::nullopt;
        }
        if (!*emoji) {
            return std::unexpected(std::move(emoji->error().message));
        }
        return owncast_collection_entries(**emoji);
    }
    std::expected<json::Array, std::string> service_7tv_emotes() override {
        auto set = service_seventv_set(links_);
        if (!set) {
            return std::unexpected(std::move(set.error()));
        }
        return service_seventv_entries(*set);
    }
    json::Array platform_emote_entries(std::string_view platform) override {
        std::optional<ChatPlatform> chat = emote_service_platform(platform);
        if (!chat || links_.emotes == nullptr) {
            return {};
        }
        return emote_service_collections(links_.emotes->emote_sets_for_platform(*chat), platform);
    }

  private:
    const ControlLinks links_;
};

}  // namespace

std::shared_ptr<PickerConnections> control_picker_connections(ControlLinks links) {
    return std::make_shared<ControlPickerConnections>(std::move(links));
}

std::shared_ptr<EmoteCollectionSources> control_emote_sources(ControlLinks links) {
    return std::make_shared<ControlEmoteSources>(std::move(links));
}

}  // namespace tandra::chat
