#include "chat/control/platform_chats.h"

#include <gtest/gtest.h>

#include "chat/control/connection_actions.h"
#include "chat/control/credential_words.h"
#include "control_fixture.h"

namespace tandra::chat {
namespace {

using testing::ControlTest;

struct SignInCase {
    ChatPlatform platform;
    std::string_view access;
    std::string_view refresh;
    std::string_view refusal;
};

Result<void> connect(ChatControl& control, ChatPlatform platform, std::string_view destination) {
    switch (platform) {
        case ChatPlatform::kick:
            return kick_connect(control, destination, "{}");
        case ChatPlatform::twitch:
            return twitch_connect(control, destination, "{}");
        default:
            return youtube_connect(control, destination, "{}");
    }
}

class SignedInChats : public ControlTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignedInChats, NeedBothTokensAndLeaveARunningChatAloneWithout) {
    const SignInCase& platform = GetParam();
    keep("dest-1", platform.access, "access-1");
    keep("dest-1", platform.refresh, "refresh-1");
    ASSERT_TRUE(connect(*control, platform.platform, "dest-1"));
    const auto running = clients->last(platform.platform);
    EXPECT_EQ(running->request.access_token, "access-1");
    EXPECT_EQ(running->request.refresh_token, "refresh-1");

    // The refresh token gone, a new open is refused and the running chat stays.
    keep("dest-1", platform.refresh, "");
    const Result<void> refused = connect(*control, platform.platform, "dest-1");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, platform.refusal);
    EXPECT_FALSE(running->is_stopped());
    EXPECT_TRUE(platform_connected(*control, platform.platform));

    // A client's refreshed tokens land in the destination's slots.
    running->request.save_tokens("access-2", "refresh-2");
    EXPECT_EQ(slots.read("dest-1", platform.access), "access-2");
    EXPECT_EQ(slots.read("dest-1", platform.refresh), "refresh-2");
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, SignedInChats,
    ::testing::Values(
        SignInCase{ChatPlatform::kick, kick_access_word, kick_refresh_word, "Sign in with Kick first"},
        SignInCase{ChatPlatform::twitch, twitch_access_word, twitch_refresh_word,
                   "Sign in with Twitch first"},
        SignInCase{ChatPlatform::youtube, youtube_access_word, youtube_refresh_word,
                   "Sign in with YouTube first"}));

TEST_F(ControlTest, ADestinationIdThatIsNotSlotSafeReadsNoTokensOfAnother) {
    keep("dest-1", kick_access_word, "a");
    keep("dest-1", kick_refresh_word, "r");
    const Result<void> refused = kick_connect(*control, "dest.1!", "{}");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Sign in with Kick first");
}

TEST_F(ControlTest, AReopenReplacesTheConnectionAndStopsTheOldOneBeforeItReturns) {
    for (ChatPlatform platform : {ChatPlatform::kick, ChatPlatform::owncast}) {
        keep("d", kick_access_word, "a");
        keep("d", kick_refresh_word, "r");
        auto open = [&] {
            return platform == ChatPlatform::kick
                       ? kick_connect(*control, "d", "{}")
                       : owncast_connect(*control, "d", "https://owncast.example", "{}");
        };
        ASSERT_TRUE(open());
        const auto first = clients->last(platform);
        bus->set_viewer_count(platform, 40);
        ASSERT_TRUE(open());
        EXPECT_TRUE(first->is_stopped());
        EXPECT_FALSE(clients->last(platform)->is_stopped());
        EXPECT_EQ(control->connections(platform),
                  (std::vector<ChatControl::Entry>{{"d", clients->last(platform)}}));

        close_platform_chat(*control, platform, "d");
        EXPECT_TRUE(clients->last(platform)->is_stopped());
        EXPECT_FALSE(platform_connected(*control, platform));
    }
    // Kick's count went with its connection; Owncast keeps none of its own here.
    EXPECT_EQ(bus->viewer_counts_snapshot(), (std::vector<std::pair<std::string, uint64_t>>{
                                                 {"owncast", 40}}));
}

