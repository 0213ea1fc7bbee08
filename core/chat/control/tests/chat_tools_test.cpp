#include "chat/control/chat_tools.h"

#include <gtest/gtest.h>

#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

class ChatToolsTest : public ::testing::Test {
  protected:
    ChatToolsTest() {
        hooks.names.platform_emote = [](ChatPlatform platform, std::string_view name) {
            return platform == ChatPlatform::twitch && name == "catJAM";
        };
        hooks.names.service_text = [](std::string_view) { return false; };
        hooks.names.service_emote = [](std::string_view) { return std::nullopt; };
        hooks.set_service_enabled = [this](ChatPlatform platform, EmoteService service,
                                           bool enabled) {
            switched.emplace_back(platform, service, enabled);
        };
    }
    std::string answer(std::string_view request) {
        auto value = json::parse_json_value(request);
        return json::to_compact_text(
            chat_tools_request(value ? std::move(*value) : json::Value(), hooks));
    }

    ChatToolsHooks hooks;
    std::vector<std::tuple<ChatPlatform, EmoteService, bool>> switched;
};

TEST_F(ChatToolsTest, UnknownOpsAndTextThatIsNotJsonAreTheOpError) {
    EXPECT_EQ(answer("not json"), R"({"error":"unknown op "})");
    EXPECT_EQ(answer(R"({"op":"Copies"})"), R"({"error":"unknown op Copies"})");
    EXPECT_EQ(answer(R"({"op":7})"), R"({"error":"unknown op "})");
}

TEST_F(ChatToolsTest, SettingsSwitchOnlyKnownServicesOfKnownPlatforms) {
    EXPECT_EQ(answer(R"({"op":"settings","settings":{"kick":{"7tv":false,"ffz":"no"},)"
                     R"("nowhere":{"bttv":true},"twitch":{"bttv":true,"x":true}}})"),
              R"({"ok":true})");
    EXPECT_EQ(switched, (std::vector<std::tuple<ChatPlatform, EmoteService, bool>>{
                            {ChatPlatform::kick, EmoteService::seventv, false},
                            {ChatPlatform::twitch, EmoteService::bttv, true}}));
    EXPECT_EQ(answer(R"({"op":"settings","settings":[1]})"), R"({"ok":true})");
}

TEST_F(ChatToolsTest, ReachAndCopiesFollowTheTargets) {
    EXPECT_EQ(answer(R"({"op":"reach","targets":["twitch","kick"],"emotes":[]})"),
              R"({"reach":[]})");
    const std::string emote =
        R"({"start":3,"end":9,"code":"catJAM","source":"7tv","id":"e1","platform":"twitch"})";
    EXPECT_EQ(answer(R"({"op":"reach","targets":["twitch","kick"],"emotes":[)" + emote + "]}"),
              R"({"reach":[{"left_out":["kick"],"note":"Left out on Kick","show":["twitch"]}]})");
    // Targets that are not a list of keys are no targets.
    EXPECT_EQ(answer(R"({"op":"copies","targets":"kick","text":"hi"})"), R"({"copies":[]})");
    const std::string copies = answer(R"({"op":"copies","targets":["twitch","kick"],)"
                                      R"("text":"hi catJAM","spans":[)" + emote + "]}");
    EXPECT_NE(copies.find(R"({"platform":"twitch","text":"hi catJAM"})"), std::string::npos)
        << copies;
    EXPECT_NE(copies.find(R"("platform":"kick")"), std::string::npos) << copies;
}

}  // namespace
}  // namespace tandra::chat
