#include "answers/replies/detector_fire_records.h"

#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {

Result<std::string> detector_statuses_text(const std::vector<DetectorStatus>& statuses) {
    return json::to_compact(statuses);
}

Result<std::string> fire_events_text(const std::vector<FireEvent>& events) {
    return json::to_compact(events);
}

std::expected<FireEvent, json::ReadError> read_fire_event(std::string_view text) {
    return json::read_text<FireEvent>(text);
}

}  // namespace tandra
