#include "chat/history_lookups.h"

#include <gtest/gtest.h>

#include <thread>

namespace tandra::chat {
namespace {

ChatEvent row(uint64_t eid, ChatPlatform platform, std::string channel, ChatEventKind kind,
              std::optional<std::string> native_id, std::optional<std::string> author_id,
              bool deleted = false) {
    ChatEvent event;
    event.eid = eid;
    event.platform = platform;
    event.channel = std::move(channel);
    event.kind = kind;
    event.native_id = std::move(native_id);
    if (author_id) {
        event.author = ChatAuthor{};
        event.author->id = *author_id;
    }
    if (deleted) {
        event.state = chat_states::Deleted{};
    }
    return event;
}

TEST(HistoryLookups, EachMatchOnceOldestFirst) {
    using K = ChatEventKind;
    const auto tw = ChatPlatform::twitch;
    std::deque<ChatEvent> history = {
        row(1, tw, "c", K::message, "m1", "u"),
        row(2, ChatPlatform::kick, "c", K::message, "m1", "u"),
        row(3, tw, "c", K::sub, "m1", "u"),
        row(4, tw, "c", K::message, std::nullopt, "u"),
        row(5, tw, "c", K::action, "m2", "u", true),
        row(6, tw, "other", K::message, "m3", "u"),
        row(7, tw, "c", K::message, "m4", std::nullopt),
        row(8, tw, "c", K::action, "m5", "u"),
    };
    const auto eids = [&](auto find) {
        HistoryCursor cursor(history);
        std::vector<uint64_t> out;
        while (ChatEvent* event = find(cursor)) {
            out.push_back(event->eid);
        }
        EXPECT_EQ(find(cursor), nullptr);  // a spent cursor stays spent
        return out;
    };
    EXPECT_EQ(eids([&](HistoryCursor& c) { return find_by_native_id(c, tw, "m1"); }),
              (std::vector<uint64_t>{1, 3}));
    EXPECT_EQ(eids([&](HistoryCursor& c) { return find_by_native_id(c, tw, ""); }),
              std::vector<uint64_t>{});
    EXPECT_EQ(eids([&](HistoryCursor& c) { return find_live_by_author(c, tw, "c", "u"); }),
              (std::vector<uint64_t>{1, 4, 8}));
    // The changes a caller makes through the cursor land in the history.
    HistoryCursor cursor(history);
    find_by_native_id(cursor, tw, "m5")->text = "changed";
    EXPECT_EQ(history.back().text, "changed");
}

TEST(HistoryLookups, WaitEndsOnAChangeOrItsTimeout) {
    std::mutex lock;
    std::condition_variable changed;
    uint64_t sequence = 4;
    std::unique_lock guard(lock);
    EXPECT_FALSE(wait_for_changes_after(guard, changed, sequence, 3, std::chrono::milliseconds(0)));
    EXPECT_TRUE(wait_for_changes_after(guard, changed, sequence, 4, std::chrono::milliseconds(20)));
    EXPECT_TRUE(guard.owns_lock());
    guard.unlock();
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard write(lock);
        ++sequence;
        changed.notify_all();
    });
    guard.lock();
    EXPECT_FALSE(
        wait_for_changes_after(guard, changed, sequence, 4, std::chrono::milliseconds::max()));
    EXPECT_EQ(sequence, 5u);
    guard.unlock();
    writer.join();
}

}  // namespace
}  // namespace tandra::chat
