// The stream-info table, the raids, the emote picker and the emote collections reach the chat
// control's open connections: connection doubles that lend real Twitch and Kick clients, whose
// requests go to the tests' HTTPS stand-in.

#include <gtest/gtest.h>

#include <algorithm>

#include "automation/stream_info/stream_info_platforms.h"
#include "chat/control/credential_words.h"
#include "chat/control/links/control_links.h"
#include "chat/control/platform_chats.h"
#include "chat/control/tests/control_fixture.h"
#include "chat/control/youtube_live.h"
#include "chat/kick/tests/kick_double.h"
#include "chat/orbisk/orbisk_emote_catalog.h"
#include "chat/picker/picker_connections.h"
#include "chat/picker/picker_requests.h"
#include "chat/platform_keys.h"
#include "chat/raid_control/raid_backends.h"
#include "chat/raid_control/raid_connections.h"
#include "chat/twitch_api/tests/twitch_stand_in.h"
#include "chat/youtube/youtube_chat.h"
#include "json/write.h"
#include "services/requests/service_requests.h"

namespace tandra::chat {
namespace {

using testing::DoubleClients;
using testing::DoubleConnection;

// A chat control with doubles of its clients beside Twitch's API (and Kick's, under "/kick") on
// the stand-in.
class ControlLinksTest : public testing::TwitchSuite {
  protected:
    ControlLinksTest() {
        ChatControlSetup setup;
        setup.bus = bus;
        setup.slots = &slots;
        setup.clients = clients;
        setup.stop_limit = std::chrono::seconds(10);
        control = std::make_shared<ChatControl>(std::move(setup));
        links.control = [this] { return control; };
        links.kick_web_base = server_->origin() + "/web";
        links.kick_web_road = server_->road();
    }

    // Opens a double of the platform for the destination, signed in.
    std::shared_ptr<DoubleConnection> open(ChatPlatform platform, const std::string& destination) {
        const TokenWords words = token_words(platform);
        EXPECT_EQ(slots.write(destination, words.access, "a"), std::nullopt);
        EXPECT_EQ(slots.write(destination, words.refresh, "r"), std::nullopt);
        const Result<void> opened =
            platform == ChatPlatform::twitch ? twitch_connect(*control, destination, "{}")
            : platform == ChatPlatform::kick ? kick_connect(*control, destination, "{}")
                                             : youtube_connect(*control, destination, "{}");
        EXPECT_TRUE(opened.has_value());
        return clients->last(platform);
    }
    std::shared_ptr<KickClient> kick_client() const {
        return std::make_shared<testing::ScriptedKickClient>(server_->origin() + "/kick",
                                                             server_->road(), "a");
    }

    std::shared_ptr<ChatBus> bus = std::make_shared<ChatBus>();
    MemorySecretStore store;
    CredentialSlots slots{store};
    std::shared_ptr<DoubleClients> clients = std::make_shared<DoubleClients>();
    std::shared_ptr<ChatControl> control;
    ControlLinks links;
};

TEST_F(ControlLinksTest, TheStreamInfoTableFollowsTheOpenTwitchConnection) {
    routes(R"("GET /api/helix/channels?broadcaster_id=111": [200,
        "{\"data\":[{\"broadcaster_login\":\"me\",\"title\":\"Hi\",\"game_id\":\"7\",\"game_name\":\"Chess\",\"tags\":[\"a\"]}]}"],
        "GET /api/helix/streams?user_id=111": [200, "{\"data\":[{\"type\":\"live\",\"viewer_count\":12}]}"],
        "GET /api/helix/search/categories?query=chess&first=20": [200, "{\"data\":[{\"id\":\"7\",\"name\":\"Chess\"}]}"],
        "PATCH /api/helix/channels?broadcaster_id=111": [204, ""])");
    StreamInfoPlatforms platforms;
    fill_stream_info_platforms(platforms, links);

