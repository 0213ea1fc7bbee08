// What the Orbisk service's chat events, chat records, stream events and live cards become.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "chat/emote_store.h"
#include "chat/orbisk/orbisk_text_parts.h"
#include "chat/orbisk/orbisk_chat_dispatch.h"
#include "chat/orbisk/orbisk_chat_messages.h"
#include "chat/orbisk/orbisk_live_cards.h"
#include "chat/orbisk/orbisk_stream_events.h"
#include "chat/raid/raid_signals.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

json::Value payload_of(std::string_view text) { return json::parse_json_value(text).value(); }

ChatEvent stream(std::string_view type, std::string_view payload) {
    auto event = map_stream_event("chan", type, payload_of(payload));
    EXPECT_TRUE(event) << type << " " << payload;
    return event.value_or(ChatEvent{});
}

TEST(OrbiskStreamEvents, EachTypeGivesItsKindAuthorAndAmount) {
    struct Case {
        const char* type;
        const char* payload;
        ChatEventKind kind;
        const char* login;
        const char* display;
        const char* amount;  // display
        double value;
    };
    const Case cases[] = {
        {"channel.raid", R"({"raider": "  "})", ChatEventKind::raid, "", "Someone", "0 viewers", 0},
        {"channel.raid", R"({"viewerCount": "9", "viewers": 12, "fromUsername": "ann"})",
         ChatEventKind::raid, "ann", "ann", "12 viewers", 12},
        {"channel.raid", R"({"raider": {"login": "lo"}})", ChatEventKind::raid, "lo", "lo",
         "0 viewers", 0},
        {"channel.raid", R"({"raider": "Big Name", "raiderUsername": " "})", ChatEventKind::raid,
         "", "Big Name", "0 viewers", 0},
        {"channel.zarns", R"({"username": "z", "zarns": 50.7})", ChatEventKind::support, "z", "z",
         "50 Zarns", 50.7},
        {"channel.subscribe", R"({"cumulativeMonths": 1, "username": "s"})", ChatEventKind::sub,
         "s", "s", "Tier 1", 1},
        {"channel.subscribe", R"({"months": 2, "tier": "tiertier2"})", ChatEventKind::resub, "",
         "", "Tier 2", 1},
        {"channel.subscribe", R"({"months": -5, "tier": 2000})", ChatEventKind::sub, "", "",
         "Tier 2000", 1},
        {"channel.subscribe", R"({"tier": "Tier3"})", ChatEventKind::sub, "", "", "Tier Tier3", 1},
        {"channel.subscription.gift", R"({"quantity": 1, "gifterUsername": "g"})",
         ChatEventKind::gift_sub, "g", "g", "1 gift sub", 1},
        {"channel.subscription.gift", R"({"count": 5, "gifterDisplayName": "G"})",
         ChatEventKind::gift_sub, "", "G", "5 gift subs", 5},
        {"channel.subscription.gift", R"({"amount": 2.5})", ChatEventKind::gift_sub, "", "",
         "2 gift subs", 2.5},
        {"channel.channel_points_redemption", R"({"rewardCost": 300, "displayName": "D"})",
         ChatEventKind::redemption, "", "D", "300 points", 300},
    };
    for (const Case& c : cases) {
        const ChatEvent event = stream(c.type, c.payload);
        const std::string what = std::string(c.type) + " " + c.payload;
        EXPECT_EQ(event.kind, c.kind) << what;
        ASSERT_TRUE(event.author) << what;
        EXPECT_EQ(event.author->login, c.login) << what;
        EXPECT_EQ(event.author->display, c.display) << what;
        ASSERT_TRUE(event.amount) << what;
        EXPECT_EQ(event.amount->display, c.amount) << what;
        EXPECT_DOUBLE_EQ(event.amount->value, c.value) << what;
    }
    EXPECT_EQ(stream("channel.subscribe", R"({"months": -5})").amount->months, 0u);
    EXPECT_FALSE(stream("channel.follow", "{}").amount);
    EXPECT_FALSE(map_stream_event("chan", "channel.Follow", payload_of("{}")));
}

