#pragma once
// The studio's one stream title, category and tag set, shared by every platform and shown by
// text layers ("{title}", "{category}", "{tags}"): a process-wide store that loads itself from
// "stream-info.json" in the data folder on first use and keeps every change there. Without a
// data folder it lives in memory only and writes nothing. Each change of the record moves a
// revision counter, so readers that keep something made from the record (the text variables'
// snapshot) know to make it again without taking the store's lock.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "automation/stream_info/stream_info_file.h"

namespace tandra {

// The store's state. What the file holds is kept whole, so keeping a new record never drops
// the platforms' readings, the followed platforms or the platforms left alone.
struct StreamInfoBook {
    stream_automation::StreamInfo record;
    std::vector<std::string> off;
    std::optional<std::filesystem::path> folder;  // none: nothing is ever written
    std::map<std::string, StreamInfoSeen> platforms;
    std::map<std::string, std::string> follow;
};

// A book from folder/"stream-info.json": defaults without a folder, and also when the file is
// missing or can't be read as stream information (it is then left as it is until a change
// replaces it). Never writes.
StreamInfoBook load_stream_info_book(const std::optional<std::filesystem::path>& folder);

// Writes the book's "stream-info.json" when it has a folder.
std::expected<void, std::string> keep_stream_info(const StreamInfoBook& book);

// ---- The process's store ----

// Replaces the store with one loaded from `folder`, which every later change is kept in.
void set_stream_info_folder(const std::filesystem::path& folder);

// Makes `record` the studio's stream information and keeps it. A record that can't be written
// still stands in memory; the failure is said on standard error.
void keep_stream_info_record(stream_automation::StreamInfo record);

// Makes `off` the platforms whose stream information the studio leaves alone; writes only when
// it differs from the list kept (the order counts).
void keep_stream_info_off_list(std::vector<std::string> off);
// The platforms left alone, in the order they were given.
std::vector<std::string> stream_info_off_list();

// A copy of the studio's stream information (loading the store on first use).
stream_automation::StreamInfo current_stream_info();

// Moves whenever the record may have changed: a new folder or a different record.
uint64_t stream_info_revision();

}  // namespace tandra