TEST_F(ControlTest, AClientThatCannotStartIsTheAnswerAndNothingIsFiled) {
    keep("d", twitch_access_word, "a");
    keep("d", twitch_refresh_word, "r");
    clients->refusal = "Twitch said no";
    const Result<void> refused = twitch_connect(*control, "d", "{}");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Twitch said no");
    EXPECT_FALSE(platform_connected(*control, ChatPlatform::twitch));
}

TEST_F(ControlTest, YouTubeTellsTheBusItsKeptChannelBeforeTheClientStarts) {
    keep("yt", youtube_access_word, "a");
    keep("yt", youtube_refresh_word, "r");
    keep("yt", youtube_channel_word, "  My Channel ");
    ASSERT_TRUE(youtube_connect(*control, "yt", "{\"name\":\"YT\"}"));
    EXPECT_EQ(clients->last(ChatPlatform::youtube)->request.channel, "My Channel");
    EXPECT_EQ(bus->channels_snapshot(),
              (std::vector<std::pair<std::string, std::string>>{{"\"youtube\"", "My Channel"}}));
}

struct AddressCase {
    std::string_view given;
    std::string_view used;  // the refusal when not a web address
};

TEST_F(ControlTest, OwncastAddressesAreTrimmedAndPlainHttpStaysOnTheOwnNetwork) {
    const std::string_view scheme =
        "Owncast's web address starts with https:// (or http:// on your own network)";
    const std::string_view https =
        "Owncast's web address starts with https:// for a server outside your own network; "
        "http:// is only for a loopback or private address such as http://192.168.1.20:8080";
    const AddressCase cases[] = {
        {"  https://chat.example.org///  ", "https://chat.example.org"},
        {"http://192.168.1.5:8080/", "http://192.168.1.5:8080"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"http://chat.example.org", https},
        {"http://203.0.113.7:8080", https},
        {"http://user@203.0.113.7", https},
        {"http://192.168.1.5@chat.example.org", https},
        {"ftp://chat.example.org", scheme},
        {"chat.example.org", scheme},
        {"", scheme},
    };
    keep("oc", owncast_token_word, "poster");
    for (const AddressCase& address : cases) {
        SCOPED_TRACE(address.given);
        const Result<void> opened = owncast_connect(*control, "oc", address.given, "{}");
        if (!address.used.starts_with("http")) {
            ASSERT_FALSE(opened);
            EXPECT_EQ(opened.error().message, address.used);
            continue;
        }
        ASSERT_TRUE(opened);
        const auto connection = clients->last(ChatPlatform::owncast);
        EXPECT_EQ(connection->request.address, address.used);
        EXPECT_EQ(connection->request.access_token, "poster");
        EXPECT_EQ(connection->request.reader_token, std::nullopt);
    }
    clients->last(ChatPlatform::owncast)->request.save_reader("reader-7");
    EXPECT_EQ(slots.read("oc", owncast_reader_word), "reader-7");
}

TEST_F(ControlTest, RumbleNeedsItsLiveStreamAddressWithAKey) {
    const std::string refused = "That isn't a Rumble Live Stream API URL (it starts with " +
                                std::string(rumble_api_prefix) + ")";
    const struct {
        std::optional<std::string_view> kept;
        std::optional<std::string> refusal;
    } cases[] = {
        {std::nullopt, "No Live Stream API URL kept for this Rumble destination"},
        {"https://rumble.com/-livestream-api/get-data?id=1", refused},
        {"https://rumble.example/-livestream-api/get-data?key=k", refused},
        {"https://rumble.com/-livestream-api/get-data?key=secret", std::nullopt},
    };
    for (const auto& rumble : cases) {
        SCOPED_TRACE(rumble.kept.value_or("(none)"));
        keep("r", rumble_api_word, rumble.kept.value_or(""));
        const Result<void> opened = rumble_connect(*control, "r", "{}");
        if (rumble.refusal) {
            ASSERT_FALSE(opened);
            EXPECT_EQ(opened.error().message, *rumble.refusal);
        } else {
            ASSERT_TRUE(opened);
            EXPECT_EQ(clients->last(ChatPlatform::rumble)->request.address, *rumble.kept);
        }
    }
}