TEST(OrbiskStreamEvents, RedemptionsKeepTheirCardAndTimes) {
    const ChatEvent bare = stream("channel.channel_points_redemption", R"({"redeemedAt": "soon",
        "createdAt": 1700000000, "userInput": "hello", "redemptionId": "r1"})");
    EXPECT_EQ(json::to_compact_text(bare.meta),
              R"({"builtInType":null,"cardDesign":null,"counts":null,"rewardId":null,"status":null})");
    EXPECT_EQ(bare.ts, 1700000000000);
    EXPECT_EQ(bare.native_id, "r1");
    EXPECT_EQ(bare.parts, (std::vector<ChatPart>{chat_parts::Text{"hello"}}));

    const ChatEvent carded = stream("channel.channel_points_redemption", R"({
        "username": "ann", "rewardTitle": "Hydrate", "counts": {"lifetime": 3},
        "cardDesign": {"textLine1": {"content": "{User} took {Reward}"}, "textLine2": {}}})");
    EXPECT_EQ(json::to_compact_text(*carded.meta.find("cardText")),
              R"({"line1":"ann took Hydrate","line2":""})");
}

TEST(OrbiskStreamEvents, FingerprintsAndMetaFields) {
    EXPECT_THAT(event_fingerprint("x", payload_of("{}")), ::testing::MatchesRegex("x:[0-9a-f]{16}"));
    EXPECT_EQ(event_fingerprint("x", payload_of(R"({"a":1,"b":2})")),
              event_fingerprint("x", payload_of(R"({"b":2,"a":1})")));
    EXPECT_NE(event_fingerprint("x", payload_of(R"({"a":1})")), event_fingerprint("y", payload_of(R"({"a":1})")));
    ChatEvent event;
    event.meta = "a";
    set_meta_field(event, "k", 1);
    EXPECT_EQ(json::to_compact_text(event.meta), R"({"k":1})");
}

TEST(OrbiskLiveCards, PollsPredictionsAndGiveaways) {
    struct Case {
        const char* name;
        const char* payload;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"pollUpdate", R"({"id": "p", "status": "active", "totalVotes": 10, "question": "Q",
          "options": [{"label": "Yes", "percentage": 62.5}, {"label": "No", "percentage": 37.5}]})",
         "Poll: Q \u00b7 10 votes", "Yes: 62%\nNo: 38%"},
        {"pollUpdate", R"({"id": "p", "status": "done", "options": [7]})", "Poll:  \u00b7 ended",
         ": 0%"},
        {"predictionUpdate", R"({"id": "q", "title": "T", "winningOutcomeId": "b", "status": "locked",
          "settlement": "paid", "outcomes": [{"id": "a", "label": "A", "percent": 0.5},
                                             {"id": "b", "label": "B", "percent": 63.5}]})",
         "Prediction: T \u00b7 settled", "A: 0%\n\u2713 B: 64%"},
        {"predictionResult", R"({"id": "q", "settlement": "cancelled"})",
         "Prediction:  \u00b7 refunded", ""},
        {"predictionUpdate", R"({"id": "q", "status": "locked"})", "Prediction:  \u00b7 locked", ""},
        {"predictionUpdate", R"({"id": "q", "status": "active", "totalPoints": 1500})",
         "Prediction:  \u00b7 1500 points in", ""},
        {"giveawayUpdate", R"({"id": "g", "title": "G", "status": "open", "totalEntries": 3,
          "winners": [{"displayName": "Ann"}]})", "Giveaway: G \u00b7 3 entries", "Winner: Ann"},
        {"giveawayUpdate", R"({"id": "g", "status": "closed", "totalEntries": 42,
          "winners": [{"username": "a"}, {}, {"displayName": "B"}]})",
         "Giveaway:  \u00b7 closed \u00b7 42 entries", "Winners: a, B"},
    };
    for (const Case& c : cases) {
        auto card = map_live_card("chan", c.name, payload_of(c.payload));
        ASSERT_TRUE(card) << c.payload;
        EXPECT_EQ(card->kind, ChatEventKind::card);
        EXPECT_EQ(card->title, c.title) << c.payload;
        EXPECT_EQ(card->text, c.text) << c.payload;
    }
    auto prediction = map_live_card("chan", "predictionUpdate", payload_of(cases[2].payload));
    EXPECT_EQ(prediction->native_id, "prediction:q");
    EXPECT_EQ(json::to_compact_text(prediction->meta),
              R"({"card":"prediction","options":[{"count":0,"label":"A","percent":0.5,"unit":"points","won":false},)"
              R"({"count":0,"label":"B","percent":63.5,"unit":"points","won":true}],"status":"locked"})");
    for (const char* payload : {R"({"id": ""})", R"({"id": 5})"}) {
        EXPECT_FALSE(map_live_card("chan", "pollUpdate", payload_of(payload))) << payload;
    }
    EXPECT_FALSE(map_live_card("chan", "pollupdate", payload_of(R"({"id": "p"})")));
}

