#include "model/commands/change_event.h"

namespace tandra {

ChangeEvent::ChangeEvent() = default;
ChangeEvent::ChangeEvent(const ChangeEvent& other) = default;
ChangeEvent::ChangeEvent(ChangeEvent&& other) noexcept = default;
ChangeEvent& ChangeEvent::operator=(const ChangeEvent& other) = default;
ChangeEvent& ChangeEvent::operator=(ChangeEvent&& other) noexcept = default;
ChangeEvent::~ChangeEvent() = default;

bool operator==(const ChangeEvent& a, const ChangeEvent& b) {
    return static_cast<const ChangeEvent::variant&>(a) ==
           static_cast<const ChangeEvent::variant&>(b);
}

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
