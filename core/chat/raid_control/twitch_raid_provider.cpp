#include <algorithm>
#include <utility>

#include "base/ascii.h"
#include "chat/raid/raid_names.h"
#include "chat/raid_control/raid_backends.h"
#include "chat/raid_control/raid_texts.h"
#include "chat/twitch_api/twitch_channel_requests.h"
#include "chat/twitch_api/twitch_raid_targets.h"

namespace tandra::chat {
namespace {

constexpr std::string_view sign_in_first = "Sign in with Twitch first (Destinations)";
constexpr std::string_view raid_scope = "channel:manage:raids";
constexpr int64_t twitch_countdown_ms = 90000;

RaidError twitch_sign_in_error() {
    return raid_error(RaidErrorKind::sign_in, std::string(sign_in_first));
}

// Twitch's own countdown runs on Twitch; its interface has no early send and no raid history.
class TwitchRaidProvider final : public RaidProvider {
  public:
    TwitchRaidProvider(RaidConnectionsSource connections, RaidClock clock)
        : connections_(std::move(connections)), clock_(std::move(clock)) {}

    ChatPlatform platform() const override { return ChatPlatform::twitch; }

    RaidResult<RaidOptions> options() override {
        RaidOptions options;
        options.note =
            "Twitch sends the raid when its own countdown ends (about 90 seconds), or when you "
            "press Raid Now on twitch.tv.";
        options.countdown_seconds = 90;
        options.countdown_min = 90;
        options.countdown_max = 90;
        return options;
    }

    RaidResult<std::vector<RaidTarget>> search(const std::string& query) override {
        return with_client<std::vector<RaidTarget>>(
            [&](TwitchClient& client) { return list_twitch_raid_targets(client, query); });
    }

    RaidResult<PlatformRaid> start(const RaidRequest& request, const std::optional<std::string>&,
                                   bool, uint32_t) override {
        bool may_raid = TRY(with_client<bool>([](TwitchClient& client) {
            const std::vector<std::string> scopes = client.tokens().scopes;
            return std::expected<bool, std::string>(
                std::ranges::find(scopes, raid_scope) != scopes.end());
        }));
        if (!may_raid) {
            return std::unexpected(raid_error(
                RaidErrorKind::sign_in,
                "This Twitch sign-in can't start raids. Sign in with Twitch again (Destinations) "
                "to allow it."));
        }
        RaidTarget target = request.target;
        if (target.id.empty()) {
            std::vector<RaidTarget> live = TRY(search(target.login));
            auto same = std::ranges::find_if(live, [&](const RaidTarget& found) {
                return equal_ignoring_ascii_case(found.login, target.login);
            });
            if (same == live.end()) {
                return std::unexpected(raid_error(RaidErrorKind::refused,
                                                  target.login + " isn't live on Twitch right now"));
            }
            target = *same;
        }
        TRY(with_client<bool>([&](TwitchClient& client) -> std::expected<bool, std::string> {
            TRY(start_twitch_raid(client, target.id));
            return true;
        }));
        PlatformRaid raid;
        raid.platform = ChatPlatform::twitch;
        raid.target = std::move(target);
        raid.ends_at_ms = clock_() + twitch_countdown_ms;
        return raid;
    }

    RaidResult<PlatformRaid> send_now(const PlatformRaid&) override {
        return std::unexpected(raid_error(
            RaidErrorKind::unsupported,
            "Twitch has no way to send a raid early from an app: press Raid Now on twitch.tv."));
    }

    RaidResult<void> cancel() override {
        TRY(with_client<bool>([](TwitchClient& client) -> std::expected<bool, std::string> {
            TRY(cancel_twitch_raid(client));
            return true;
        }));
        return {};
    }

    RaidResult<PlatformRaid> poll(const PlatformRaid& raid) override { return raid; }

    std::expected<std::optional<RaidTarget>, std::string> lookup(const std::string& id,
                                                                 const std::string& login) override {
        auto found = with_client<std::optional<RaidTarget>>(
            [&](TwitchClient& client) { return find_live_twitch_channel(client, id, login); });
        if (!found) {
            return std::unexpected(found.error().message);
        }
        return *found;
    }

    RaidResult<std::vector<RaidTarget>> find_same(ChatPlatform, const RaidTarget&) override {
        return std::vector<RaidTarget>{};
    }

    RaidResult<std::vector<RaidTarget>> live_candidates(const RaidTarget& target) override {
        RaidNameForms names{raid_login_candidates(target.login, target.display_name),
                            raid_search_name(target.display_name)};
        return with_client<std::vector<RaidTarget>>(
            [&](TwitchClient& client) { return find_twitch_raid_targets_by_name(client, names); });
    }

    std::expected<std::optional<RecentRaid>, std::string> recent() override {
        return std::nullopt;
    }

  private:
    // One call with the first open connection's client, under the Twitch lock.
    template <typename T, typename Call>
    RaidResult<T> with_client(const Call& call) {
        std::optional<std::expected<T, std::string>> answer;
        const bool open = connections_()->with_twitch_client(
            [&](TwitchClient& client) { answer.emplace(call(client)); });
        if (!open || !answer) {
            return std::unexpected(twitch_sign_in_error());
        }
        if (!*answer) {
            return std::unexpected(raid_error(RaidErrorKind::refused, answer->error()));
        }
        return std::move(**answer);
    }

    const RaidConnectionsSource connections_;
    const RaidClock clock_;
};

}  // namespace

std::shared_ptr<RaidProvider> make_twitch_raid_provider(RaidConnectionsSource connections,
                                                        RaidClock clock) {
    return std::make_shared<TwitchRaidProvider>(std::move(connections), std::move(clock));
}

std::shared_ptr<RaidProvider> twitch_raid_provider() {
    return make_twitch_raid_provider(raid_connections, now_unix_ms);
}

bool twitch_signed_in() {
    return raid_connections()->with_twitch_client([](TwitchClient&) {});
}

}  // namespace tandra::chat
