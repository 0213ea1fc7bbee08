// Chat from the chat bus to the trigger queue: what a chat event becomes for chat triggers, and
// the worker that follows the bus.

#include <gtest/gtest.h>

#include "automation/triggers/chat_forwarding.h"
#include "automation/triggers/tests/recording_firing.h"
#include "chat/chat_bus.h"
#include "json/text_reader.h"
#include "testing/poll_until.h"

namespace tandra::testing {
namespace {

ChatEvent bus_message(std::string text, std::string native_id) {
    ChatEvent e;
    e.platform = ChatPlatform::twitch;
    e.channel = "streamer";
    e.native_id = std::move(native_id);
    e.text = std::move(text);
    ChatAuthor author;
    author.id = "42";
    author.login = "viewer";
    author.display = "Viewer";
    author.roles.moderator = true;
    author.roles.subscriber = true;
    author.badges = {ChatBadge{"moderator/1", "Moderator", {}, false}};
    e.author = author;
    e.flags.first_message = true;
    return e;
}

TEST(ChatForwarding, TurnsBusEventsIntoTriggerEvents) {
    ChatEvent tip = bus_message("thanks!", "t-1");
    tip.kind = ChatEventKind::support;
    tip.amount = ChatAmount{4.99, "USD", "$4.99", {}, {}};
    const std::optional<ChatTriggerEvent> e = chat_trigger_event_from(tip);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, ChatKind::support);
    EXPECT_EQ(e->platform, "twitch");
    EXPECT_EQ(e->user_id, "42");
    EXPECT_EQ(e->user, "viewer");
    EXPECT_EQ(e->roles, (std::vector<ChatRole>{ChatRole::moderator, ChatRole::subscriber}));
    EXPECT_EQ(e->amount, 4.99);
    EXPECT_EQ(e->unit, "USD");
    EXPECT_EQ(e->id, "t-1");
    EXPECT_FALSE(e->synthetic);
    EXPECT_EQ(e->extra, (std::map<std::string, std::string>{{"amount.display", "$4.99"},
                                                             {"chat.badges", "moderator/1"},
                                                             {"chat.first", "true"},
                                                             {"chat.native_id", "t-1"},
                                                             {"chat.reply_to", ""},
                                                             {"chat.roles", "moderator,subscriber"}}));

    ChatEvent reward = bus_message("", "r-1");
    reward.kind = ChatEventKind::redemption;
    reward.title = "Hydrate";
    EXPECT_EQ(chat_trigger_event_from(reward)->reward, "Hydrate");
    ChatEvent sample = bus_message("hi", "s-1");
    sample.meta = *json::parse_json_value(R"({"sample": true})");
    EXPECT_TRUE(chat_trigger_event_from(sample)->synthetic);
    ChatEvent deleted = bus_message("gone", "d-1");
    deleted.state = chat_states::Deleted{};
    EXPECT_EQ(chat_trigger_event_from(deleted), std::nullopt);
    ChatEvent card = bus_message("", "c-1");
    card.kind = ChatEventKind::card;
    EXPECT_EQ(chat_trigger_event_from(card), std::nullopt);
}

TEST(ChatForwarding, OffersNewBusEventsToTheQueueAndCountsWhatDoesNotFit) {
    chat::ChatBus bus;
    bus.publish_chat_event(bus_message("before the worker", "old"));
    RecordingFiring firing;
    auto [tx, rx] = make_channel<TriggerEvent>(1);
    {
        NamedThread worker = start_chat_forwarding(bus, bus.sequence(), tx, firing);
        bus.publish_chat_event(bus_message("hello", "m-1"));
        bus.publish_chat_event(bus_message("no room for me", "m-2"));
        ASSERT_TRUE(poll_until([&] {
            std::lock_guard lock(firing.mutex);
            return firing.dropped == 1;
        }));
        auto first = rx.try_recv();
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(std::get<trigger_events::Chat>(*first).event.message, "hello");
    }
    EXPECT_FALSE(rx.try_recv().has_value()) << "what came before the worker is not offered";
}

TEST(ChatForwarding, ABacklogTheBusForgotIsCountedAsDroppedAndTheNewestEntriesFollow) {
    chat::ChatBus bus;
    const uint64_t start = bus.sequence();
    // More entries than the bus's change log keeps arrive before the worker first reads.
    const uint64_t published = chat::chat_change_log_limit + 10;
    for (uint64_t i = 0; i < published; ++i) {
        bus.publish_chat_event(bus_message("early", "e-" + std::to_string(i)));
    }
    const uint64_t skipped = bus.sequence() - start;
    RecordingFiring firing;
    auto [tx, rx] = make_channel<TriggerEvent>(4);
    NamedThread worker = start_chat_forwarding(bus, start, tx, firing);
    ASSERT_TRUE(poll_until([&] {
        std::lock_guard lock(firing.mutex);
        return firing.dropped != 0;
    }));
    {
        std::lock_guard lock(firing.mutex);
        EXPECT_EQ(uint64_t(firing.dropped), skipped) << "the skipped sequence numbers, counted once";
    }
    bus.publish_chat_event(bus_message("after the gap", "late"));
    std::optional<TriggerEvent> next;
    ASSERT_TRUE(poll_until([&] {
        if (auto received = rx.try_recv()) {
            next = std::move(*received);
        }
        return next.has_value();
    }));
    EXPECT_EQ(std::get<trigger_events::Chat>(*next).event.message, "after the gap");
    EXPECT_FALSE(rx.try_recv().has_value()) << "nothing of the forgotten backlog is offered";
}

}  // namespace
}  // namespace tandra::testing
