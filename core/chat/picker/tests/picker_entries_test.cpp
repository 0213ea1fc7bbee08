#include "chat/picker/picker_entries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chat/lists/payload_lists.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

using ::testing::ElementsAre;

json::Value emote_json(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

const std::string middle_dot = "\xC2\xB7";

TEST(PickerEntries, FromAnEmoteObject) {
    const PickEmote entry = pick_emote_from_value(
        emote_json(
            R"({"code":"K","id":5,"urls":["u1","",3,"u2"],"animated":true,"zero_width":true})"),
        "twitch", "7tv", "K", "d", std::nullopt);
    EXPECT_EQ(entry.code, "K");
    EXPECT_EQ(entry.id, "5");
    EXPECT_THAT(entry.urls, ElementsAre("u1", "u2"));
    EXPECT_TRUE(entry.animated && entry.zero_width && entry.span);
    const PickEmote variants = pick_emote_from_value(
        emote_json(
            R"({"code":"V","isAnimated":true,"assetVariants":{"animated1x":"a1","static2x":"s2"}})"),
        "orbisk", "orbisk", "V", "", std::nullopt);
    EXPECT_TRUE(variants.animated);
    EXPECT_THAT(variants.urls, ElementsAre("a1", "s2", ""));
    const PickEmote odd =
        pick_emote_from_value(emote_json("7"), "kick", "kick", "", "", std::nullopt);
    EXPECT_EQ(odd.code, "");
    EXPECT_EQ(odd.id, "");
}

TEST(PickerEntries, TwitchDetailsAndLocks) {
    const std::pair<std::string, std::string> details[] = {
        {"", "Twitch " + middle_dot + " global"},
        {"globals", "Twitch " + middle_dot + " global"},
        {"smilies", "Twitch " + middle_dot + " global"},
        {"follower", "Twitch " + middle_dot + " follower"},
        {"bitstier", "Twitch " + middle_dot + " Bits reward"},
        {"subscriptions", "Twitch " + middle_dot + " subscriber"},
        {"limitedtime", "Twitch"},
        {"Follower", "Twitch"}};
    for (const auto& [kind, detail] : details) {
        EXPECT_EQ(twitch_emote_detail(kind), detail) << kind;
    }
    const json::Value emote = emote_json(R"({"code":"Hey","id":"9","kind":"follower"})");
    EXPECT_EQ(twitch_channel_emote_entry(emote, std::nullopt, "luna").locked, std::nullopt);
    EXPECT_EQ(twitch_channel_emote_entry(emote, std::set<std::string>{}, "luna").locked,
              "Subscribe to luna to unlock");
    EXPECT_EQ(twitch_channel_emote_entry(emote, std::set<std::string>{}, "").locked,
              "Subscribe to this channel to unlock");
    EXPECT_EQ(twitch_channel_emote_entry(emote, std::set<std::string>{"9"}, "luna").locked,
              std::nullopt);
    EXPECT_EQ(twitch_global_emote_entry(emote).detail, "Twitch " + middle_dot + " global");
    const json::Value user = emote_json(R"([{"id":"1"},{"code":"x"}])");
    EXPECT_EQ(usable_emote_ids(*user.if_array()), (std::set<std::string>{"1", ""}));
    EXPECT_EQ(emote_owners(emote_json(R"({"7":{"name":"luna","avatar":"a"}})")).at("7"),
              (std::pair<std::string, std::string>{"luna", "a"}));
}

TEST(PickerEntries, KickAndOwncast) {
    const json::Value subs = emote_json(R"({"code":"S","subscribers_only":true})");
    EXPECT_EQ(kick_emote_entry(subs, "channel", true).detail, "Kick " + middle_dot + " subscriber");
    EXPECT_EQ(kick_emote_entry(subs, "channel", true).locked, std::nullopt);
    EXPECT_EQ(kick_emote_entry(subs, "channel", false).locked, "Subscribers only");
    EXPECT_EQ(kick_emote_entry(subs, "global", false).detail, "Kick " + middle_dot + " global");
    EXPECT_EQ(kick_emote_entry(subs, "global", false).locked, "Subscribers only");
    EXPECT_EQ(
        kick_emote_entry(emote_json(R"({"code":"C","subscribers_only":"yes"})"), "channel", false)
            .detail,
        "Kick " + middle_dot + " channel");
    EXPECT_EQ(kick_emote_entry(subs, "emoji", true).detail, "Kick " + middle_dot + " emoji");

    struct OwncastCase {
        std::string_view json;
        std::string insert;
        std::string code;
    };
    const OwncastCase cases[] = {
        {R"({"code":"party"})", ":party:", "party"},
        {R"({"code":":party:"})", ":party:", "party"},
        {R"({"code":"party:"})", ":party::", "party"},
        {R"({"code":"a:b"})", ":a:b:", "a:b"},
        {R"({})", "::", ""},
        {"3", "::", ""},
    };
    for (const OwncastCase& c : cases) {
        const PickEmote entry = owncast_emote_entry(emote_json(c.json));
        EXPECT_EQ(entry.insert, c.insert) << c.json;
        EXPECT_EQ(entry.code, c.code) << c.json;
        EXPECT_EQ(entry.detail, "Owncast");
    }
}

PickEmote keyed(std::string source, std::string id, std::string code,
                std::optional<std::string> locked = {}) {
    PickEmote e;
    e.source = std::move(source);
    e.id = std::move(id);
    e.code = std::move(code);
    e.locked = std::move(locked);
    return e;
}

TEST(PickerEntries, CountNotesAndSavedEmotes) {
    PickerSection recent;
    recent.kind = "recent";
    recent.emotes = {keyed("7tv", "r", "R")};
    PickerSection one;
    one.kind = "thirdparty";
    one.emotes = {keyed("7tv", "1", "a"), keyed("bttv", "1", "a"), keyed("emoji", "x", "x"),
                  keyed("twitch", "", "LUL")};
    PickerSection two;
    two.kind = "channel";
    two.emotes = {keyed("7tv", "1", "again"), keyed("twitch", "", "LUL")};
    EXPECT_EQ(catalogue_emote_count({recent, one, two}), 3u);

    const json::Value groups = emote_json(
        R"([{"group":"note","text":"n"},{"group":"note","text":"n"},{"group":"note","text":""},
            {"group":"note"},{"group":"Note","text":"x"}])");
    EXPECT_THAT(catalogue_notes(*groups.if_array()), ElementsAre("n", "n"));

    const PickEmote current = keyed("7tv", "1", "fresh");
    const PickEmote locked = keyed("twitch", "2", "L", "Subscribe to luna to unlock");
    const std::map<std::string, const PickEmote*> index = {{"7tv|1", &current},
                                                           {"twitch|2", &locked}};
    EXPECT_THAT(saved_emotes_in_catalogue({keyed("twitch", "2", "L"), keyed("ffz", "9", "gone"),
                                           keyed("7tv", "1", "old")},
                                          index),
                ElementsAre(current));
}

