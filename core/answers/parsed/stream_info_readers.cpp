#include "answers/parsed/stream_info.h"

#include "json/record_io.h"

namespace tandra {

std::expected<Category, json::ReadError> read_category(const json::Value& value) {
    return json::read_value<Category>(value);
}

std::expected<CategoryPick, json::ReadError> read_category_pick(const json::Value& value) {
    return json::read_value<CategoryPick>(value);
}

std::expected<stream_automation::StreamInfo, json::ReadError> read_automation_stream_info(
    const json::Value& value) {
    return json::read_value<stream_automation::StreamInfo>(value);
}

std::expected<orbisk::StreamInfo, json::ReadError> read_service_stream_info(
    const json::Value& value) {
    return json::read_value<orbisk::StreamInfo>(value);
}

}  // namespace tandra
