#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "chat/youtube/youtube_chat_reader.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value page_of(const std::string& text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

TEST(YouTubeSeenIds, ForgetTheOldestPastFourThousand) {
    SeenIds seen;
    for (int i = 0; i <= 4000; ++i) {
        ASSERT_TRUE(seen.remember("m" + std::to_string(i)));
    }
    EXPECT_FALSE(seen.remember("m4000"));
    EXPECT_FALSE(seen.remember("m1"));
    EXPECT_TRUE(seen.remember("m0"));  // the 4001st id pushed it out
}

TEST(YouTubeChatPages, RepeatsAreDroppedButGiftCombosReplaceTheirEvent) {
    ChatBus bus;
    SeenIds seen;
    std::optional<std::string> token;
    const std::string gift = R"({"id":"g1","snippet":{"type":"giftEvent","giftEventDetails":{
        "giftMetadata":{"jewelsAmount":10,"comboCount":COMBO}}}})";
    auto with_combo = [&](const char* combo) {
        std::string text = gift;
        text.replace(text.find("COMBO"), 5, combo);
        return text;
    };
    PageStats first;
    read_message_page(page_of(R"({"nextPageToken":"t2","pollingIntervalMillis":3000,"items":[
        {"id":"m1","snippet":{"type":"textMessageEvent","displayMessage":"hi"}},)" + with_combo("1") + "]}"),
                      "chan", bus, seen, token, first);
    EXPECT_EQ(token, "t2");
    EXPECT_EQ(first.interval, std::chrono::milliseconds(3000));
    EXPECT_EQ(first.count, 2u);
    EXPECT_FALSE(first.ended);

    PageStats second;
    read_message_page(page_of(R"({"offlineAt":"2024-01-01T00:00:00Z","items":[
        {"id":"m1","snippet":{"type":"textMessageEvent","displayMessage":"hi"}},)" + with_combo("3") + "]}"),
                      "chan", bus, seen, token, second);
    EXPECT_EQ(second.count, 1u);  // only the gift, applied again
    EXPECT_TRUE(second.ended);
    std::vector<std::string> shown;
    for (const ChatEvent& event : bus.history_snapshot().events) {
        shown.push_back(event.text.empty() ? event.amount->display : event.text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"hi", "30 Jewels"}));

    PageStats empty;
    read_message_page(page_of(R"({"items":[{"id":"m1","snippet":{"type":"textMessageEvent","displayMessage":"hi"}}],
                                  "pollingIntervalMillis":-5})"),
                      "chan", bus, seen, token, empty);
    EXPECT_EQ(empty.count, 0u);
    EXPECT_FALSE(empty.interval.has_value());
}

}  // namespace
}  // namespace tandra::chat
