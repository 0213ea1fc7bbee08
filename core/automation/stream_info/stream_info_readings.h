#pragma once
// What each platform showed when last read, the changes made on a platform's own site (numbered
// and listed for the editor to poll), whether the platforms disagree, and the followed platform
// of each collection. These run inside a store visit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/stream_info/stream_info.h"
#include "json/value.h"

namespace tandra {

// Merges an update into a stored reading: present members replace; a new category id without a
// name clears the stored name (it named the old category).
void merge_seen(StreamInfoSeen& stored, StreamInfoSeen update);
// The fields that differ between two readings: "title", "category", "tags", in that order.
std::vector<std::string> diff_seen(const StreamInfoSeen& earlier, const StreamInfoSeen& later);

// Notes what a platform shows now and keeps the file. A platform that changed something since
// its last reading gives a numbered change, taken into the record; a first reading never does
// (it fills an empty record).
std::optional<SeenChange> note_platform_reading(StreamInfoBook& book, std::string_view platform,
                                                StreamInfoSeen reading);
// Merges what a platform took from the studio into its reading and keeps the file; no change.
void set_seen(StreamInfoBook& book, std::string_view platform, StreamInfoSeen update);
const StreamInfoSeen* find_seen(const StreamInfoBook& book, std::string_view platform);

void mark_change_sent(StreamInfoBook& book, uint64_t seq, const std::vector<std::string>& platforms);
std::vector<SeenChange> changes_after(const StreamInfoBook& book, uint64_t seq);
void clear_changes(StreamInfoBook& book);

// What one platform (or the studio, "tandra") holds, for the user to choose from.
struct Holding {
    std::string platform;
    std::optional<std::string> title;
    std::optional<std::string> category_id;
    std::optional<std::string> category;  // the category's name
};
struct Disagreement {
    std::vector<std::string> fields;  // "title" first, then "category"
    std::vector<Holding> holdings;    // in platform order, the studio's own last
};
// None when the platforms read (with a reading) agree with the record.
std::optional<Disagreement> compare_platforms(const StreamInfoBook& book,
                                              const std::vector<std::string>& platforms);
// {"fields": [...], "holdings": [{"category"?, "category_id"?, "platform", "title"?}]}.
json::Value disagreement_json(const Disagreement& disagreement);
// "title: Twitch: A · Tandra: B; category: ..." for messages.
std::string disagreement_text(const Disagreement& disagreement);

// {"category", "fields", "platform", "seq", "sent_to"?, "title"}.
json::Value change_to_json(const SeenChange& change);
json::Value changes_to_json(const std::vector<SeenChange>& changes);

// ---- Following one platform ----

// The collection follows `platform` (none or empty: nothing); always keeps the file.
Kept set_follow(StreamInfoBook& book, const std::optional<std::string>& platform);
std::optional<std::string> followed_platform(const StreamInfoBook& book);
// Takes the followed platform's reading into the record when it is among those just read;
// true when the record changed (the file is then kept).
bool apply_followed_platform(StreamInfoBook& book, const std::vector<std::string>& platforms);
// apply_followed_platform, then compare_platforms; sets the disagreement flag.
std::optional<Disagreement> follow_and_compare(StreamInfoBook& book,
                                               const std::vector<std::string>& platforms);

// Where a change seen on the followed platform goes.
struct FollowPlan {
    std::string followed;
    std::vector<std::string> targets;  // in platform order
    std::vector<std::string> fields;
    stream_automation::StreamInfo record;
};
std::optional<FollowPlan> plan_follow_push(const StreamInfoBook& book, const SeenChange& change,
                                           const std::vector<std::string>& signed_in);

}  // namespace tandra