    // Nobody signed in: nothing is asked.
    EXPECT_FALSE(platforms.twitch_signed_in());
    EXPECT_FALSE(platforms.read_twitch_channel().has_value());
    EXPECT_FALSE(platforms.twitch_search_categories("chess").has_value());
    EXPECT_FALSE(platforms.set_twitch({"Title", std::nullopt, std::nullopt}).has_value());
    EXPECT_TRUE(api_requests().empty());

    std::shared_ptr<DoubleConnection> twitch = open(ChatPlatform::twitch, "dest-1");
    // A connection that lends no client says Twitch isn't connected.
    auto unlent = platforms.read_twitch_channel();
    ASSERT_TRUE(unlent.has_value());
    EXPECT_EQ(unlent->error(), "Twitch isn't connected");

    twitch->twitch = client();
    EXPECT_TRUE(platforms.twitch_signed_in());
    auto read = platforms.read_twitch_channel();
    ASSERT_TRUE(read && *read) << (read ? read->error() : "none");
    EXPECT_EQ((*read)->login, "me");
    EXPECT_EQ((*read)->title, "Hi");
    ASSERT_TRUE((*read)->category.has_value());
    EXPECT_EQ((*read)->category->name, "Chess");
    EXPECT_TRUE((*read)->live);
    EXPECT_EQ((*read)->viewers, 12u);

    auto found = platforms.twitch_search_categories("chess");
    ASSERT_TRUE(found && *found);
    ASSERT_EQ((*found)->size(), 1u);
    EXPECT_EQ((*found)->front().id, "7");

    auto set = platforms.set_twitch({"New title", std::string("7"), std::nullopt});
    ASSERT_TRUE(set && *set) << (set && !*set ? set->error() : "none");
    const std::vector<std::string> seen = api_requests();
    EXPECT_NE(std::ranges::find(seen, "PATCH /helix/channels?broadcaster_id=111"), seen.end());

    close_platform_chat(*control, ChatPlatform::twitch, "dest-1");
    EXPECT_FALSE(platforms.twitch_signed_in());
    EXPECT_FALSE(platforms.read_twitch_channel().has_value());
}

TEST_F(ControlLinksTest, KickYouTubeAndOwncastAnswerForEveryOpenConnection) {
    routes(R"("GET /kick/public/v1/channels": [200,
        "{\"data\":[{\"slug\":\"mine\",\"stream_title\":\"Kick title\",\"stream\":{\"is_live\":true,\"viewer_count\":4}}]}"])");
    StreamInfoPlatforms platforms;
    fill_stream_info_platforms(platforms, links);
    EXPECT_FALSE(platforms.kick_signed_in());
    EXPECT_TRUE(platforms.kick_channel_reports().empty());
    EXPECT_TRUE(platforms.read_youtube_broadcasts().empty());
    EXPECT_FALSE(platforms.owncast_can_set_title());

    open(ChatPlatform::kick, "dest-1")->kick = kick_client();
    open(ChatPlatform::kick, "dest-2");  // lends no client
    EXPECT_TRUE(platforms.kick_signed_in());
    const AccountAnswers<KickChannelInfo> reports = platforms.kick_channel_reports();
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_TRUE(reports[0] && *reports[0]);
    EXPECT_EQ((*reports[0])->slug, "mine");
    EXPECT_EQ((*reports[0])->title, "Kick title");
    EXPECT_EQ((*reports[0])->viewers, 4u);
    ASSERT_TRUE(reports[1] && !*reports[1]);
    EXPECT_EQ(reports[1]->error(), "Kick isn't connected");

    open(ChatPlatform::youtube, "dest-3");
    const AccountAnswers<YouTubeVideoInfo> videos = platforms.read_youtube_broadcasts();
    ASSERT_EQ(videos.size(), 1u);
    ASSERT_TRUE(videos[0] && !*videos[0]);
    EXPECT_EQ(videos[0]->error(), "YouTube isn't connected");

    ASSERT_EQ(slots.write("dest-4", "owncast-token", "t"), std::nullopt);
    ASSERT_TRUE(owncast_connect(*control, "dest-4", "https://owncast.example", "{}").has_value());
    EXPECT_TRUE(platforms.owncast_can_set_title());
}