ChatEvent record(std::string_view name, std::string_view payload) {
    OrbiskEmoteCatalog catalog;  // empty: no emotes, nothing asked
    auto event = orbisk_message_to_chat_event("chan", name, payload_of(payload), catalog);
    EXPECT_TRUE(event) << payload;
    return event.value_or(ChatEvent{});
}

TEST(OrbiskChatMessages, KindsRolesAndCards) {
    OrbiskEmoteCatalog catalog;
    for (const char* dropped : {R"({"card": {"type": "gift-celebration"}})",
                                R"({"card": {"type": "zarns-celebration", "payload": {"celebrationType": "other", "itemName": "x"}}})",
                                R"({"card": {"type": "zarns-celebration", "payload": {"celebrationType": "custom_redemption"}}})",
                                R"({"raidAnnouncement": {}})"}) {
        EXPECT_FALSE(orbisk_message_to_chat_event("chan", "newMessage", payload_of(dropped), catalog))
            << dropped;
    }
    const ChatEvent clip = record("newMessage", R"({"card": {"type": "clip"}, "username": "u"})");
    EXPECT_EQ(clip.kind, ChatEventKind::card);
    EXPECT_EQ(clip.title, "Clip");
    EXPECT_FALSE(clip.author);
    EXPECT_EQ(json::to_compact_text(clip.meta), R"({"card":{"type":"clip"}})");

    const ChatEvent mod = record("newMessage", R"({"id": "m", "message": "hey", "isModerator": false,
        "userRoles": ["Moderator", "mod", "OWNER"], "role": "Owner", "username": "u",
        "replyTo": {"messageId": "x"}, "timestamp": "2024-05-01T12:00:00Z"})");
    EXPECT_EQ(mod.kind, ChatEventKind::message);
    ASSERT_TRUE(mod.author);
    EXPECT_TRUE(mod.author->roles.moderator);
    EXPECT_TRUE(mod.author->roles.broadcaster);
    EXPECT_FALSE(mod.author->roles.vip);
    EXPECT_EQ(mod.author->display, "u");
    EXPECT_EQ(mod.author->color, std::string(orbisk_default_accent));
    EXPECT_EQ(mod.reply_to, (ChatReplyTo{"x", "", ""}));
    EXPECT_EQ(mod.ts, 1714564800000);
    EXPECT_EQ(mod.parts, (std::vector<ChatPart>{chat_parts::Text{"hey"}}));
    EXPECT_FALSE(record("newMessage", R"({"role": "Owner"})").author->roles.broadcaster);

    EXPECT_EQ(record("systemMessage", R"({"username": "u"})").kind, ChatEventKind::system);
    EXPECT_FALSE(record("systemMessage", R"({"username": "u"})").author);
    EXPECT_EQ(record("botResponse", "{}").kind, ChatEventKind::bot);
    EXPECT_EQ(record("newMessage", "[]").kind, ChatEventKind::message);

    const ChatEvent sticker = record("newMessage", R"({"card": {"type": "sticker-send",
        "payload": {"stickerName": "Cat", "zarnsCost": 0, "amount": 9, "thumbnailUrl": "https://t"}}})");
    EXPECT_EQ(sticker.title, "Someone sent Cat");
    EXPECT_EQ(sticker.art, "https://t");
    EXPECT_FALSE(sticker.amount);
    const ChatEvent sound = record("newMessage", R"({"card": {"type": "sound-send",
        "payload": {"sender": {"displayName": "Di"}, "soundName": "Boom", "amount": 25.9,
                    "thumbnailUrl": "https://t"}}})");
    EXPECT_EQ(sound.title, "Di sent Boom");
    EXPECT_FALSE(sound.art);
    ASSERT_TRUE(sound.amount);
    EXPECT_EQ(sound.amount->display, "25Z");
}

