#include "model/commands/change_event.h"

#include <utility>
#include <variant>

namespace tandra {

#define TANDRA_CHANGE_EVENT_FROM_RECORD(Record)                         \
    ChangeEvent::ChangeEvent(const Record& record) : variant(record) {} \
    ChangeEvent::ChangeEvent(Record&& record) : variant(std::move(record)) {}
TANDRA_CHANGE_EVENT_RECORDS(TANDRA_CHANGE_EVENT_FROM_RECORD)
#undef TANDRA_CHANGE_EVENT_FROM_RECORD

// The list names every alternative once (a missing one would leave its records unconvertible).
#define TANDRA_CHANGE_EVENT_COUNT(Record) +1
static_assert(std::variant_size_v<ChangeEvent::variant> ==
              0 TANDRA_CHANGE_EVENT_RECORDS(TANDRA_CHANGE_EVENT_COUNT));
#undef TANDRA_CHANGE_EVENT_COUNT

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
