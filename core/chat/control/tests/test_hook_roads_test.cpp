// The clients go to stand-ins only with the test hooks on and everything the hook reads usable;
// otherwise the kept addresses, the system's road and the account's session stay.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "chat/control/clients/test_hook_roads.h"

namespace tandra::chat {
namespace {

void set_or_clear(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

TEST(TestHookRoads, OnlyTheHooksWithAPortAndAnAuthorityAimThePoll) {
    const std::string kept = "https://rumble.com/-livestream-api/get-data?key=K";
    struct Case {
        const char* hooks;
        const char* port;
        const char* ca;
        std::string address;
        std::string aimed;  // empty: left as it was
    };
    const Case cases[] = {
        {"1", "4431", "/tmp/ca.pem", kept,
         "https://rumble.com:4431/-livestream-api/get-data?key=K"},
        {nullptr, "4431", "/tmp/ca.pem", kept, ""},
        {"0", "4431", "/tmp/ca.pem", kept, ""},
        {"1", nullptr, "/tmp/ca.pem", kept, ""},
        {"1", "4431", nullptr, kept, ""},
        {"1", "4431", "", kept, ""},
        {"1", "0", "/tmp/ca.pem", kept, ""},
        {"1", "70000", "/tmp/ca.pem", kept, ""},
        {"1", "44x", "/tmp/ca.pem", kept, ""},
        {"1", "4431", "/tmp/ca.pem", "https://rumble.com.evil.test/-livestream-api/?key=K", ""},
    };
    for (const Case& c : cases) {
        set_or_clear("TANDRA_TEST_HOOKS", c.hooks);
        set_or_clear("TANDRA_TEST_RUMBLE_PORT", c.port);
        set_or_clear("TANDRA_TEST_CA_FILE", c.ca);
        std::string address = c.address;
        ApiRoad road;
        aim_rumble_at_test_stand_in(address, road);
        const std::string label = std::string(c.hooks ? c.hooks : "-") + " " +
                                  (c.port ? c.port : "-") + " " + (c.ca ? c.ca : "-");
        if (c.aimed.empty()) {
            EXPECT_EQ(address, c.address) << label;
            EXPECT_TRUE(road.resolve.empty()) << label;
            EXPECT_TRUE(road.ca_file.empty()) << label;
        } else {
            EXPECT_EQ(address, c.aimed) << label;
            EXPECT_EQ(road.resolve, std::vector<std::string>{"rumble.com:4431:127.0.0.1"});
            EXPECT_EQ(road.ca_file, "/tmp/ca.pem");
        }
    }
    unsetenv("TANDRA_TEST_HOOKS");
    unsetenv("TANDRA_TEST_RUMBLE_PORT");
    unsetenv("TANDRA_TEST_CA_FILE");
}

TEST(TestHookRoads, TheServiceChatTakesALoopbackRoadAndASessionOnlyUnderTheHooks) {
    struct Case {
        const char* hooks;
        const char* resolve;
        const char* ca;
        const char* token;
        bool road;
        bool session;
    };
    const Case cases[] = {
        {"1", "chat.test:4431:127.0.0.1", "/tmp/ca.pem", "t", true, true},
        {nullptr, "chat.test:4431:127.0.0.1", "/tmp/ca.pem", "t", false, false},
        {"1", "chat.test:4431:203.0.113.9", "/tmp/ca.pem", "t", false, true},
        {"1", "chat.test:4431:127.0.0.1", nullptr, "", false, false},
    };
    for (const Case& c : cases) {
        set_or_clear("TANDRA_TEST_HOOKS", c.hooks);
        set_or_clear("TANDRA_TEST_RESOLVE", c.resolve);
        set_or_clear("TANDRA_TEST_CA_FILE", c.ca);
        set_or_clear("TANDRA_TEST_SERVICE_TOKEN", c.token);
        set_or_clear("TANDRA_TEST_SERVICE_CHANNEL", "chan");
        const std::string label = std::string(c.hooks ? c.hooks : "-") + " " + c.resolve;
        const ApiRoad road = test_service_road();
        if (c.road) {
            EXPECT_EQ(road.resolve, std::vector<std::string>{c.resolve}) << label;
            EXPECT_EQ(road.ca_file, c.ca) << label;
        } else {
            EXPECT_TRUE(road.resolve.empty() && road.ca_file.empty()) << label;
        }
        const std::optional<ServiceSession> session = test_service_session();
        ASSERT_EQ(session.has_value(), c.session) << label;
        if (session) {
            EXPECT_EQ(session->access_token, c.token);
            EXPECT_EQ(session->channel, "chan");
        }
    }
    for (const char* name : {"TANDRA_TEST_HOOKS", "TANDRA_TEST_RESOLVE", "TANDRA_TEST_CA_FILE",
                             "TANDRA_TEST_SERVICE_TOKEN", "TANDRA_TEST_SERVICE_CHANNEL"}) {
        unsetenv(name);
    }
}

TEST(TestHookRoads, KickGoesToItsStandInsOnlyWithBothOriginsAndALoopbackRoad) {
    struct Case {
        const char* api;
        const char* ws;
        const char* resolve;
        bool aimed;
    };
    const Case cases[] = {
        {"https://api.test:1/", "wss://ws.test:2", "api.test:1:127.0.0.1,ws.test:2:127.0.0.1",
         true},
        {"http://api.test:1", "wss://ws.test:2", "api.test:1:127.0.0.1", false},
        {"https://api.test:1", "ws://ws.test:2", "api.test:1:127.0.0.1", false},
        {"https://api.test:1", "wss://ws.test:2", "api.test:1:127.0.0.1,ws.test:2:198.51.100.7",
         false},
    };
    setenv("TANDRA_TEST_HOOKS", "1", 1);
    setenv("TANDRA_TEST_CA_FILE", "/tmp/ca.pem", 1);
    for (const Case& c : cases) {
        setenv("TANDRA_TEST_KICK_API", c.api, 1);
        setenv("TANDRA_TEST_KICK_WS", c.ws, 1);
        setenv("TANDRA_TEST_RESOLVE", c.resolve, 1);
        KickAccount account;
        KickLiveSettings settings;
        const std::string kept_api = account.api_base;
        const std::string kept_web = settings.chat.web_base;
        aim_kick_at_test_stand_ins(account, settings);
        if (c.aimed) {
            EXPECT_EQ(account.api_base, "https://api.test:1/api");
            EXPECT_EQ(account.connect_base, "https://api.test:1/connect");
            EXPECT_EQ(settings.chat.web_base, "https://api.test:1/web");
            EXPECT_EQ(settings.events.address, "wss://ws.test:2/kick/events");
            EXPECT_EQ(settings.chat.realtime_base_override, "wss://ws.test:2/{cluster}");
            EXPECT_EQ(settings.chat.options.resolve,
                      (std::vector<std::string>{"api.test:1:127.0.0.1", "ws.test:2:127.0.0.1"}));
            EXPECT_EQ(account.road.ca_file, "/tmp/ca.pem");
        } else {
            EXPECT_EQ(account.api_base, kept_api) << c.api << " " << c.ws << " " << c.resolve;
            EXPECT_EQ(settings.chat.web_base, kept_web);
            EXPECT_TRUE(settings.events.address.empty());
        }
    }
    for (const char* name : {"TANDRA_TEST_HOOKS", "TANDRA_TEST_CA_FILE", "TANDRA_TEST_KICK_API",
                             "TANDRA_TEST_KICK_WS", "TANDRA_TEST_RESOLVE"}) {
        unsetenv(name);
    }
}

TEST(TestHookRoads, TwitchTakesItsStandInsAndAClientIdOnlyUnderTheHooks) {
    setenv("TANDRA_TEST_CA_FILE", "/tmp/ca.pem", 1);
    setenv("TANDRA_TEST_RESOLVE", "api.test:1:127.0.0.1", 1);
    setenv("TANDRA_TEST_TWITCH_API", "https://api.test:1", 1);
    setenv("TANDRA_TEST_TWITCH_EVENTSUB", "wss://api.test:1/ws", 1);
    setenv("TANDRA_TEST_TWITCH_CLIENT_ID", "test-client", 1);
    for (const bool hooks : {false, true}) {
        set_or_clear("TANDRA_TEST_HOOKS", hooks ? "1" : nullptr);
        TwitchChatStart start;
        aim_twitch_at_test_stand_ins(start);
        EXPECT_EQ(start.hosts.api, hooks ? "https://api.test:1/api" : "https://api.twitch.tv");
        EXPECT_EQ(start.hosts.identity, hooks ? "https://api.test:1/id" : "https://id.twitch.tv");
        EXPECT_EQ(start.eventsub_address,
                  hooks ? "wss://api.test:1/ws" : "wss://eventsub.wss.twitch.tv/ws");
        EXPECT_EQ(start.events_options.ca_file, hooks ? "/tmp/ca.pem" : "");
        EXPECT_EQ(test_twitch_client_id(),
                  hooks ? std::optional<std::string>("test-client") : std::nullopt);
    }
    for (const char* name : {"TANDRA_TEST_HOOKS", "TANDRA_TEST_CA_FILE", "TANDRA_TEST_RESOLVE",
                             "TANDRA_TEST_TWITCH_API", "TANDRA_TEST_TWITCH_EVENTSUB",
                             "TANDRA_TEST_TWITCH_CLIENT_ID"}) {
        unsetenv(name);
    }
}

TEST(TestHookRoads, YouTubeTakesItsStandInAndAClientIdOnlyUnderTheHooks) {
    setenv("TANDRA_TEST_CA_FILE", "/tmp/ca.pem", 1);
    setenv("TANDRA_TEST_RESOLVE", "api.test:1:127.0.0.1", 1);
    setenv("TANDRA_TEST_YOUTUBE_API", "https://api.test:1", 1);
    setenv("TANDRA_TEST_YOUTUBE_CLIENT_ID", "test-client", 1);
    for (const bool hooks : {false, true}) {
        set_or_clear("TANDRA_TEST_HOOKS", hooks ? "1" : nullptr);
        YouTubeChatStart start;
        start.endpoints = youtube_endpoints();
        aim_youtube_at_test_stand_in(start);
        EXPECT_EQ(start.endpoints.api_base,
                  hooks ? "https://api.test:1" : "https://www.googleapis.com");
        EXPECT_EQ(start.endpoints.token,
                  hooks ? "https://api.test:1/token" : "https://oauth2.googleapis.com/token");
        EXPECT_EQ(start.endpoints.road.ca_file, hooks ? "/tmp/ca.pem" : "");
        EXPECT_EQ(start.app.client_id, hooks ? "test-client" : "");
    }
    // A client id of the build is kept.
    YouTubeChatStart built;
    built.app.client_id = "built";
    aim_youtube_at_test_stand_in(built);
    EXPECT_EQ(built.app.client_id, "built");
    for (const char* name : {"TANDRA_TEST_HOOKS", "TANDRA_TEST_CA_FILE", "TANDRA_TEST_RESOLVE",
                             "TANDRA_TEST_YOUTUBE_API", "TANDRA_TEST_YOUTUBE_CLIENT_ID"}) {
        unsetenv(name);
    }
}

}  // namespace
}  // namespace tandra::chat