TEST_F(ControlLinksTest, RaidsUseTheServiceChatAndTheOpenTwitchConnectionsChannel) {
    routes(
        R"("GET /api/helix/channels?broadcaster_id=111": [200, "{\"data\":[{\"game_id\":\"7\"}]}"],
        "GET /api/helix/streams?game_id=7&type=live&first=40": [200,
        "{\"data\":[{\"user_id\":\"222\",\"user_login\":\"pal\",\"user_name\":\"Pal\",\"viewer_count\":3}]}"])");
    std::shared_ptr<RaidConnections> raids = control_raid_connections(links);
    EXPECT_FALSE(raids->service_chat_connected());
    EXPECT_EQ(raids->service_chat_command("/raid pal", std::chrono::seconds(1)).error(),
              "Orbisk chat isn't connected");
    EXPECT_FALSE(raids->with_twitch_client([](TwitchClient&) {}));

    ASSERT_EQ(control->connect_service_chat("https://service.example"), std::nullopt);
    clients->service->command_answer = json::Object{{"ok", json::Value(true)}};
    EXPECT_TRUE(raids->service_chat_connected());
    EXPECT_EQ(raids->service_chat_command("/raid pal", std::chrono::seconds(1)),
              json::Value(json::Object{{"ok", json::Value(true)}}));
    EXPECT_TRUE(raids->service_raid_control("s-1", "cancel").has_value());
    EXPECT_EQ(clients->service->chat_commands,
              (std::vector<std::string>{"/raid pal", "raidControl s-1 cancel"}));

    // The search with no text lists live channels of the open connection's own category.
    open(ChatPlatform::twitch, "dest-1")->twitch = client();
    auto provider = make_twitch_raid_provider([raids] { return raids; }, [] { return int64_t{0}; });
    auto targets = provider->search("");
    ASSERT_TRUE(targets.has_value()) << targets.error().message;
    ASSERT_EQ(targets->size(), 1u);
    EXPECT_EQ(targets->front().login, "pal");
    const std::vector<std::string> seen = api_requests();
    EXPECT_NE(std::ranges::find(seen, "GET /helix/channels?broadcaster_id=111"), seen.end());
}

// The codes of every emote in a tab's sections, in tab order.
std::vector<std::string> tab_codes(const json::Value& tab) {
    std::vector<std::string> codes;
    const json::Value* sections = tab.find("sections");
    for (const json::Value& section :
         sections && sections->if_array() ? *sections->if_array() : json::Array{}) {
        for (const json::Value& emote : *section.find("emotes")->if_array()) {
            codes.push_back(*emote.find("code")->if_string());
        }
    }
    return codes;
}

