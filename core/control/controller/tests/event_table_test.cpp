// The table of events pushed to remote clients.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "control/controller/event_table.h"
#include "json/write.h"

namespace tandra::control {
namespace {

TEST(EventTable, FindsARowByItsExactId) {
    struct Case {
        std::string id;
        const char* name;  // nullptr: no row
        const char* topic;
        const char* push_name;
    };
    const std::vector<Case> cases = {
        {"scene.changed", "Scene changed", "scenes", "scene.changed"},
        {"activity.card", "Card", "activity", "activity"},
        {"activity.follow", "Follow", "activity", "activity"},
        {"activity.updated", "Activity updated", "activity", "activity.updated"},
        {"obs.custom_event", "Custom event", "activity", "obs.customEvent"},
        {"captions.sent", "Captions sent", "stream", "captions.sent"},
        {"replay.saved", "Replay saved", "replay", "replay.saved"},
        {"activity.cards", nullptr, nullptr, nullptr},
        {"Activity.card", nullptr, nullptr, nullptr},
        {"activity.car", nullptr, nullptr, nullptr},
        {"obs.customEvent", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const EventEntry* entry = find_event(c.id);
        if (c.name == nullptr) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->topic, c.topic);
        EXPECT_EQ(entry->push_name, c.push_name);
    }
}

TEST(EventTable, KeepsTheCatalogOrderWithUniqueIds) {
    EXPECT_EQ(EVENT_TABLE.front().id, "scene.changed");
    EXPECT_EQ(EVENT_TABLE[13].id, "activity.updated");
    EXPECT_EQ(EVENT_TABLE.back().id, "captions.sent");
    std::set<std::string_view> ids;
    for (const EventEntry& entry : EVENT_TABLE) {
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        EXPECT_FALSE(entry.description.empty()) << entry.id;
        // Only the eight activity kinds before "activity.updated" and the custom event are
        // pushed under another name.
        const bool renamed = entry.push_name != entry.id;
        const bool activity_kind =
            entry.id.starts_with("activity.") && entry.id != "activity.updated";
        EXPECT_EQ(renamed, activity_kind || entry.id == "obs.custom_event") << entry.id;
    }
}

TEST(EventTable, ListsARowWithoutItsPushName) {
    EXPECT_EQ(json::to_compact_text(event_entry_to_json(*find_event("chat.edited"))),
              R"({"description":"A chat message was edited.","id":"chat.edited",)"
              R"("name":"Chat message edited","topic":"chat"})");
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST(EventTable, NamesAnActivityKindOnlyWhenTheCatalogueHasIt) {
    EXPECT_EQ(activity_event_name("follow"), std::optional<std::string_view>("activity.follow"));
    EXPECT_EQ(activity_event_name("gift_sub"),
              std::optional<std::string_view>("activity.gift_sub"));
    EXPECT_EQ(activity_event_name("poll"), std::nullopt);
    EXPECT_EQ(activity_event_name("Follow"), std::nullopt);
    EXPECT_EQ(activity_event_name(""), std::nullopt);
}

}  // namespace
}  // namespace tandra::control
