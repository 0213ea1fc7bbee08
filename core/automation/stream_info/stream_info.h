#pragma once
// The studio's one stream title, category and tag set, shared by every platform and shown by
// text layers ("{title}", "{category}", "{tags}"): a process-wide store that loads itself from
// "stream-info.json" and "stream-info-categories.json" in the data folder on first use and keeps
// every change there. Without a data folder it lives in memory only and writes nothing. A file
// that can't be read is moved aside (to its name with ".unreadable") so that the next write never
// replaces what the user may still want back.
//
// Every operation is a short visit under the lock "book" (visit_store); after the lock is
// released the visit tells the automation engine the current category and title, so rules that
// wait for a change fire, and may make visits of their own. No platform is contacted in a visit.
// Each change of the record moves a revision counter, so readers that keep something made from
// the record (the text variables' snapshot) know to make it again without taking the lock.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "automation/stream_info/stream_info_file.h"

namespace tandra {

// One change seen on a platform's own site, numbered by the store.
struct SeenChange {
    uint64_t seq = 0;
    std::string platform;
    std::vector<std::string> fields;   // among "title", "category", "tags"
    std::vector<std::string> sent_to;  // platforms the change was carried to
    std::optional<std::string> title;
    std::optional<std::string> category;

    friend bool operator==(const SeenChange&, const SeenChange&) = default;
};

// The store's state. What the files hold is kept whole, so keeping a new record never drops
// the platforms' readings, the followed platforms or the platforms left alone.
struct StreamInfoBook {
    stream_automation::StreamInfo record;
    std::vector<std::string> off;
    std::vector<SeenChange> changes;  // oldest first; memory only
    std::optional<std::filesystem::path> folder;  // none: nothing is ever written
    std::optional<std::string> collection;        // never empty
    std::map<std::string, StreamInfoSeen> platforms;
    std::map<std::string, std::string> follow;
    RememberedCategories categories;
    uint64_t change_counter = 0;  // memory only
    bool disagreement = false;    // memory only: the platforms showed different stream info
};

// A book from the folder's two files: defaults without a folder, and for a file that is missing
// or can't be read (such a file is moved aside; nothing else is written).
StreamInfoBook load_stream_info_book(const std::optional<std::filesystem::path>& folder);

// Write "stream-info.json" / "stream-info-categories.json" when the book has a folder. A failed
// write is said on standard error and given back; the book keeps its state, nothing is retried.
using Kept = std::expected<void, std::string>;
Kept keep_stream_info(const StreamInfoBook& book);
Kept keep_category_choices(const StreamInfoBook& book);

void set_book_collection(StreamInfoBook& book, std::optional<std::string> collection);
// The book's collection, or the empty text: the key of the follow map.
std::string collection_key(const StreamInfoBook& book);
// Replaces the record, clears the disagreement flag and keeps the file.
void replace_record(StreamInfoBook& book, stream_automation::StreamInfo record);
// Replaces the off list and keeps the file, unless it is the same list in the same order.
Kept replace_off_list(StreamInfoBook& book, std::vector<std::string> off);

// ---- What the store tells the automation engine ----

// The engine's announcements (its "category" and "title" locks are its own). Unset members do
// nothing; an engine installs them when it starts.
struct StreamInfoAnnouncer {
    std::function<std::optional<std::string>()> last_announced_category;
    std::function<void(std::optional<std::string>)> announce_category_change;
    std::function<void(std::optional<std::string>)> announce_title_change;
};
void set_stream_info_announcer(StreamInfoAnnouncer announcer);

// ---- The process's store ----

// Runs `operation` on the loaded store under "book" and gives its result; then, with the lock
// released, announces the category (when the visit changed its key, or the engine last heard
// another one) and the title. The operation must not block on the network or visit again.
void visit_stream_info_book(const std::function<void(StreamInfoBook&)>& operation);

template <typename F>
auto visit_store(F&& operation) -> std::invoke_result_t<F&, StreamInfoBook&> {
    using Result = std::invoke_result_t<F&, StreamInfoBook&>;
    if constexpr (std::is_void_v<Result>) {
        visit_stream_info_book([&](StreamInfoBook& book) { operation(book); });
    } else {
        std::optional<Result> result;
        visit_stream_info_book([&](StreamInfoBook& book) { result.emplace(operation(book)); });
        return std::move(*result);
    }
}

// Replaces the store with one loaded from `folder`, which every later change is kept in, and
// announces its category and title.
void set_stream_info_folder(const std::filesystem::path& folder);

// The open collection's folder name, for the follow map; none or empty: the empty key.
void set_stream_info_collection(std::optional<std::string> collection);

// Makes `record` the studio's stream information and keeps it (a visit). A record that can't
// be written still stands in memory; the failure is said on standard error.
void keep_stream_info_record(stream_automation::StreamInfo record);

// Makes `off` the platforms whose stream information the studio leaves alone; writes only when
// it differs from the list kept (the order counts). The write's failure, if it failed.
Kept keep_stream_info_off_list(std::vector<std::string> off);
// The platforms left alone, in the order they were given.
std::vector<std::string> stream_info_off_list();

// A copy of the studio's stream information (a visit: loads the store on first use and
// announces like every visit).
stream_automation::StreamInfo current_stream_info();

// Moves whenever the record may have changed: a new folder or a different record.
uint64_t stream_info_revision();

}  // namespace tandra
