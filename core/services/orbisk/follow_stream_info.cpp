#include "services/orbisk/follow_stream_info.h"

#include "json/text_reader.h"

namespace tandra::orbisk {

std::expected<void, std::string> follow_stream_info(
    StreamingService& client, const std::function<void(const ServiceEvent&)>& on_event,
    const std::function<void(const StreamInfo&)>& on_stream_info, const std::atomic<bool>& stop,
    const EventStreamLimits& limits) {
    ServiceResult<void> followed = client.follow_events(
        stream_info_events_path, limits,
        [&](const ServiceEvent& event) {
            if (on_event) {
                on_event(event);
            }
            auto value = json::parse_json_value(event.data);
            if (!value || !value->is_object()) {
                return;
            }
            // The stream information itself, or under "streamInfo" when the event wraps it,
            // carrying a "title"; other events (pings, notices) are no stream information.
            const json::Value* wrapped = value->find("streamInfo");
            const json::Value& info =
                wrapped != nullptr && wrapped->is_object() ? *wrapped : *value;
            if (info.find("title") == nullptr) {
                return;
            }
            auto read = read_service_stream_info(info);
            if (read && on_stream_info) {
                on_stream_info(*read);
            }
        },
        stop);
    if (!followed) {
        return std::unexpected(std::move(followed.error().text));
    }
    return {};
}

}  // namespace tandra::orbisk
