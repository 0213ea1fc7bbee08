#include "model/commands/change_event.h"

namespace tandra {

Result<json::Value> change_event_to_json_value(const ChangeEvent& event) {
    return json::to_document(event);
}

Result<json::Value> change_events_to_json_array(const std::vector<ChangeEvent>& events) {
    return json::to_document(events);
}

Result<void> write_change_event_json(std::string& out, const ChangeEvent& event) {
    return json::append_compact(out, event);
}

}  // namespace tandra
