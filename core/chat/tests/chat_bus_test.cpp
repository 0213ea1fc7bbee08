#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "chat/chat_bus.h"
#include "chat/emote_store.h"
#include "chat/text/message_bound.h"

namespace tandra::chat {
namespace {

ChatEvent event(int64_t ts, std::string text, ChatEventKind kind = ChatEventKind::message,
                std::string channel = "x", ChatPlatform platform = ChatPlatform::twitch) {
    ChatEvent e;
    e.ts = ts;
    e.kind = kind;
    e.text = text;
    e.parts = {chat_parts::Text{std::move(text)}};
    e.channel = std::move(channel);
    e.platform = platform;
    return e;
}

ChatEvent with_native_id(ChatEvent e, std::string id) {
    e.native_id = std::move(id);
    return e;
}

std::vector<std::string> texts(const HistorySnapshot& snapshot) {
    std::vector<std::string> out;
    for (const ChatEvent& e : snapshot.events) {
        out.push_back(e.text);
    }
    return out;
}

std::vector<ChatChange> changes_after(const ChatBus& bus, uint64_t after) {
    auto page = bus.changes_since(after, 1000);
    EXPECT_TRUE(page.has_value());
    return page ? page->changes : std::vector<ChatChange>{};
}

TEST(ChatBus, EventsAreNumberedAndFiledByTimeWithEqualTimesInArrivalOrder) {
    ChatBus bus;
    EXPECT_EQ(bus.publish_chat_event(event(20, "b")), 1u);
    EXPECT_EQ(bus.publish_chat_event(event(10, "a")), 2u);
    EXPECT_EQ(bus.publish_chat_event(event(20, "c")), 3u);
    const HistorySnapshot snapshot = bus.history_snapshot();
    EXPECT_EQ(texts(snapshot), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(snapshot.seq, 3u);
    // Each publishing logged its row, with the eid it was given.
    const std::vector<ChatChange> log = changes_after(bus, 0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(std::get<chat_changes::Row>(log[1]).row.eid, 2u);
    EXPECT_EQ(std::get<chat_changes::Row>(log[1]).row.text, "a");
}

TEST(ChatBus, TheHistoryAndTheLogKeepTheirNewestEntries) {
    ChatBus bus;
    // An event older than every row of a full history goes at once, but uses up its number.
    for (size_t i = 0; i < chat_history_limit; ++i) {
        bus.publish_chat_event(event(1000 + int64_t(i), "row"));
    }
    const uint64_t old = bus.publish_chat_event(event(1, "late"));
    EXPECT_EQ(old, chat_history_limit + 1);
    const HistorySnapshot full = bus.history_snapshot();
    ASSERT_EQ(full.events.size(), chat_history_limit);
    EXPECT_EQ(full.events.front().eid, 1u);
    EXPECT_NE(full.events.front().text, "late");

    for (size_t i = full.seq; i < chat_change_log_limit; ++i) {
        bus.publish_chat_event(event(9000, "more"));
    }
    EXPECT_TRUE(bus.changes_since(0, 1).has_value()) << "the log still reaches back to change 1";
    bus.publish_chat_event(event(9000, "one too many"));
    EXPECT_FALSE(bus.changes_since(0, 1).has_value()) << "change 1 was dropped";
    const auto from_one = bus.changes_since(1, 1);
    ASSERT_TRUE(from_one.has_value());
    EXPECT_EQ(from_one->last_seq, 2u);
}

TEST(ChatBus, PagesOfChanges) {
    ChatBus bus;
    struct Case {
        const char* name;
        uint64_t after;
        size_t limit;
        size_t count;
        uint64_t last;
    };
    EXPECT_EQ(bus.changes_since(7, 10)->last_seq, 7u) << "an empty log gives an empty page";
    for (int i = 0; i < 5; ++i) {
        bus.publish_chat_event(event(i, "m"));
    }
    const Case cases[] = {
        {"all", 0, 100, 5, 5},
        {"a limit gives the oldest", 1, 2, 2, 3},
        {"a limit of 0", 2, 0, 0, 2},
        {"after the last", 5, 10, 0, 5},
        {"beyond the last", 99, 10, 0, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = bus.changes_since(c.after, c.limit);
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->changes.size(), c.count);
        EXPECT_EQ(page->last_seq, c.last);
    }
}

TEST(ChatBus, AKnownNativeIdIsReplacedInItsPlaceAndAnUnknownOneIsPublished) {
    ChatBus bus;
    bus.publish_chat_event(with_native_id(event(10, "first"), "n1"));
    bus.publish_chat_event(event(20, "second"));
    const uint64_t seq = bus.sequence();
    EXPECT_EQ(bus.publish_or_replace_chat_event(with_native_id(event(99, "first, again"), "n1")),
              1u);
    EXPECT_EQ(bus.publish_or_replace_chat_event(with_native_id(event(30, "third"), "n9")), 3u);
    EXPECT_EQ(texts(bus.history_snapshot()),
              (std::vector<std::string>{"first, again", "second", "third"}));
    const std::vector<ChatChange> log = changes_after(bus, seq);
    ASSERT_EQ(log.size(), 2u);
    const auto& replaced = std::get<chat_changes::Replaced>(log[0]).row;
    EXPECT_EQ(replaced.eid, 1u);
    EXPECT_EQ(replaced.ts, 10) << "the row keeps its time";
    EXPECT_TRUE(std::holds_alternative<chat_changes::Row>(log[1]));
}

TEST(ChatBus, DeletionsMarkRowsAndUnfeatureFirst) {
    ChatBus bus;
    const uint64_t a = bus.publish_chat_event(with_native_id(event(1, "a"), "same"));
    const uint64_t b = bus.publish_chat_event(with_native_id(event(2, "b"), "same"));
    bus.publish_chat_event(
        with_native_id(event(3, "c", ChatEventKind::message, "x", ChatPlatform::kick), "same"));
    bus.set_featured_message(bus.history_snapshot().events[1]);
    uint64_t seq = bus.sequence();

    bus.mark_message_deleted(ChatPlatform::twitch, "nobody", "mod");
    EXPECT_EQ(bus.sequence(), seq) << "an unknown native id records nothing";

    bus.mark_message_deleted(ChatPlatform::twitch, "same", "mod");
    const std::vector<ChatChange> log = changes_after(bus, seq);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(std::get<chat_changes::Featured>(log[0]).row, std::nullopt);
    EXPECT_EQ(std::get<chat_changes::Deleted>(log[1]),
              (chat_changes::Deleted{{a, b}, std::string("mod")}));
    EXPECT_EQ(bus.pinned_message(), std::nullopt);
    const HistorySnapshot snapshot = bus.history_snapshot();
    EXPECT_TRUE(std::holds_alternative<chat_states::Deleted>(snapshot.events[0].state));
    EXPECT_TRUE(std::holds_alternative<chat_states::Live>(snapshot.events[2].state))
        << "the other platform's row with the same native id";

    // A ban removes only the author's live messages in the channel.
    seq = bus.sequence();
    auto by = [](ChatEvent e, std::string author, ChatEventKind kind) {
        e.author.emplace();
        e.author->id = std::move(author);
        e.kind = kind;
        return e;
    };
    bus.publish_chat_event(by(event(4, "follow"), "u1", ChatEventKind::follow));
    const uint64_t removed =
        bus.publish_chat_event(by(event(5, "spam"), "u1", ChatEventKind::message));
    bus.publish_chat_event(by(event(6, "fine"), "u2", ChatEventKind::message));
    seq = bus.sequence();
    bus.mark_user_messages_removed(ChatPlatform::twitch, "x", "u1", std::nullopt);
    const std::vector<ChatChange> ban = changes_after(bus, seq);
    ASSERT_EQ(ban.size(), 1u);
    EXPECT_EQ(std::get<chat_changes::Deleted>(ban[0]).eids, std::vector<uint64_t>{removed});
    seq = bus.sequence();
    bus.mark_user_messages_removed(ChatPlatform::twitch, "x", "u1", std::nullopt);
    EXPECT_EQ(bus.sequence(), seq) << "nothing left to remove";
}

TEST(ChatBus, AClearRemovesTheChannelsMessagesAndMovesItsClearPoint) {
    ChatBus bus;
    bus.publish_chat_event(event(1, "x message"));
    bus.publish_chat_event(event(2, "x follow", ChatEventKind::follow));
    bus.publish_chat_event(event(3, "y message", ChatEventKind::message, "y"));
    bus.publish_chat_event(event(4, "kick x", ChatEventKind::message, "x", ChatPlatform::kick));
    bus.clear_channel_chat(ChatPlatform::twitch, "x");
    EXPECT_EQ(texts(bus.history_snapshot()),
              (std::vector<std::string>{"x follow", "y message", "kick x"}));
    EXPECT_EQ(bus.clear_points(), (std::vector<ClearPoint>{{ChatPlatform::twitch, "x", 4}}));
    // A channel without rows is cleared too, and a second clear moves the same point.
    bus.clear_channel_chat(ChatPlatform::owncast, "empty");
    bus.publish_chat_event(event(5, "x again"));
    bus.clear_channel_chat(ChatPlatform::twitch, "x");
    EXPECT_EQ(bus.clear_points(), (std::vector<ClearPoint>{{ChatPlatform::twitch, "x", 5},
                                                           {ChatPlatform::owncast, "empty", 4}}));
    const std::vector<ChatChange> log = changes_after(bus, bus.sequence() - 1);
    EXPECT_EQ(std::get<chat_changes::Cleared>(log.at(0)),
              (chat_changes::Cleared{ChatPlatform::twitch, "x", 5}));
}

TEST(ChatBus, AnEditGivesTheRowsNewPartsWithTheChannelsEmotes) {
    std::atomic<uint64_t> generation{0};
    ServiceEmoteStore emotes(generation);
    emotes.follow_channel(ChatPlatform::twitch, "x", "42");
    emotes.put_channel_set(ChatPlatform::twitch, "x", EmoteService::bttv,
                           {{"e1", "Kappa", {"s1", "s2", "s3"}, false, false, EmoteService::bttv}});
    ChatBus bus(&emotes);
    // Publishing resolves the channel's emotes in the text parts.
    bus.publish_chat_event(with_native_id(event(1, "hi Kappa"), "n"));
    ASSERT_EQ(bus.history_snapshot().events[0].parts.size(), 2u);
    bus.set_featured_message(bus.history_snapshot().events[0]);
    const uint64_t seq = bus.sequence();

    bus.edit_chat_message(ChatPlatform::twitch, "n", "Kappa now");
    const ChatEvent row = bus.history_snapshot().events[0];
    EXPECT_EQ(row.text, "Kappa now");
    EXPECT_TRUE(row.flags.edited);
    ASSERT_EQ(row.parts.size(), 2u);
    EXPECT_EQ(std::get<chat_parts::Emote>(row.parts[0]).code, "Kappa");
    const std::vector<ChatChange> log = changes_after(bus, seq);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(std::get<chat_changes::Featured>(log[0]).row->text, "Kappa now");
    EXPECT_EQ(std::get<chat_changes::Edited>(log[1]),
              (chat_changes::Edited{row.eid, "Kappa now", row.parts}));
}

TEST(ChatBus, TextsAreBoundedWhereTheyEnter) {
    ChatBus bus;
    const std::string word(100'000, 'w');
    const std::string kept = std::string(chat_message_limit, 'w') + "\u2026";
    bus.publish_chat_event(with_native_id(event(10, word), "m1"));
    ChatEvent row = bus.history_snapshot().events.back();
    EXPECT_EQ(row.text, kept);
    EXPECT_EQ(row.parts, std::vector<ChatPart>{chat_parts::Text{kept}});
    EXPECT_EQ(row.meta, json::Value(json::Object{{"cut", true}}));

    bus.publish_or_replace_chat_event(with_native_id(event(10, "short"), "m1"));
    EXPECT_FALSE(is_cut(bus.history_snapshot().events.back()));
    bus.edit_chat_message(ChatPlatform::twitch, "m1", word);
    row = bus.history_snapshot().events.back();
    EXPECT_EQ(row.text, kept);
    EXPECT_TRUE(is_cut(row));
    EXPECT_TRUE(row.flags.edited);
    bus.edit_chat_message(ChatPlatform::twitch, "m1", "short again");
    EXPECT_FALSE(is_cut(bus.history_snapshot().events.back()));

    bus.set_pinned_message(ChatPlatform::twitch, Pinned{"m1", "ann", word, "mod", 0});
    EXPECT_EQ(bus.pinned_snapshot().front().second.text, kept);
}

TEST(ChatBus, AWaiterWakesOnTheNextChangeAndAnOldNumberReturnsAtOnce) {
    ChatBus bus;
    bus.publish_chat_event(event(1, "a"));
    EXPECT_EQ(bus.wait_for_changes(0, std::chrono::hours(1)), 1u);
    std::thread writer([&] { bus.publish_chat_event(event(2, "b")); });
    EXPECT_EQ(bus.wait_for_changes(1, std::chrono::hours(1)), 2u);
    writer.join();
    // A bound too large for the clock waits for the change instead of ending at once.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bus.publish_chat_event(event(3, "c"));
    });
    EXPECT_EQ(bus.wait_for_changes(2, std::chrono::milliseconds::max()), 3u);
    late.join();
}

// A reader that is ending is woken by its stop, rather than waiting out its timeout (an hour
// here): asked before the wait it returns at once, asked during it the waiter wakes.
TEST(ChatBus, AWaiterReturnsOnItsStopWithoutWaitingOutItsTimeout) {
    ChatBus bus;
    bus.publish_chat_event(event(1, "a"));
    for (const bool stopped_first : {true, false}) {
        SCOPED_TRACE(stopped_first);
        std::stop_source stop;
        if (stopped_first) {
            stop.request_stop();
        }
        std::future<uint64_t> waited = std::async(std::launch::async, [&] {
            return bus.wait_for_changes(1, std::chrono::hours(1), stop.get_token());
        });
        if (!stopped_first) {
            // The waiter may or may not be asleep yet: the stop wakes it either way.
            std::this_thread::yield();
            stop.request_stop();
        }
        const bool woke = waited.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        if (!woke) {
            bus.publish_chat_event(event(2, "b"));  // ends the waiter, so the failure is told
        }
        ASSERT_TRUE(woke) << "the waiter slept through its stop";
        EXPECT_EQ(waited.get(), 1u) << "nothing changed";
    }
}

TEST(ChatBus, ConnectionStatesAndChannelsAreLoggedOnlyWhenTheyChange) {
    ChatBus bus;
    bus.set_platform_channel(ChatPlatform::twitch, "   ");
    bus.set_platform_channel(ChatPlatform::twitch, "  studio \n");
    EXPECT_EQ(bus.sequence(), 0u) << "a channel without a connection state logs nothing";
    bus.set_connection_state(ChatPlatform::twitch, connections::Live{});
    bus.set_connection_state(ChatPlatform::twitch, connections::Live{});
    bus.set_connection_state(ChatPlatform::twitch, connections::Retrying{"timeout"});
    bus.set_connection_state(ChatPlatform::twitch, connections::Retrying{"refused"});
    bus.set_platform_channel(ChatPlatform::twitch, "studio");
    bus.set_platform_channel(ChatPlatform::twitch, "other");
    bus.set_connection_state(ChatPlatform::kick, connections::Connecting{});
    const std::vector<ChatChange> log = changes_after(bus, 0);
    const std::vector<ChatChange> expected = {
        chat_changes::ConnectionChanged{ChatPlatform::twitch, connections::Live{}, "studio"},
        chat_changes::ConnectionChanged{ChatPlatform::twitch, connections::Retrying{"timeout"},
                                        "studio"},
        chat_changes::ConnectionChanged{ChatPlatform::twitch, connections::Retrying{"refused"},
                                        "studio"},
        chat_changes::ConnectionChanged{ChatPlatform::twitch, connections::Retrying{"refused"},
                                        "other"},
        chat_changes::ConnectionChanged{ChatPlatform::kick, connections::Connecting{},
                                        std::nullopt},
    };
    EXPECT_EQ(log, expected);
    // Tables by the platform's JSON text; viewer counts by its plain key.
    bus.set_viewer_count(ChatPlatform::youtube, 12);
    bus.set_viewer_count(ChatPlatform::twitch, 3);
    bus.set_viewer_count(ChatPlatform::twitch, std::nullopt);
    EXPECT_EQ(bus.channels_snapshot(),
              (std::vector<std::pair<std::string, std::string>>{{"\"twitch\"", "other"}}));
    EXPECT_EQ(bus.connections_snapshot().front().first, "\"kick\"");
    EXPECT_EQ(bus.viewer_counts_snapshot(),
              (std::vector<std::pair<std::string, uint64_t>>{{"youtube", 12}}));
    EXPECT_EQ(bus.sequence(), 5u) << "viewer counts are not logged";
}

TEST(ChatBus, PinnedMessagesAreLoggedEveryTime) {
    ChatBus bus;
    const Pinned pin{"n1", "someone", "read the rules", "mod", 99};
    bus.set_pinned_message(ChatPlatform::youtube, pin);
    bus.set_pinned_message(ChatPlatform::youtube, pin);
    EXPECT_EQ(bus.pinned_snapshot(),
              (std::vector<std::pair<std::string, Pinned>>{{"\"youtube\"", pin}}));
    bus.set_pinned_message(ChatPlatform::youtube, std::nullopt);
    EXPECT_TRUE(bus.pinned_snapshot().empty());
    const std::vector<ChatChange> log = changes_after(bus, 0);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(std::get<chat_changes::PinnedChanged>(log[2]).pinned, std::nullopt);
}

TEST(ChatBus, TheStudiosOwnEchoIsFlaggedForThirtySeconds) {
    std::chrono::steady_clock::time_point now{};
    ChatBus bus(nullptr, [&] { return now; });
    auto from = [](std::string login, std::string text) {
        ChatEvent e = event(1, std::move(text));
        e.author.emplace();
        e.author->login = std::move(login);
        e.author->id = "id-" + e.author->login;
        return e;
    };
    const auto own = [&](const ChatEvent& e) {
        const uint64_t eid = bus.publish_chat_event(e);
        for (const ChatEvent& row : bus.history_snapshot().events) {
            if (row.eid == eid) {
                return row.flags.own;
            }
        }
        return false;
    };
    bus.note_sent_message(ChatPlatform::twitch, "before the channel");
    EXPECT_FALSE(own(from("studio", "before the channel"))) << "no channel, nothing noted";
    bus.set_platform_channel(ChatPlatform::twitch, "Studio");
    bus.note_sent_message(ChatPlatform::twitch, "hello all");
    now += std::chrono::seconds(10);
    EXPECT_TRUE(own(from("studio", "hello all"))) << "the login, letter case aside";
    EXPECT_FALSE(own(from("viewer", "hello all")));
    EXPECT_FALSE(own(from("studio", "hello all!")));
    now += std::chrono::seconds(21);
    EXPECT_FALSE(own(from("studio", "hello all"))) << "31 s later";
}

TEST(ChatBus, OnlyEventRowsAreReplayedAndAsNewRowsOfThePresent) {
    ChatBus bus(nullptr, std::chrono::steady_clock::now, [] { return int64_t{777}; });
    const uint64_t message = bus.publish_chat_event(with_native_id(event(5, "hi"), "m"));
    const uint64_t raid =
        bus.publish_chat_event(with_native_id(event(6, "raid", ChatEventKind::raid), "r"));
    EXPECT_EQ(bus.replay_chat_event(message), std::nullopt);
    EXPECT_EQ(bus.replay_chat_event(99), std::nullopt);
    const std::optional<uint64_t> again = bus.replay_chat_event(raid);
    ASSERT_EQ(again, raid + 1);
    const ChatEvent copy = bus.history_snapshot().events.back();
    EXPECT_EQ(copy.eid, *again);
    EXPECT_EQ(copy.ts, 777);
    EXPECT_TRUE(copy.flags.replay);
    EXPECT_EQ(copy.native_id, std::nullopt);
}

}  // namespace
}  // namespace tandra::chat
