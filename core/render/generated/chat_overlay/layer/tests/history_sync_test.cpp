#include <gtest/gtest.h>

#include "overlay_fakes.h"
#include "render/generated/chat_overlay/layer/history_sync.h"

namespace tandra::chat_overlay {
namespace {

std::vector<uint64_t> ids(const ChatOverlayState& s) {
    std::vector<uint64_t> out;
    for (const ChatEvent& e : s.rows) {
        out.push_back(e.eid);
    }
    return out;
}

std::shared_ptr<const RowPicture> some_picture() {
    return std::make_shared<const RowPicture>();
}

TEST(HistorySync, TheFirstUpdateReloadsTheNewestRowsSettledAndSilent) {
    FakeBus bus;
    FakeEmotes emotes;
    for (uint64_t i = 1; i <= 250; ++i) {
        bus.history.push_back(chat_event(i, 1000 + i, ChatEventKind::follow));
    }
    bus.clears.push_back({ChatPlatform::twitch, "x", 60});
    bus.seq = 7;
    bus.pinned = chat_event(9, 5);
    ChatOverlayState state = new_overlay_state();
    sync_overlay_history(state, bus, emotes, 100000);
    EXPECT_EQ(state.rows.size(), 190u);
    EXPECT_EQ(state.rows.front().eid, 61u);
    EXPECT_TRUE(state.synced);
    EXPECT_EQ(state.bus_seq, 7u);
    EXPECT_TRUE(state.new_event_ids.empty());  // no alerts
    EXPECT_EQ(state.last_alert_check, 100000);
    EXPECT_EQ(state.arrivals.at(61), 1061);       // min(now - 320, ts)
    EXPECT_EQ(state.pinned_since, 100000 - 320);  // no pop-in after a reload
    ASSERT_TRUE(state.pinned);

    FakeBus big;
    for (uint64_t i = 1; i <= 250; ++i) {
        big.history.push_back(chat_event(i, i));
    }
    ChatOverlayState fresh;
    sync_overlay_history(fresh, big, emotes, 0);
    EXPECT_EQ(fresh.rows.size(), 200u);
    EXPECT_EQ(fresh.rows.front().eid, 51u);
    EXPECT_EQ(fresh.arrivals.at(51), -320);
}

TEST(HistorySync, AddedRowsKeepTimeOrderAndTheNewestTwoHundred) {
    FakeBus bus;
    FakeEmotes emotes;
    ChatOverlayState state;
    sync_overlay_history(state, bus, emotes, 0);
    bus.push(chat_changes::Row{chat_event(1, 50)});
    bus.push(chat_changes::Row{chat_event(2, 50, ChatEventKind::sub)});
    bus.push(chat_changes::Row{chat_event(3, 50)});
    bus.push(chat_changes::Row{chat_event(4, 10)});
    sync_overlay_history(state, bus, emotes, 1000);
    EXPECT_EQ(ids(state), (std::vector<uint64_t>{4, 1, 2, 3}));
    EXPECT_EQ(state.new_event_ids, (std::vector<uint64_t>{2}));
    EXPECT_EQ(state.arrivals.at(3), 1000);

    for (uint64_t i = 5; i <= 200; ++i) {
        bus.push(chat_changes::Row{chat_event(i, 100 + i)});
    }
    sync_overlay_history(state, bus, emotes, 2000);
    state.pictures[4] = some_picture();
    bus.push(chat_changes::Row{chat_event(201, 1000)});
    sync_overlay_history(state, bus, emotes, 3000);
    EXPECT_EQ(state.rows.size(), 200u);
    EXPECT_EQ(state.rows.front().eid, 1u);
    EXPECT_FALSE(state.pictures.contains(4));
    EXPECT_FALSE(state.arrivals.contains(4));
}

TEST(HistorySync, EditsDeletionsReplacementsAndPins) {
    FakeBus bus;
    FakeEmotes emotes;
    bus.history = {chat_event(1, 1), chat_event(2, 2), chat_event(3, 3)};
    ChatOverlayState state;
    sync_overlay_history(state, bus, emotes, 0);
    state.pictures[1] = some_picture();
    state.pictures[2] = some_picture();
    state.pictures[99] = some_picture();
    bus.push(chat_changes::Edited{1, "new text", {}});
    bus.push(chat_changes::Deleted{{2}, std::nullopt});
    bus.push(chat_changes::Edited{99, "gone", {}});  // a row the overlay does not hold
    ChatEvent replacement = chat_event(3, 3, ChatEventKind::message, "replaced");
    bus.push(chat_changes::Replaced{replacement});
    bus.push(chat_changes::Featured{chat_event(1, 1)});
    sync_overlay_history(state, bus, emotes, 500);
    EXPECT_EQ(ids(state), (std::vector<uint64_t>{1, 3}));
    EXPECT_EQ(state.rows[0].text, "new text");
    EXPECT_TRUE(state.rows[0].flags.edited);
    ASSERT_EQ(state.rows[0].parts.size(), 1u);
    EXPECT_EQ(std::get<chat_parts::Text>(state.rows[0].parts[0]).text, "parsed:new text");
    EXPECT_EQ(state.rows[1].text, "replaced");
    EXPECT_TRUE(state.pictures.empty());
    EXPECT_EQ(state.pinned_since, 500);
}

TEST(HistorySync, AClearKeepsEventsWhoseAlertIsStillDue) {
    FakeBus bus;
    FakeEmotes emotes;
    ChatOverlayState state;
    sync_overlay_history(state, bus, emotes, 0);
    bus.push(chat_changes::Row{chat_event(1, 1)});
    bus.push(chat_changes::Row{chat_event(2, 2, ChatEventKind::follow)});
    ChatEvent other_channel = chat_event(3, 3);
    other_channel.channel = "y";
    bus.push(chat_changes::Row{other_channel});
    ChatEvent youtube = chat_event(4, 4);
    youtube.platform = ChatPlatform::youtube;
    bus.push(chat_changes::Row{youtube});
    bus.push(chat_changes::Cleared{ChatPlatform::twitch, "x", 0});
    sync_overlay_history(state, bus, emotes, 10);
    EXPECT_EQ(ids(state), (std::vector<uint64_t>{2, 3, 4}));
}

TEST(HistorySync, DeletingTheShowingRowRestartsTheWaitingSlots) {
    FakeBus bus;
    FakeEmotes emotes;
    bus.history = {chat_event(1, 1), chat_event(2, 2), chat_event(3, 3)};
    ChatOverlayState state;
    sync_overlay_history(state, bus, emotes, 0);
    state.slot_length = 5600;
    state.schedule = {{1, 0}, {2, 5600}, {3, never_shown}};
    bus.push(chat_changes::Deleted{{1}, std::nullopt});
    sync_overlay_history(state, bus, emotes, 1000);
    EXPECT_TRUE(state.schedule.empty());
    EXPECT_EQ(state.queue_free_at, 1000);
}

TEST(HistorySync, ALogThatNoLongerReachesBackReloads) {
    FakeBus bus;
    FakeEmotes emotes;
    ChatOverlayState state;
    sync_overlay_history(state, bus, emotes, 0);
    state.pictures[5] = some_picture();
    bus.log.emplace_back(10, chat_changes::Row{chat_event(5, 5)});
    bus.seq = 10;
    bus.history = {chat_event(5, 5)};
    sync_overlay_history(state, bus, emotes, 100);
    EXPECT_TRUE(state.pictures.empty());
    EXPECT_EQ(state.bus_seq, 10u);
    EXPECT_EQ(ids(state), (std::vector<uint64_t>{5}));
}

}  // namespace
}  // namespace tandra::chat_overlay
