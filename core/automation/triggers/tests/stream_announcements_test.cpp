// The stream title and category announcements and the listeners they tell.

#include <gtest/gtest.h>

#include <vector>

#include "automation/stream_info/stream_info.h"
#include "automation/triggers/stream_announcements.h"
#include "automation/triggers/stream_info_link.h"

namespace tandra::testing {
namespace {

using Titles = std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>>;

// What the listener has been told so far: titles as (old, new), a category change as ("c", "c").
Titles drain(Receiver<DynamicEvent>& rx) {
    Titles seen;
    while (auto event = rx.try_recv()) {
        if (const auto* t = std::get_if<dynamic_events::TitleChanged>(&*event)) {
            seen.emplace_back(t->old_title, t->new_title);
        } else {
            seen.emplace_back("c", "c");
        }
    }
    return seen;
}

TEST(StreamAnnouncements, TellsTitleChangesOnceWithTheTitleTheyReplace) {
    StreamAnnouncements a;
    auto [tx, rx] = make_channel<DynamicEvent>(dynamic_event_capacity);
    a.add_stream_listener(tx);
    a.announce_title_change("Speedrun");
    a.announce_title_change("Speedrun");
    a.announce_title_change("   ");
    a.announce_title_change(" Speedrun ");
    a.announce_title_change("Speedrun");
    EXPECT_EQ(drain(rx), (Titles{{std::nullopt, "Speedrun"},
                                 {"Speedrun", std::nullopt},
                                 {std::nullopt, " Speedrun "},
                                 {" Speedrun ", "Speedrun"}}));
    EXPECT_EQ(a.current_title(), "Speedrun");
}

TEST(StreamAnnouncements, KeepsACategoryOfSpacesButNotAnEmptyOne) {
    StreamAnnouncements a;
    auto [tx, rx] = make_channel<DynamicEvent>(dynamic_event_capacity);
    a.add_stream_listener(tx);
    a.announce_category_change("");
    EXPECT_EQ(a.current_category(), std::nullopt);
    EXPECT_TRUE(drain(rx).empty()) << "none to none is no change";
    a.announce_category_change(" ");
    EXPECT_EQ(a.current_category(), " ");
    a.announce_category_change(" ");
    EXPECT_EQ(drain(rx), (Titles{{"c", "c"}}));
}

TEST(StreamAnnouncements, DropsAListenerWhoseReceiverWentAndTellsTheOthers) {
    StreamAnnouncements a;
    auto [gone_tx, gone_rx] = make_channel<DynamicEvent>(dynamic_event_capacity);
    auto [tx, rx] = make_channel<DynamicEvent>(dynamic_event_capacity);
    a.add_stream_listener(gone_tx);
    a.add_stream_listener(tx);
    { auto dropped = std::move(gone_rx); }
    a.announce_category_change("chess");
    a.announce_category_change("go");
    EXPECT_EQ(drain(rx).size(), 2u);
    // Without listeners an announcement only stores.
    StreamAnnouncements alone;
    alone.announce_title_change("x");
    EXPECT_EQ(alone.current_title(), "x");
}

TEST(StreamAnnouncements, GivesTheLocalTimeWithTheCurrentStreamInfo) {
    StreamAnnouncements a;
    a.announce_category_change("chess");
    const MatchContext context = dynamic_context(a);
    EXPECT_EQ(context.category, "chess");
    EXPECT_EQ(context.title, std::nullopt);
    EXPECT_LE(context.minute_of_day, 1439);
    EXPECT_LE(context.weekday, 6);
    EXPECT_GE(context.month, 1);
}

TEST(StreamAnnouncements, HearTheTitleAndCategoryTheStreamInfoStoreKeeps) {
    StreamAnnouncements& announcements = stream_announcements();
    auto [tx, rx] = make_channel<DynamicEvent>(dynamic_event_capacity);
    announcements.add_stream_listener(tx);
    announce_stream_info_to(announcements);
    stream_automation::StreamInfo record;
    record.title = "Speedrun night";
    record.category.name = "Chess";
    keep_stream_info_record(record);
    set_stream_info_announcer({});
    EXPECT_EQ(announcements.current_title(), "Speedrun night");
    EXPECT_EQ(announcements.current_category(), "Chess");
    EXPECT_FALSE(drain(rx).empty());
}

}  // namespace
}  // namespace tandra::testing