TEST_F(ControlLinksTest, ThePickerAndTheCollectionsListTheOpenPlatformsEmotes) {
    routes(
        R"("GET /api/helix/chat/emotes?broadcaster_id=111": [200, "{\"data\":[{\"id\":\"5\",\"name\":\"meHype\",\"emote_type\":\"subscriptions\"}]}"],
        "GET /api/helix/chat/emotes/global": [200, "{\"data\":[{\"id\":\"6\",\"name\":\"Kappa\"}]}"],
        "GET /api/helix/users?id=111": [200, "{\"data\":[{\"id\":\"111\",\"login\":\"me\",\"display_name\":\"Me\"}]}"],
        "GET /kick/public/v1/channels": [200, "{\"data\":[{\"slug\":\"mine\"}]}"],
        "GET /web/emotes/mine": [200,
        "[{\"slug\":\"mine\",\"emotes\":[{\"id\":1,\"name\":\"mineWave\"}]},{\"name\":\"Emojis\",\"emotes\":[{\"id\":2,\"name\":\"emojiSmile\"}]}]"])");
    std::shared_ptr<PickerConnections> picker = control_picker_connections(links);
    std::shared_ptr<EmoteCollectionSources> collections = control_emote_sources(links);
    const json::Value load_twitch =
        json::Object{{"op", json::Value("load")}, {"platform", json::Value("twitch")}};
    const json::Value load_kick =
        json::Object{{"op", json::Value("load")}, {"platform", json::Value("kick")}};

    // Nothing open: the notes say so.
    EXPECT_EQ(*emote_picker_request(load_twitch, *picker).find("notes"),
              json::Value(json::Array{json::Value("Twitch isn't connected")}));
    EXPECT_EQ(*chat_emote_collections("kick", *collections).find("error"),
              json::Value("Kick isn't connected"));

    open(ChatPlatform::twitch, "dest-1")->twitch = client();
    open(ChatPlatform::kick, "dest-2")->kick = kick_client();
    EXPECT_EQ(tab_codes(emote_picker_request(load_twitch, *picker)),
              (std::vector<std::string>{"meHype", "Kappa"}));
    const std::vector<std::string> kick_codes = tab_codes(emote_picker_request(load_kick, *picker));
    EXPECT_NE(std::ranges::find(kick_codes, "mineWave"), kick_codes.end());
    EXPECT_NE(std::ranges::find(kick_codes, "emojiSmile"), kick_codes.end());

    const json::Value twitch_answer = chat_emote_collections("twitch", *collections);
    ASSERT_NE(twitch_answer.find("collections"), nullptr);
    std::vector<std::string> titles;
    for (const json::Value& collection : *twitch_answer.find("collections")->if_array()) {
        titles.push_back(*collection.find("displayName")->if_string());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Channel", "Twitch"}));
    EXPECT_EQ(*twitch_answer.find("needs_sign_in"), json::Value(true));  // no user:read:emotes

    const json::Value kick_answer = chat_emote_collections("kick", *collections);
    const json::Array& kick_sets = *kick_answer.find("collections")->if_array();
    ASSERT_EQ(kick_sets.size(), 2u);
    EXPECT_EQ(*kick_sets[0].find("displayName"), json::Value("Channel"));
    EXPECT_EQ(*kick_sets[1].find("displayName"), json::Value("Emojis"));
}

TEST_F(ControlLinksTest, TheServiceChatsSevenTvSetComesFromTheServiceBase) {
    ASSERT_EQ(control->connect_service_chat(server_->origin() + "/api/"), std::nullopt);
    const auto last_source = [&](OrbiskEmoteCatalog& catalog) {
        links.catalog = &catalog;
        return gather_picker_sources("orbisk", *control_picker_connections(links)).back();
    };
    const auto seventv_answer = [&](OrbiskEmoteCatalog& catalog) {
        links.catalog = &catalog;
        return chat_emote_collections("orbisk-7tv", *control_emote_sources(links));
    };

    routes(R"("GET /api/seventv/emotes?limit=1000": [200,
        "{\"emotes\":[{\"id\":\"7a\",\"code\":\"catJam\",\"url1x\":\"https://p/1x\",\"url2x\":\"https://p/2x\",\"artist\":\"Ann\"}]}"])");
    OrbiskEmoteCatalog loaded(std::chrono::steady_clock::now, server_->road());
    const json::Value source = last_source(loaded);
    ASSERT_EQ(*source.find("group"), json::Value("orbisk-7tv")) << json::to_compact_text(source);
    EXPECT_EQ(*source.find("emotes")->if_array()->front().find("code"), json::Value("catJam"));
    const json::Value answer = seventv_answer(loaded);
    ASSERT_NE(answer.find("collections"), nullptr) << json::to_compact_text(answer);
    const json::Value& entry =
        answer.find("collections")->if_array()->front().find("emotes")->if_array()->front();
    EXPECT_EQ(*entry.find("artist"), json::Value("7TV \xC2\xB7 Ann"));
    EXPECT_EQ(*entry.find("assetVariants")->find("static2x"), json::Value("https://p/2x"));

    routes(R"("GET /api/seventv/emotes?limit=1000": [500, "{}"])");
    OrbiskEmoteCatalog refused(std::chrono::steady_clock::now, server_->road());
    EXPECT_EQ(*last_source(refused).find("text"),
              json::Value("7TV emotes are unavailable right now (http status: 500)"));
    EXPECT_EQ(*seventv_answer(refused).find("error"),
              json::Value("7TV emotes are unavailable right now (http status: 500)"));
}