TEST(OrbiskChatMessages, RewardsAnnouncementsEffectsAndSharedChat) {
    const ChatEvent reward = record("newMessage", R"({"id": "c1", "card": {"type": "zarns-celebration",
        "payload": {"celebrationType": "custom_redemption", "itemName": "Hat", "amount": 250,
                    "username": "ann", "cardColor": "#123456"}}})");
    EXPECT_EQ(reward.kind, ChatEventKind::support);
    EXPECT_EQ(reward.native_id, "c1");
    EXPECT_EQ(reward.title, "Hat");
    EXPECT_EQ(reward.accent, "#123456");
    EXPECT_EQ(reward.amount->display, "250 Zarns");
    EXPECT_EQ(reward.author->display, "ann");
    EXPECT_EQ(json::to_compact_text(*reward.meta.find("celebrationType")), R"("custom_redemption")");
    EXPECT_EQ(record("newMessage", R"({"card": {"type": "zarns-celebration", "payload": {
        "celebrationType": "custom_redemption", "itemName": "Hat"}}})").amount->display, "0 Zarns");

    const ChatEvent announced = record("newMessage", R"({"announcement": {"color": "#FF0000"},
        "displayName": "Dee", "card": {"type": "x"}, "effect": "", "sharedChat":
        {"sourceChannelUsername": "Other"}})");
    EXPECT_EQ(announced.kind, ChatEventKind::card);
    EXPECT_EQ(announced.title, "Card");
    EXPECT_EQ(announced.accent, "#FF0000");
    EXPECT_TRUE(announced.flags.highlighted);
    EXPECT_EQ(announced.meta.find("announcement"), nullptr);
    EXPECT_EQ(json::to_compact_text(*announced.meta.find("shared_from")),
              R"({"accent":null,"channel":"Other"})");

    const ChatEvent plain_announcement = record("newMessage", R"({"variant": "announcement",
        "username": "u"})");
    EXPECT_EQ(plain_announcement.kind, ChatEventKind::announcement);
    EXPECT_EQ(plain_announcement.title, "Announcement");
    EXPECT_EQ(json::to_compact_text(*plain_announcement.meta.find("announcement")),
              R"({"role":null,"sender":"u","tone":"channel"})");
    const ChatEvent same_channel = record("newMessage", R"({"sharedChat": {"sourceChannelUsername": "CHAN"},
        "effect": null})");
    EXPECT_TRUE(same_channel.meta.is_null());
    EXPECT_FALSE(same_channel.flags.highlighted);
}

class OrbiskDispatch : public ::testing::Test {
  protected:
    void dispatch(std::string_view name, std::string_view payload) {
        dispatch_orbisk_chat_event(bus_, raids_, "chan", name, payload_of(payload), catalog_);
    }
    std::vector<RaidSignalKind> signals() const {
        std::vector<RaidSignalKind> kinds;
        for (const RaidSignal& signal : raids_.since(ChatPlatform::orbisk, 0)) {
            kinds.push_back(signal.kind);
        }
        return kinds;
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> texts;
        for (const ChatEvent& event : bus_.history_snapshot().events) {
            texts.push_back(event.text);
        }
        return texts;
    }
    std::optional<Pinned> pinned() const {
        const auto pins = bus_.pinned_snapshot();
        return pins.empty() ? std::nullopt : std::optional(pins.at(0).second);
    }
    ChatBus bus_;
    RaidSignals raids_;
    OrbiskEmoteCatalog catalog_;
};

