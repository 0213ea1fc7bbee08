#include <gtest/gtest.h>

#include "chat/picker/picker_connections.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

json::Array emotes(const char* codes) {
    json::Array out;
    for (const char* c = codes; *c; ++c) {
        out.push_back(json::Object{{"code", json::Value(std::string(1, *c))}});
    }
    return out;
}

// Platform lists as each case sets them.
class ListedEmotes final : public EmoteCollectionSources {
  public:
    PickerFetch<TwitchEmoteLists> twitch_emote_lists() override { return twitch; }
    PickerFetch<std::vector<KickEmoteList>> kick_emote_lists() override { return kick; }
    PickerFetch<json::Array> owncast_custom_emoji() override { return owncast; }
    std::expected<json::Array, std::string> service_7tv_emotes() override { return seventv; }
    json::Array platform_emote_entries(std::string_view platform) override {
        if (platform == "youtube") {
            return {};
        }
        return json::Array{json::Object{{"displayName", json::Value("7TV \xC2\xB7 global")}}};
    }

    PickerFetch<TwitchEmoteLists> twitch;
    PickerFetch<std::vector<KickEmoteList>> kick;
    PickerFetch<json::Array> owncast;
    std::expected<json::Array, std::string> seventv = std::unexpected(std::string("down"));
};

// The titles of the answer's collections, then its other members.
std::string outline(const json::Value& answer) {
    std::string out;
    if (const json::Value* listed = answer.find("collections")) {
        for (const json::Value& collection : *listed->if_array()) {
            out += *collection.find("displayName")->if_string() + "|";
        }
    }
    for (const char* name : {"error", "needs_sign_in"}) {
        if (const json::Value* member = answer.find(name)) {
            out += std::string(name) + "=" + json::to_compact_text(*member) + "|";
        }
    }
    return out;
}

TEST(EmoteCollections, EachPlatformAnswersWithItsCollectionsOrWhyNot) {
    ListedEmotes listed;
    EXPECT_EQ(outline(chat_emote_collections("twitch", listed)),
              "7TV · global|error=\"Twitch isn't connected\"|");
    EXPECT_EQ(outline(chat_emote_collections("Twitch", listed)), "error=\"no emotes for Twitch\"|");
    EXPECT_EQ(outline(chat_emote_collections("owncast", listed)), "error=\"Owncast isn't connected\"|");
    EXPECT_EQ(outline(chat_emote_collections("youtube", listed)), "");
    EXPECT_EQ(outline(chat_emote_collections("orbisk-7tv", listed)),
              "error=\"7TV emotes are unavailable right now (down)\"|");

    listed.twitch = TwitchEmoteLists{std::nullopt, emotes("ab"), emotes("")};
    EXPECT_EQ(outline(chat_emote_collections("twitch", listed)),
              "Channel|Twitch|7TV · global|needs_sign_in=true|");
    listed.twitch = TwitchEmoteLists{emotes(""), emotes(""), emotes("c")};
    EXPECT_EQ(outline(chat_emote_collections("twitch", listed)),
              "Your emotes|Twitch|7TV · global|needs_sign_in=false|");
    listed.twitch = std::unexpected(std::string("Twitch said 500"));
    EXPECT_EQ(outline(chat_emote_collections("twitch", listed)), "error=\"Twitch said 500\"|");

    listed.kick = std::vector<KickEmoteList>{{"Global", emotes("g"), false}, {"mine", emotes("m"), true}};
    EXPECT_EQ(outline(chat_emote_collections("kick", listed)), "Global|Channel|7TV · global|");
    listed.owncast = emotes("o");
    const json::Value owncast = chat_emote_collections("owncast", listed);
    EXPECT_EQ(json::to_compact_text(owncast),
              R"({"collections":[{"accessible":true,"displayName":"Owncast","emotes":[{"code":"o"}]}]})");
}

}  // namespace
}  // namespace tandra::chat
