#include "chat/control/chat_snapshot.h"

#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

TEST(ChatSnapshot, AnEmptyBusGivesEveryMemberEmpty) {
    ChatBus bus;
    EXPECT_EQ(json::to_compact_text(chat_snapshot(bus)),
              R"({"cleared":[],"connections":[],"featured":null,"pinned":{},"rows":[],"seq":0})");
}

TEST(ChatSnapshot, CarriesConnectionsWithTheirAccountsPinsClearsAndTheFeaturedRow) {
    ChatBus bus;
    bus.set_connection_state(ChatPlatform::twitch, connections::Live{});
    bus.set_connection_state(ChatPlatform::kick, connections::Retrying{"no answer"});
    bus.set_platform_channel(ChatPlatform::twitch, " streamer ");
    const Pinned pinned{"m-1", "a", "t", "mod", 5};
    bus.set_pinned_message(ChatPlatform::kick, pinned);
    bus.set_pinned_message(ChatPlatform::orbisk, pinned);
    ChatEvent event;
    event.platform = ChatPlatform::twitch;
    event.channel = "streamer";
    event.text = "hi";
    bus.publish_chat_event(event);
    bus.clear_channel_chat(ChatPlatform::kick, "room");
    bus.publish_chat_event(event);
    bus.set_featured_message(bus.history_snapshot().events.back());

    const json::Value snapshot = chat_snapshot(bus);
    EXPECT_EQ(json::to_compact_text(*snapshot.find("connections")),
              R"([{"platform":"kick","state":{"t":"retrying","why":"no answer"}},)"
              R"({"account":"streamer","platform":"twitch","state":{"t":"live"}}])");
    EXPECT_EQ(json::to_compact_text(*snapshot.find("pinned")),
              R"({"kick":{"author":"a","expires_at":5,"native_id":"m-1","pinned_by":"mod","text":"t"},)"
              R"("orbisk":{"author":"a","expires_at":5,"native_id":"m-1","pinned_by":"mod","text":"t"}})");
    EXPECT_EQ(json::to_compact_text(*snapshot.find("cleared")),
              R"([{"channel":"room","platform":"kick","through":1}])");
    EXPECT_EQ(*snapshot.find("featured")->find("eid"), json::Value(uint64_t{2}));
    EXPECT_EQ(*snapshot.find("seq"), json::Value(bus.sequence()));
}

}  // namespace
}  // namespace tandra::chat