TEST_F(ControlLinksTest, ViewerTotalsAddUpTheConnectionsThatGiveACount) {
    const ViewerCountSources totals = live_viewer_totals(links);
    const struct {
        ChatPlatform platform;
        const std::function<std::optional<uint64_t>()>* total;
        std::vector<std::optional<uint64_t>> counts;
        std::optional<uint64_t> expected;
    } cases[] = {
        {ChatPlatform::kick, &totals.kick, {12, std::nullopt}, 12},
        {ChatPlatform::twitch, &totals.twitch, {3, 4}, 7},
        {ChatPlatform::youtube, &totals.youtube, {std::nullopt, std::nullopt}, std::nullopt},
        {ChatPlatform::owncast, &totals.owncast, {}, std::nullopt},
    };
    int destination = 0;
    for (const auto& one : cases) {
        for (const std::optional<uint64_t>& count : one.counts) {
            clients->next_viewers = count;
            const std::string id = "dest-" + std::to_string(++destination);
            if (one.platform == ChatPlatform::owncast) {
                ASSERT_TRUE(
                    owncast_connect(*control, id, "https://owncast.example", "{}").has_value());
            } else {
                open(one.platform, id);
            }
        }
        EXPECT_EQ((*one.total)(), one.expected) << chat_platform_key(one.platform);
    }
}

TEST_F(ControlLinksTest, OnlyTheDestinationOnAirIsLiveAndMayBePinned) {
    const auto youtube_chat = [] {
        auto chat = std::make_shared<YouTubeChatHandle>();
        chat->client =
            std::make_shared<YouTubeClient>(YouTubeEndpoints{}, OAuthApp{}, TokenPair{}, nullptr);
        chat->live = std::make_shared<std::atomic<bool>>(false);
        return chat;
    };
    std::shared_ptr<DoubleConnection> a = open(ChatPlatform::youtube, "dest-a");
    std::shared_ptr<DoubleConnection> b = open(ChatPlatform::youtube, "dest-b");
    a->youtube = youtube_chat();
    b->youtube = youtube_chat();
    const BroadcastRef broadcast{"bc-1", "chat-1", "Live", "channel-1"};

    // With none named any open chat may be pinned; a destination without one may not.
    EXPECT_TRUE(pin_youtube_chat(*control, "dest-b", broadcast));
    EXPECT_EQ(b->youtube->client->pinned_broadcast(), broadcast);
    EXPECT_EQ(youtube_pin_of(*control, "dest-b"), "bc-1");
    EXPECT_FALSE(pin_youtube_chat(*control, "dest-c", broadcast));

    set_youtube_live_destination(*control, "dest-a");
    EXPECT_TRUE(a->youtube->live->load());
    EXPECT_FALSE(b->youtube->live->load());
    EXPECT_FALSE(pin_youtube_chat(*control, "dest-b", {"bc-2", "", "", ""}));
    EXPECT_EQ(youtube_pin_of(*control, "dest-b"), "bc-1");

    clear_youtube_pin(*control, "dest-b");
    EXPECT_EQ(b->youtube->client->pinned_broadcast(), std::nullopt);
    EXPECT_EQ(youtube_pin_of(*control, "dest-b"), std::nullopt);

    // The channel looked up after an open is kept for the destination and named on the bus.
    a->request.save_channel("My Channel");
    EXPECT_EQ(slots.read("dest-a", youtube_channel_word), "My Channel");
    a->request.save_channel("");
    EXPECT_EQ(slots.read("dest-a", youtube_channel_word), std::nullopt);

    // A destination opened while it is on air starts live; naming none clears every flag.
    EXPECT_TRUE(open(ChatPlatform::youtube, "dest-a")->request.live);
    set_youtube_live_destination(*control, std::nullopt);
    EXPECT_FALSE(open(ChatPlatform::youtube, "dest-a")->request.live);
    EXPECT_FALSE(b->youtube->live->load());
}

}  // namespace
}  // namespace tandra::chat
