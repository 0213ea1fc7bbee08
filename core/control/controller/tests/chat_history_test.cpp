// The chat history listed for a chat view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/controller/chat_history.h"
#include "json/record_io.h"
#include "json/write.h"

namespace tandra::control {
namespace {

ChatEvent event(uint64_t eid, std::string text) {
    ChatEvent e;
    e.eid = eid;
    e.channel = "studio";
    e.text = std::move(text);
    e.meta = json::Object{};
    return e;
}

TEST(ChatHistory, ListsEveryEventInHistoryOrderAsTheChatCodecWritesIt) {
    EXPECT_TRUE(chat_history_values({}).empty());

    const std::vector<ChatEvent> history = {event(3, "first"), event(1, "second"),
                                            event(2, "third")};
    const std::vector<json::Value> values = chat_history_values(history);
    ASSERT_EQ(values.size(), 3U);
    const char* texts[] = {"first", "second", "third"};
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(*values[i].find("text"), json::Value(texts[i]));
        // What a client reads back is the event itself.
        const auto read = json::read_value<ChatEvent>(values[i]);
        ASSERT_TRUE(read) << json::to_compact_text(values[i]);
        EXPECT_EQ(*read, history[i]);
    }
}

}  // namespace
}  // namespace tandra::control