TEST_F(OrbiskDispatch, MessagesDeletionsBansEditsAndCards) {
    dispatch("newMessage", R"({"id": "m1", "message": "hi", "userId": "u1", "username": "bob"})");
    dispatch("newMessage", R"({"id": "m2", "message": "yo", "userId": "u2", "username": "eve"})");
    dispatch("messageEdited", R"({"messageId": "m1", "newText": "hello"})");
    dispatch("messageDeleted", R"({"messageId": "m2", "deletedBy": "", "moderatorId": "mod7"})");
    dispatch("userBanned", R"({"userId": ""})");
    dispatch("userbanned", R"({"userId": "u1"})");
    dispatch("pollUpdate", R"({"id": "p", "status": "active", "totalVotes": 1})");
    dispatch("pollUpdate", R"({"id": "p", "status": "active", "totalVotes": 2})");
    dispatch("commandResult", R"({"channelId": "CHAN", "message": "ignored"})");
    dispatch("commandResult", R"({"message": "Title set"})");
    const auto events = bus_.history_snapshot().events;
    // The poll's second update replaced its card.
    ASSERT_EQ(rows(), (std::vector<std::string>{"hello", "yo", "", "Title set"}));
    EXPECT_EQ(events[0].text, "hello");
    EXPECT_TRUE(events[0].flags.edited);
    EXPECT_EQ(events[0].state, ChatState(chat_states::Live{}));  // "userbanned" is no event
    EXPECT_EQ(events[1].state, ChatState(chat_states::Deleted{"mod7"}));
    EXPECT_EQ(events[2].title, "Poll:  \u00b7 2 votes");
    EXPECT_EQ(events[3].text, "Title set");
    EXPECT_TRUE(events[3].flags.own);
    dispatch("userTimedOut", R"({"userId": "u1", "bannedByDisplayName": "Mo"})");
    dispatch("chatCleared", "{}");
    EXPECT_EQ(rows(), (std::vector<std::string>{"", "Title set"}));  // the card and the notice stay
}

TEST_F(OrbiskDispatch, PinsAndRaidSteps) {
    dispatch("messagePinned", R"({"messageId": "m"})");
    EXPECT_EQ(pinned(), (Pinned{"m", "", "", "", 0}));
    dispatch("messagePinned", R"({"messageId": "m", "senderUsername": "u", "expiresAt": -5})");
    EXPECT_EQ(pinned(), (Pinned{"m", "u", "", "", -5}));
    dispatch("messagePinned", R"({"expiresAt": 1.5})");
    EXPECT_EQ(pinned(), (Pinned{"", "", "", "", 0}));
    dispatch("messageUnpinned", "{}");
    EXPECT_EQ(pinned(), std::nullopt);

    using namespace raid_signal_kinds;
    dispatch("raidSessionStarted", R"({"sessionId": "s", "targetUsername": "t", "countdownEndsAt": 99})");
    dispatch("raidSessionStarted", R"({"targetUsername": "t"})");
    dispatch("raidSessionLaunched", R"({"targetUsername": "t", "viewerCount": -3})");
    dispatch("raidSessionLaunched", R"({"sessionId": "s"})");
    dispatch("raidSessionCancelled", R"({"reason": ""})");
    EXPECT_EQ(signals(), (std::vector<RaidSignalKind>{
                             Started{"s", "t", 99}, Launched{std::nullopt, "t", std::nullopt},
                             Cancelled{std::nullopt, "Raid cancelled."}}));
}

TEST(OrbiskDispatchEdits, AnEditedMessageGetsItsEmotesFromTheCatalogue) {
    OrbiskEmoteCatalog catalog;
    catalog.merge_into_index({{"pog", {"https://p", false}}});
    std::atomic<uint64_t> generation{0};
    ServiceEmoteStore store(generation);
    store.use_text_parts(ChatPlatform::orbisk,
                         [&](std::string_view text) { return orbisk_text_parts(text, catalog); });
    ChatBus bus(&store);
    RaidSignals raids;
    const auto dispatch = [&](std::string_view name, std::string_view payload) {
        dispatch_orbisk_chat_event(bus, raids, "chan", name, payload_of(payload), catalog);
    };
    dispatch("newMessage", R"({"id": "m1", "message": "pog"})");
    dispatch("messageEdited", R"({"messageId": "m1", "newText": "now pog!"})");
    chat_parts::Emote pog;
    pog.code = "pog";
    pog.url = "https://p";
    EXPECT_EQ(bus.history_snapshot().events.at(0).parts,
              (std::vector<ChatPart>{chat_parts::Text{"now "}, pog, chat_parts::Text{"!"}}));
}

}  // namespace
}  // namespace tandra::chat
