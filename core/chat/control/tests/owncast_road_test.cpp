// An Owncast destination's chat through the chat control with this build's clients, against the
// Owncast stand-in: opened from its slots, reading, sending, hiding, counting and closing.
#include <gtest/gtest.h>

#include <thread>

#include "chat/chat_bus.h"
#include "chat/control/chat_control.h"
#include "chat/control/chat_moderation.h"
#include "chat/control/chat_sending.h"
#include "chat/control/clients/owncast_actions.h"
#include "chat/control/clients/platform_clients.h"
#include "chat/control/credential_words.h"
#include "chat/control/platform_chats.h"
#include "chat/owncast/tests/owncast_stand_in.h"
#include "control_fixture.h"
#include "json/text_reader.h"
#include "secrets/credential_slots.h"
#include "secrets/memory_secret_store.h"

namespace tandra::chat {
namespace {

using testing::member;
using testing::owncast_log;
using testing::owncast_origin;
using testing::owncast_stand_in;

using testing::poll_until;

bool owncast_worker_runs() { return testing::thread_runs("tandra-chat-own"); }

TEST(OwncastRoad, AnOwncastChatOpensReadsSendsHidesCountsAndCloses) {
    ASSERT_NE(owncast_stand_in().port(), 0);
    testing::reset_owncast_stand_in();
    owncast_stand_in().put(
        "routes.json",
        R"({"POST /api/integrations/chat/messagevisibility": [200, "{\"success\":true}"],)"
        R"( "GET /api/status": [200, "{\"online\":true,\"viewerCount\":7}"],)"
        R"( "POST /api/integrations/streamtitle": [200, "{\"success\":true}"],)"
        R"( "GET /api/emoji": [200, "[{\"name\":\"wave\",\"url\":\"/img/wave.gif\"}]"]})");

    auto bus = std::make_shared<ChatBus>();
    MemorySecretStore store;
    CredentialSlots slots(store);
    ChatControlSetup setup;
    setup.bus = bus;
    setup.slots = &slots;
    setup.clients = platform_clients();
    ChatControl control(std::move(setup));
    ASSERT_EQ(slots.write("oc", owncast_token_word, "poster"), std::nullopt);

    ASSERT_TRUE(owncast_connect(control, "oc", " " + owncast_origin() + "/ ",
                                R"({"name":"My Owncast"})"));
    owncast_stand_in().put("push.txt", "{\"type\":\"CHAT\",\"id\":\"m1\",\"body\":\"hello\"}");
    ASSERT_TRUE(poll_until([&] { return !bus->history_snapshot().events.empty(); }));
    const ChatEvent read = bus->history_snapshot().events.front();
    EXPECT_EQ(read.text, "hello");
    EXPECT_EQ(read.channel, "My Owncast");

    ASSERT_TRUE(send_chat_to_platform(control, "owncast", "  from the studio ", std::nullopt));
    ASSERT_TRUE(poll_until([&] {
        for (const json::Value& entry : owncast_log("received.log")) {
            if (member(entry, "text").find("from the studio") != std::string::npos) {
                return true;
            }
        }
        return false;
    }));

    ASSERT_TRUE(moderate_chat(control, "owncast", "delete",
                              json::parse_json_value(R"({"native_id":"m1"})").value()));
    bool hid = false;
    for (const json::Value& request : owncast_log("requests.log")) {
        if (member(request, "path") == "/api/integrations/chat/messagevisibility") {
            hid = true;
            EXPECT_EQ(member(request, "body"), R"({"idArray":["m1"],"visible":false})");
        }
    }
    EXPECT_TRUE(hid);
    EXPECT_EQ(viewer_total(control, ChatPlatform::owncast), 7U);
    EXPECT_TRUE(owncast_can_post(control));

    // The stream-info automation's title and the picker's emoji go through the open server.
    EXPECT_EQ(owncast_set_title(control, "Tonight"),
              (std::vector<std::pair<std::string, Result<void>>>{{"oc", Result<void>()}}));
    const auto emoji = owncast_emoji(control);
    ASSERT_TRUE(emoji && *emoji) << (emoji && !*emoji ? (*emoji).error().message : "");
    ASSERT_FALSE((*emoji)->empty());
    EXPECT_EQ((*emoji)->front().name, "wave");

    EXPECT_TRUE(owncast_worker_runs());
    close_platform_chat(control, ChatPlatform::owncast, "oc");
    EXPECT_FALSE(owncast_worker_runs());
    EXPECT_FALSE(owncast_emoji(control).has_value());
    EXPECT_TRUE(owncast_set_title(control, "Later").empty());
}

}  // namespace
}  // namespace tandra::chat
