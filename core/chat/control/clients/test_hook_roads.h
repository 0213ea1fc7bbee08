#pragma once
// Where the test hooks send the chat clients, so that a test reaches its stand-ins through the C
// interface. Only while the hooks are on (TANDRA_TEST_HOOKS is "1"); off, or with what they read
// missing or unusable, every client keeps its own address, road and sign-in.
//
//   TANDRA_TEST_CA_FILE          the authority that made the stand-ins' certificates;
//   TANDRA_TEST_RUMBLE_PORT      a port on 127.0.0.1 that answers as rumble.com;
//   TANDRA_TEST_RESOLVE          "host:port:127.0.0.1" entries, comma-separated: the stand-ins'
//                                host names, all on this machine;
//   TANDRA_TEST_SERVICE_TOKEN    the service chat's session token and
//   TANDRA_TEST_SERVICE_CHANNEL  its channel, instead of the account's;
//   TANDRA_TEST_KICK_API         an https origin playing Kick's API ("/api"), its web site
//                                ("/web") and Tandra Connect ("/connect");
//   TANDRA_TEST_KICK_WS          a wss origin playing Tandra Connect's events relay
//                                ("/kick/events") and the realtime feed ("/<cluster>/app/...");
//   TANDRA_TEST_TWITCH_API       an https origin playing Twitch's API ("/api") and its identity
//                                service ("/id");
//   TANDRA_TEST_TWITCH_EVENTSUB  the wss address of Twitch's EventSub;
//   TANDRA_TEST_TWITCH_CLIENT_ID the application's client id where the build has none;
//   TANDRA_TEST_YOUTUBE_API      an https origin playing Google's token service ("/token") and
//                                the YouTube Data API ("/youtube/v3/...");
//   TANDRA_TEST_YOUTUBE_CLIENT_ID the registration's client id where the build has none.

#include <optional>
#include <string>

#include "chat/control/platform_connection.h"
#include "chat/kick/kick_live_client.h"
#include "chat/twitch/twitch_live_client.h"
#include "chat/workers/api_call.h"
#include "chat/youtube/youtube_chat.h"

namespace tandra::chat {

// The Rumble poll aimed at the stand-in: the kept address on its port, the road to it.
void aim_rumble_at_test_stand_in(std::string& address, ApiRoad& road);

// The service chat's road to its stand-in (the system's road otherwise).
ApiRoad test_service_road();

// Kick's chat aimed at its stand-ins: the account's hosts and road, both feeds' addresses.
void aim_kick_at_test_stand_ins(KickAccount& account, KickLiveSettings& settings);

// Twitch's chat aimed at its stand-ins: the API and identity hosts, the road, EventSub.
void aim_twitch_at_test_stand_ins(TwitchChatStart& start);

// The client id of the test (none otherwise).
std::optional<std::string> test_twitch_client_id();

// YouTube's chat aimed at its stand-in: the token service, the Data API and the road, and the
// test's client id where the build has none.
void aim_youtube_at_test_stand_in(YouTubeChatStart& start);

// The YouTube client id of the test (none otherwise).
std::optional<std::string> test_youtube_client_id();

// The service chat's session of the test (none otherwise).
std::optional<ServiceSession> test_service_session();

}  // namespace tandra::chat
