#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "chat/emote_store.h"

namespace tandra::chat {
namespace {

ServiceEmote emote(std::string name, EmoteService service, bool zero_width = false,
                   std::vector<std::string> urls = {}) {
    if (urls.empty()) {
        urls = {name + "/1x", name + "/2x", name + "/3x"};
    }
    return {name + "-id", name, std::move(urls), false, zero_width, service};
}

// A written form of parts: text in quotes, an emote as <code source url zw>.
std::string written(const std::vector<ChatPart>& parts) {
    std::string out;
    for (const ChatPart& part : parts) {
        if (const auto* t = std::get_if<chat_parts::Text>(&part)) {
            out += "'" + t->text + "'";
        } else if (const auto* e = std::get_if<chat_parts::Emote>(&part)) {
            out += "<" + e->code + " " + e->source.value_or("") + " " + e->url +
                   (e->zero_width ? " zw" : "") + ">";
        } else {
            out += "[other]";
        }
    }
    return out;
}

struct Store {
    std::atomic<uint64_t> generation{0};
    ServiceEmoteStore emotes{generation};
    Store() {
        emotes.follow_channel(ChatPlatform::twitch, "chan", "1");
        emotes.put_channel_set(
            ChatPlatform::twitch, "chan", EmoteService::bttv,
            {emote("Bt", EmoteService::bttv), emote("Both", EmoteService::bttv)});
        emotes.put_channel_set(ChatPlatform::twitch, "chan", EmoteService::seventv,
                               {emote("Zw", EmoteService::seventv, true)});
        emotes.put_global_set(EmoteService::seventv, {emote("Both", EmoteService::seventv),
                                                      emote("Glob", EmoteService::seventv)});
        emotes.put_global_set(EmoteService::ffz, {emote("Ff", EmoteService::ffz, false, {"only"})});
        emotes.follow_channel(ChatPlatform::kick, "chan", "2");
        emotes.follow_channel(ChatPlatform::youtube, "chan", "3");
    }
};

TEST(EmoteStore, WordsOfAFollowedChannelBecomeEmoteParts) {
    Store store;
    struct Case {
        ChatPlatform platform;
        const char* channel;
        const char* text;
        const char* parts;
    };
    const Case cases[] = {
        {ChatPlatform::twitch, "chan", "word  Bt !", "'word  '<Bt BTTV \u00b7 channel Bt/2x>' !'"},
        // The channel's emote wins over a global one of the same name.
        {ChatPlatform::twitch, "chan", "Both", "<Both BTTV \u00b7 channel Both/2x>"},
        {ChatPlatform::twitch, "chan", "Ff", "<Ff FFZ \u00b7 global only>"},
        // Words match whole and exactly; white space stays as written.
        {ChatPlatform::twitch, "chan", "Bt! bt \u3000Glob",
         "'Bt! bt \u3000'<Glob 7TV \u00b7 global Glob/2x>"},
        // A zero-width emote leans on the emote before it, over one space; else it stands alone.
        {ChatPlatform::twitch, "chan", "Bt Zw",
         "<Bt BTTV \u00b7 channel Bt/2x><Zw 7TV \u00b7 channel Zw/2x zw>"},
        {ChatPlatform::twitch, "chan", "Zw", "<Zw 7TV \u00b7 channel Zw/2x>"},
        {ChatPlatform::twitch, "chan", "hi Zw", "'hi '<Zw 7TV \u00b7 channel Zw/2x>"},
        // A channel not followed keeps its text, global names too.
        {ChatPlatform::twitch, "other", "Glob", "'Glob'"},
        // Kick shows only 7TV (globals too); YouTube no FFZ.
        {ChatPlatform::kick, "chan", "Glob Ff", "<Glob 7TV \u00b7 global Glob/2x>' Ff'"},
        {ChatPlatform::youtube, "chan", "Ff", "'Ff'"},
        // Platforms without emote services keep plain text; their empty text has no part.
        {ChatPlatform::owncast, "chan", "Glob", "'Glob'"},
        {ChatPlatform::rumble, "chan", "", ""},
        {ChatPlatform::twitch, "other", "", "''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(written(store.emotes.parts_from_text(c.platform, c.channel, c.text)), c.parts);
    }
}

TEST(EmoteStore, ADisabledServiceIsSkippedInTextsButStillLookedUpOnRequest) {
    Store store;
    store.emotes.set_service_enabled(ChatPlatform::twitch, EmoteService::bttv, false);
    EXPECT_EQ(written(store.emotes.parts_from_text(ChatPlatform::twitch, "chan", "Bt Both")),
              "'Bt '<Both 7TV \u00b7 global Both/2x>");
    EXPECT_TRUE(store.emotes.lookup_channel_emote(ChatPlatform::twitch, "chan", "Bt", false));
    store.emotes.set_service_enabled(ChatPlatform::twitch, EmoteService::bttv, true);
    EXPECT_EQ(written(store.emotes.parts_from_text(ChatPlatform::twitch, "chan", "Bt")),
              "<Bt BTTV \u00b7 channel Bt/2x>");
}

TEST(EmoteStore, OtherPartsKeepTheirPlaceAndLoadedSetsRaiseTheGeneration) {
    Store store;
    const uint64_t before = store.generation.load();
    const std::vector<ChatPart> parts = store.emotes.resolve_emotes_in_parts(
        ChatPlatform::twitch, "chan",
        {chat_parts::Text{"Bt "}, chat_parts::Mention{"someone"}, chat_parts::Text{" Bt"}});
    EXPECT_EQ(written(parts),
              "<Bt BTTV \u00b7 channel Bt/2x>' '[other]' '<Bt BTTV \u00b7 channel Bt/2x>");
    store.emotes.put_channel_set(ChatPlatform::twitch, "chan", EmoteService::ffz, {});
    EXPECT_EQ(store.emotes.generation(), before + 1);
    // A set for a channel not followed is dropped and changes nothing.
    store.emotes.put_channel_set(ChatPlatform::twitch, "nobody", EmoteService::ffz,
                                 {emote("X", EmoteService::ffz)});
    EXPECT_EQ(store.emotes.generation(), before + 1);
    // Following again under another owner drops the channel's sets.
    store.emotes.follow_channel(ChatPlatform::twitch, "chan", "9");
    EXPECT_EQ(written(store.emotes.parts_from_text(ChatPlatform::twitch, "chan", "Bt")), "'Bt'");
}

TEST(EmoteStore, PlatformLookupsAndThePickersSets) {
    Store store;
    store.emotes.follow_channel(ChatPlatform::twitch, "another", "7");
    store.emotes.put_channel_set(ChatPlatform::twitch, "another", EmoteService::ffz,
                                 {emote("Only", EmoteService::ffz)});
    store.emotes.set_service_enabled(ChatPlatform::twitch, EmoteService::bttv, false);
    // Channels in name order ("another" before "chan"); a service switched off still counts.
    const auto bt = store.emotes.find_emote_in_platform(ChatPlatform::twitch, "Bt");
    ASSERT_TRUE(bt);
    EXPECT_EQ(bt->emote.service, EmoteService::bttv);
    EXPECT_FALSE(bt->is_global);
    EXPECT_TRUE(store.emotes.find_emote_in_platform(ChatPlatform::twitch, "Only"));
    EXPECT_FALSE(store.emotes.find_emote_in_platform(ChatPlatform::rumble, "Glob"));
    // The picker: the first channel's sets, then the globals, without switched-off services.
    std::vector<std::pair<EmoteService, bool>> listed;
    for (const ListedEmoteSet& set : store.emotes.emote_sets_for_platform(ChatPlatform::twitch)) {
        listed.emplace_back(set.service, set.is_global);
    }
    EXPECT_EQ(listed, (std::vector<std::pair<EmoteService, bool>>{{EmoteService::ffz, false},
                                                                  {EmoteService::seventv, true},
                                                                  {EmoteService::ffz, true}}));
}

TEST(EmoteSet, TheFirstEmoteOfANameKeepsIt) {
    const ServiceEmoteSet set = make_emote_set({emote("A", EmoteService::ffz, false, {"first"}),
                                                emote("A", EmoteService::ffz, false, {"second"})});
    ASSERT_NE(find_service_emote(set, "A"), nullptr);
    EXPECT_EQ(find_service_emote(set, "A")->urls, std::vector<std::string>{"first"});
    EXPECT_EQ(find_service_emote(set, "a"), nullptr);
}

}  // namespace
}  // namespace tandra::chat