TEST(PickerEntries, EmoteServiceAndOrbiskEntries) {
    const json::Value emotes =
        emote_json(R"([{"code":"wave"},{"code":""},{"id":"x"},{"code":"hi","artist":"Ann"}])");
    const auto seventv = seventv_on_orbisk_entries(*emotes.if_array());
    ASSERT_EQ(seventv.size(), 2u);
    EXPECT_EQ(seventv[0].insert, ":wave:");
    EXPECT_EQ(seventv[0].detail, "7TV");
    EXPECT_EQ(seventv[1].detail, "7TV " + middle_dot + " Ann");
    EXPECT_EQ(seventv[1].source, "7tv");
    EXPECT_EQ(seventv[1].platform, "orbisk");

    const auto bttv = emote_service_entries(*emotes.if_array(), "twitch", "bttv",
                                            "BTTV " + middle_dot + " global");
    ASSERT_EQ(bttv.size(), 2u);
    EXPECT_EQ(bttv[1].insert, "hi");
    EXPECT_EQ(bttv[1].detail, "BTTV " + middle_dot + " global");

    const OrbiskLockRule tier_two = [](const json::Value& emote) -> std::optional<std::string> {
        if (find_by_name_in_chat(emote, "requiredTier") == "2") {
            return "Unlock with Tier 2 Sub";
        }
        return std::nullopt;
    };
    const json::Value collection = emote_json(
        R"([{"code":"a","__locked":true,"requiredTier":3},{"code":"b","__locked":"yes","requiredTier":2},
            {"code":"c","visibilityScope":"channel_only"},{"code":"d","visibilityScope":"CHANNEL_ONLY"}])");
    const auto own = orbisk_collection_entries(*collection.if_array(), "Luna", tier_two);
    ASSERT_EQ(own.size(), 4u);
    EXPECT_EQ(own[0].locked, "Unlock with Tier 1 Sub");
    EXPECT_EQ(own[1].locked, "Unlock with Tier 2 Sub");
    EXPECT_EQ(own[2].detail, "Luna " + middle_dot + " Channel Only");
    EXPECT_EQ(own[2].locked, std::nullopt);
    EXPECT_EQ(own[3].detail, "Luna");

    const json::Value global =
        emote_json(R"([{"code":"g","requiredTier":2,"__locked":false},"odd",{"code":"h"}])");
    EXPECT_EQ(json::Value(global_set_lock_marking(*global.if_array(), tier_two)),
              emote_json(R"([{"code":"g","requiredTier":2,"__locked":true},"odd",{"code":"h"}])"));
}

TEST(PickerEntries, Emoji) {
    const PickEmote japan =
        emoji_entry({"\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5", "flag: Japan"}, "youtube");
    EXPECT_EQ(japan.detail, ":flag--japan:");
    EXPECT_EQ(japan.code, "flag: Japan");
    EXPECT_EQ(japan.insert, japan.id);
    EXPECT_EQ(japan.glyph, japan.id);
    EXPECT_EQ(japan.source, "emoji");
    EXPECT_FALSE(japan.span);

    const EmojiList list = {{"People", {{"a", "grinning face"}, {"b", "b"}}},
                            {"Empty", {}},
                            {"Food", {{"c", "c"}, {"d", "d"}, {"e", "e"}}}};
    const auto sections = emoji_sections(list, "youtube");
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].key, "emoji-people");
    EXPECT_EQ(sections[0].emotes[0].detail, ":grinning-face:");
    EXPECT_EQ(sections[0].icon, SectionIcon(section_icons::Symbol{"smile"}));
    EXPECT_TRUE(sections[1].emotes.empty());
    EXPECT_EQ(sections[2].icon, SectionIcon(section_icons::Symbol{"utensils"}));
    EXPECT_EQ(sections[2].kind, "emoji");
    const auto all = all_emoji_entries(list, "orbisk");
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all.front().insert, "a");
    EXPECT_EQ(all.back().insert, "e");
}

}  // namespace
}  // namespace tandra::chat
