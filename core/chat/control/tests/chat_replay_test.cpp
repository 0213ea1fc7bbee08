#include "chat/control/chat_replay.h"

#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

constexpr std::string_view message_line =
    R"({"eid":0,"platform":"orbisk","channel":"c","native_id":"n-1","ts":5,"kind":"message",)"
    R"("parts":[],"text":"hi :wave:","flags":{"first_message":false,"highlighted":false,)"
    R"("edited":false,"own":false},"state":{"t":"live"},"meta":null})";

class ReplayTest : public ::testing::Test {
  protected:
    ReplayTest() {
        hooks.live_event = [this](std::string_view channel, std::string_view name,
                                  const json::Value&) -> std::optional<ChatEvent> {
            asked.push_back(std::string(channel) + " " + std::string(name));
            if (name != "poll") {
                return std::nullopt;
            }
            ChatEvent event;
            event.native_id = "poll-1";
            event.text = "poll";
            return event;
        };
        hooks.follow_emotes = [this](ChatPlatform, const std::string& channel,
                                     const std::string& id) {
            asked.push_back("follow " + channel + " " + id);
        };
        hooks.emote_preview = [](const json::Value& value) -> std::optional<std::string> {
            if (value.is_null()) {
                return "no owner";
            }
            return std::nullopt;
        };
        hooks.prepare_service_emotes = [this](std::string_view text) {
            asked.push_back("prepare " + std::string(text));
        };
        hooks.parts_from_text = [](ChatPlatform, std::string_view, std::string_view text) {
            return std::vector<ChatPart>{chat_parts::Text{"parts of " + std::string(text)}};
        };
    }

    uint64_t inject(std::string_view text) { return inject_chat_lines(bus, hooks, text); }

    ChatBus bus;
    ReplayHooks hooks;
    std::vector<std::string> asked;
};

TEST_F(ReplayTest, LinesCountOnlyWhenTheyTakeEffect) {
    const struct {
        std::string_view lines;
        uint64_t count;
    } cases[] = {
        {"\r\n  \n\t\r\n", 0},
        {"not json\n{\"orbisk_live\":3}", 0},
        {R"({"connection":{"platform":"kick"}})", 0},
        {R"({"connection":{"platform":"kick","state":{"t":"live"}},"pin":null})", 1},
        {R"({"follow_emotes":{"platform":"nowhere"}})", 0},
        {R"({"follow_emotes":{"platform":"twitch","channel":"ch","id":7}})", 1},
        {R"({"emote_preview":null})", 0},
        {R"({"emote_preview":{"owner":"x"}})", 1},
        {R"({"orbisk_emotes":false})", 1},
        {R"({"orbisk_live":"poll","data":{}})", 1},
        {R"({"orbisk_live":"unknown","data":{}})", 0},
        {R"({"orbisk_event":"follow","data":{}})", 0},  // no chat-socket reader here
        {R"({"feature_native":"nothing has it"})", 1},
        {R"({"pin":null})", 1},
        {R"({"delete_native":"n-1"})", 1},
        {R"({"delete_native":5})", 0},
        {R"([1,2])", 0},
    };
    for (const auto& replay : cases) {
        EXPECT_EQ(inject(replay.lines), replay.count) << replay.lines;
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"follow ch ", "tandra-sample poll",
                                               "tandra-sample unknown"}));
    EXPECT_EQ(bus.connections_snapshot(),
              (std::vector<std::pair<std::string, Connection>>{{"\"kick\"", connections::Live{}}}));
}

TEST_F(ReplayTest, AnEventLineWithoutPartsGetsThemFromItsText) {
    const std::string with_parts =
        std::string(message_line).replace(std::string(message_line).find("\"parts\":[]"), 10,
                                          R"("parts":[{"t":"text","text":"own"}])");
    EXPECT_EQ(inject(std::string(message_line) + "\r\n" + with_parts + "\n"), 2U);
    const std::vector<ChatEvent> rows = bus.history_snapshot().events;
    ASSERT_GE(rows.size(), 2U);
    EXPECT_EQ(rows[0].parts, (std::vector<ChatPart>{chat_parts::Text{"parts of hi :wave:"}}));
    EXPECT_EQ(rows[1].parts, (std::vector<ChatPart>{chat_parts::Text{"own"}}));
    EXPECT_EQ(asked, (std::vector<std::string>{"prepare hi :wave:"}));
}

TEST_F(ReplayTest, FeaturingPinningAndDeletingActOnTheBus) {
    ASSERT_EQ(inject(message_line), 1U);
    EXPECT_EQ(inject(R"({"feature_native":"n-1"})"), 1U);
    ASSERT_TRUE(bus.featured_message());
    EXPECT_EQ(bus.featured_message()->native_id, "n-1");
    EXPECT_EQ(inject(R"({"feature_native":"n-2"})"), 1U);
    EXPECT_FALSE(bus.featured_message());

    EXPECT_EQ(inject(R"({"pin":["n-1","a","t","b",0]})"), 1U);
    EXPECT_EQ(bus.pinned_snapshot(), (std::vector<std::pair<std::string, Pinned>>{
                                         {"\"orbisk\"", Pinned{"n-1", "a", "t", "b", 0}}}));
    EXPECT_EQ(inject(R"({"pin":{"native_id":"n-1"}})"), 1U);
    EXPECT_TRUE(bus.pinned_snapshot().empty());

    EXPECT_EQ(inject(R"({"delete_native":"n-1"})"), 1U);
    EXPECT_EQ(bus.history_snapshot().events.front().state,
              ChatState(chat_states::Deleted{"a moderator"}));
}

}  // namespace
}  // namespace tandra::chat