TEST_F(ControlTest, ViewerTotalsAddTheCountsThereAreAndAreNoneWithoutAny) {
    EXPECT_EQ(viewer_total(*control, ChatPlatform::kick), std::nullopt);
    for (std::string_view destination : {"a", "b", "c"}) {
        keep(destination, kick_access_word, "t");
        keep(destination, kick_refresh_word, "r");
    }
    clients->next_viewers = std::nullopt;
    ASSERT_TRUE(kick_connect(*control, "a", "{}"));
    EXPECT_EQ(viewer_total(*control, ChatPlatform::kick), std::nullopt);
    clients->next_viewers = 12;
    ASSERT_TRUE(kick_connect(*control, "b", "{}"));
    EXPECT_EQ(viewer_total(*control, ChatPlatform::kick), 12U);
    clients->next_viewers = 0;
    ASSERT_TRUE(kick_connect(*control, "c", "{}"));
    EXPECT_EQ(viewer_total(*control, ChatPlatform::kick), 12U);
}

TEST_F(ControlTest, OwncastCanPostOnlyWithAConnectionHoldingAToken) {
    ASSERT_TRUE(owncast_connect(*control, "plain", "https://a.example", "{}"));
    EXPECT_FALSE(owncast_can_post(*control));
    keep("poster", owncast_token_word, "t");
    ASSERT_TRUE(owncast_connect(*control, "poster", "https://b.example", "{}"));
    EXPECT_TRUE(owncast_can_post(*control));
}

TEST_F(ControlTest, ClosingStopsEveryConnectionAndRefusesNewOnes) {
    keep("d", twitch_access_word, "a");
    keep("d", twitch_refresh_word, "r");
    ASSERT_TRUE(twitch_connect(*control, "d", "{}"));
    ASSERT_TRUE(owncast_connect(*control, "d", "https://o.example", "{}"));
    ASSERT_EQ(control->connect_service_chat("https://api.example/api/"), std::nullopt);
    control->close();
    for (const auto& [platform, connection] : clients->opened) {
        EXPECT_TRUE(connection->is_stopped());
    }
    EXPECT_TRUE(clients->service->stopped);
    EXPECT_FALSE(platform_connected(*control, ChatPlatform::twitch));

    const Result<void> late = twitch_connect(*control, "d", "{}");
    ASSERT_FALSE(late);
    EXPECT_TRUE(clients->last(ChatPlatform::twitch)->is_stopped());
    EXPECT_FALSE(platform_connected(*control, ChatPlatform::twitch));
}

TEST_F(ControlTest, ActionsReachTheFirstOrEveryOpenConnectionOfThePlatform) {
    const auto who = [](const std::string& destination, PlatformConnection&) {
        return "asked " + destination;
    };
    EXPECT_EQ(with_first_connection(*control, ChatPlatform::kick, who), std::nullopt);
    EXPECT_TRUE(for_each_connection(*control, ChatPlatform::kick, who).empty());
    for (std::string_view destination : {"k1", "k2"}) {
        keep(destination, kick_access_word, "a");
        keep(destination, kick_refresh_word, "r");
        ASSERT_TRUE(kick_connect(*control, destination, "{}"));
    }
    ASSERT_TRUE(owncast_connect(*control, "o", "https://o.example", "{}"));
    EXPECT_EQ(with_first_connection(*control, ChatPlatform::kick, who), "asked k1");
    EXPECT_EQ(for_each_connection(*control, ChatPlatform::kick, who),
              (std::vector<std::pair<std::string, std::string>>{{"k1", "asked k1"},
                                                                {"k2", "asked k2"}}));
}

TEST(KickSignInConfig, TakesAWebAddressFromTheEnvironmentWithoutTrailingSlashes) {
    const KickSignInConfig built{std::string(default_connect_base),
                                 std::string(default_kick_api_base)};
    EXPECT_EQ(kick_sign_in_config(nullptr), built);
    EXPECT_EQ(kick_sign_in_config("connect.example"), built);
    EXPECT_EQ(kick_sign_in_config("\xff"), built);
    EXPECT_EQ(kick_sign_in_config("https://relay.example//").relay_base, "https://relay.example");
    EXPECT_EQ(kick_sign_in_config("http://127.0.0.1:9/").relay_base, "http://127.0.0.1:9");
    EXPECT_EQ(kick_sign_in_config("https://relay.example").api_base, default_kick_api_base);
}

}  // namespace
}  // namespace tandra::chat
