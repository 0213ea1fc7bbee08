#include "automation/stream_info/stream_info.h"
#include "automation/stream_info/stream_info_requests.h"
#include "json/text_reader.h"
#include "services/stream_info_entry/request_roads.h"

namespace tandra::stream_requests {
namespace {

// The store's replies are JSON texts it wrote itself.
json::Value parsed(const std::string& text) {
    auto value = json::parse_json_value(text);
    return value ? std::move(*value) : json::Value();
}

}  // namespace

RequestRoads process_request_roads() {
    RequestRoads roads;
    StreamInfoRoads& s = roads.stream_info;
    s.set = [](std::string_view argument) { return parsed(save_stream_info(argument)); };
    s.off = [](std::string_view argument) { return parsed(set_off_platforms(argument)); };
    s.changes = [](uint64_t) { return parsed(stream_info_record()); };
    s.read_book = [] {
        const stream_automation::StreamInfo record = current_stream_info();
        BookView book;
        book.title = record.title;
        if (!record.category.name.empty()) {
            book.category = record.category.name;
        }
        return book;
    };
    roads.viewers = process_viewer_count_sources();
    return roads;
}

}  // namespace tandra::stream_requests
