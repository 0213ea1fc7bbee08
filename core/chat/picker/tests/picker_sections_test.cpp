#include <gtest/gtest.h>

#include "chat/picker/picker_looks.h"
#include "chat/picker/picker_sections.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

// Readers that take every emote object as it is, a "locked" text as its lock reason.
std::vector<PickEmote> each(const json::Value& emotes, std::string_view platform) {
    std::vector<PickEmote> out;
    if (const json::Array* array = emotes.if_array()) {
        for (const json::Value& emote : *array) {
            std::string locked = member_text(emote, "locked");
            out.push_back(emote_from_json(emote, platform, platform, "", "",
                                          locked.empty() ? std::nullopt : std::optional(locked)));
        }
    }
    return out;
}

PickerEmoteReaders readers() {
    PickerEmoteReaders r;
    r.kick = [](const json::Value& e, bool, std::string_view) { return each(e, "kick"); };
    r.owncast = [](const json::Value& e) { return each(e, "owncast"); };
    r.twitch_channel = [](const json::Value& e, const std::optional<std::set<std::string>>&,
                          const std::string&) { return each(e, "twitch"); };
    r.twitch_global = [](const json::Value& e) { return each(e, "twitch"); };
    r.orbisk_set = [](const json::Value&, const json::Value& e, const std::string&) {
        return each(e, "orbisk");
    };
    r.orbisk_7tv = [](const json::Value& e) { return each(e, "orbisk"); };
    r.emoji_emotes = [](std::string_view) { return std::vector<PickEmote>{}; };
    r.emoji_sections = [](std::string_view) {
        return std::vector<PickerSection>{new_emote_section(
            "emoji-people", "People", section_icons::Symbol{"smile"}, "emoji", {})};
    };
    r.service_sections = [](std::string_view platform, const std::vector<json::Value>&) {
        return std::vector<PickerSection>{new_emote_section(
            "seventv-" + std::string(platform), "7TV", section_icons::Service{"7tv"}, "thirdparty", {})};
    };
    return r;
}

std::vector<json::Value> collections(const char* text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value->if_array() : std::vector<json::Value>{};
}

// "key|title|kind|icon|emote ids" for each section.
std::vector<std::string> shown(std::string_view platform, const char* text) {
    std::vector<std::string> out;
    for (const PickerSection& section :
         build_picker_sections(platform, collections(text), readers())) {
        std::string ids;
        for (const PickEmote& emote : section.emotes) {
            ids += (ids.empty() ? "" : ",") + emote.id;
        }
        const std::string icon = std::visit([](const auto& i) -> std::string {
            using I = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<I, section_icons::Mark>) return "mark:" + i.platform;
            else if constexpr (std::is_same_v<I, section_icons::Service>) return "service:" + i.service;
            else if constexpr (std::is_same_v<I, section_icons::Image>) return "image:" + i.url;
            else if constexpr (std::is_same_v<I, section_icons::Symbol>) return "symbol:" + i.name;
            else return "text:" + i.text;
        }, section.icon);
        out.push_back(section.key + "|" + section.title + "|" + section.kind + "|" + icon + "|" +
                      ids + (section.accent ? "|" + *section.accent : ""));
    }
    return out;
}

TEST(PickerSections, KickGroupsInOrderWithTheirIconsThenServiceSections) {
    EXPECT_EQ(shown("kick", R"([
        {"group": "kick-emoji", "emotes": [{"id": "e1"}]},
        {"group": "kick-global", "emotes": [{"id": "g1"}]},
        {"group": "kick-channel", "channel": "alice", "avatar": "https://a", "emotes": [{"id": "c1"}]},
        {"group": "kick-channel", "channel": "bob", "emotes": [{"id": "c2", "urls": ["u1"]}]},
        {"group": "kick-channel", "channel": "empty", "emotes": []}])"),
              (std::vector<std::string>{"channel|alice|channel|image:https://a|c1",
                                        "channel|bob|channel|text:B|c2",
                                        "global|Global|global|mark:kick|g1",
                                        "emoji|Emojis|emoji|symbol:smile|e1",
                                        "seventv-kick|7TV|thirdparty|service:7tv|"}));
    EXPECT_TRUE(shown("rumble", "[]").empty());
    EXPECT_TRUE(shown("Kick", R"([{"group": "kick-global", "emotes": [{"id": "g1"}]}])").empty());
}

TEST(PickerSections, TwitchOwnEmotesGoToTheirOwnersOrTheGlobalsOnceEach) {
    EXPECT_EQ(shown("twitch", R"([
        {"group": "twitch-user", "me": "1", "owners": {"1": {"name": "Me", "avatar": "https://me"},
                                                      "5": {"name": "zed"}, "6": {"name": "Amy"}},
         "emotes": [{"id": "c1", "owner_id": "1", "kind": "subscriptions"},
                    {"id": "s1", "owner_id": "0", "kind": "subscriptions"},
                    {"id": "z1", "owner_id": "5", "kind": "follower"},
                    {"id": "a1", "owner_id": "6", "kind": "follower"},
                    {"id": "a2", "owner_id": "6", "kind": "subscriptions"},
                    {"id": "u1", "owner_id": "9", "kind": "follower"}]},
        {"group": "twitch-channel", "channel": "", "avatar": "https://other", "emotes": [{"id": "c1"}]},
        {"group": "twitch-global", "emotes": [{"id": "s1"}, {"id": "g1"}]}])"),
              (std::vector<std::string>{"channel|Your channel|channel|image:https://me|c1",
                                        "owner-6|Amy|subscription|text:A|a1,a2",
                                        "owner-9|Unlocked|follower|text:U|u1",
                                        "owner-5|zed|follower|text:Z|z1",
                                        "global|Twitch|global|mark:twitch|s1,g1",
                                        "seventv-twitch|7TV|thirdparty|service:7tv|"}));
    EXPECT_EQ(shown("twitch", R"([
        {"group": "twitch-channel", "channel": "chan", "emotes": [{"id": "c1"}]},
        {"group": "twitch-global", "emotes": [{"id": "g1"}]}])"),
              (std::vector<std::string>{"channel|chan|channel|text:C|c1",
                                        "global|Twitch|global|mark:twitch|g1",
                                        "seventv-twitch|7TV|thirdparty|service:7tv|"}));
}

TEST(PickerSections, OrbiskSetsComeInTheirOrderOfKindsEachOnce) {
    EXPECT_EQ(shown("orbisk", R"([
        {"group": "orbisk", "me": "Me", "id": "g1", "type": "global", "emotes": [{"id": "e1"}]},
        {"group": "orbisk", "id": "g2", "type": "global", "emotes": [{"id": "e2"}]},
        {"group": "orbisk", "id": "r1", "slug": "orbisk-raid", "type": "global", "emotes": [{"id": "e3"}]},
        {"group": "orbisk", "id": "sub-b", "type": "channel", "ownerDisplayName": "Bea",
         "ownerAccentColor": "ab12ef", "emotes": [{"id": "e4", "locked": "Subscribe"}]},
        {"group": "orbisk", "id": "own-z", "type": "channel", "viewerOwnsSet": true,
         "ownerDisplayName": "Zoe", "ownerAccentColor": "#12345", "emotes": [{"id": "e5"}]},
        {"group": "orbisk", "id": "mine", "type": "channel", "ownerUsername": "ME",
         "viewerOwnsSet": true, "displayName": "My set", "ownerAvatarUrl": "https://me", "emotes": [{"id": "e6"}]},
        {"group": "orbisk", "id": "own-z", "type": "channel", "emotes": [{"id": "e7"}]},
        {"group": "orbisk", "slug": "extra", "type": "pack", "displayName": "Pack", "emotes": [{"id": "e8"}]},
        {"group": "orbisk-7tv", "emotes": [{"id": "t1"}]}])"),
              (std::vector<std::string>{
                  "orbisk-global|Global Emotes|global|symbol:globe|e1,e2|#FBBF24",
                  "orbisk-mine|My set|channel|image:https://me|e6|#D4AF37",
                  "orbisk-own-z|Zoe|channel|text:Z|e5|#D4AF37",
                  "orbisk-sub-b|Bea|subscription|text:B|e4|#AB12EF",
                  "orbisk-extra|Pack|collection|text:P|e8",
                  "orbisk-r1|Raid Emotes|raid|symbol:swords|e3|#F59E0B",
                  "emoji|Emoji|emoji|symbol:smile||#7DD3FC",
                  "seventv|7TV|thirdparty|service:7tv|t1|#29B6F6"}));
    const auto sections = build_picker_sections(
        "orbisk", collections(R"([{"group": "orbisk", "id": "s", "type": "channel",
            "emotes": [{"id": "e", "locked": "Subscribe to use"}]}])"), readers());
    EXPECT_TRUE(sections.at(0).locked);
    EXPECT_EQ(sections.at(0).note, "Subscribe to use");
    EXPECT_EQ(shown("orbisk", "[]"), (std::vector<std::string>{"emoji|Emoji|emoji|symbol:smile||#7DD3FC"}));
}

TEST(PickerSections, YouTubeGetsItsEmojiAndOwncastItsServerEmotes) {
    EXPECT_EQ(shown("youtube", "[]"),
              (std::vector<std::string>{"emoji-people|People|emoji|symbol:smile|",
                                        "seventv-youtube|7TV|thirdparty|service:7tv|"}));
    EXPECT_EQ(shown("owncast", R"([{"group": "owncast", "emotes": [{"id": "o1"}]}])"),
              (std::vector<std::string>{"owncast|Owncast|global|mark:owncast|o1"}));
}

TEST(PickerSections, ColoursAreSixHexDigits) {
    EXPECT_EQ(normalise_hex_colour(" ab12ef "), "#AB12EF");
    EXPECT_EQ(normalise_hex_colour("#00ff00"), "#00FF00");
    EXPECT_EQ(normalise_hex_colour("##00ff00"), std::nullopt);
    EXPECT_EQ(normalise_hex_colour("12345"), std::nullopt);
    EXPECT_EQ(normalise_hex_colour("purple"), std::nullopt);
}

}  // namespace
}  // namespace tandra::chat
