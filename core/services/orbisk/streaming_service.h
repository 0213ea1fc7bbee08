#pragma once
// The streaming service as the studio's requests, its stream-info follower and its events worker
// use it: the service client's API calls, the signed-in session, the API base address and the
// service's event streams (server-sent events, read while they last).

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "answers/parsed/saved_session.h"
#include "net/service_calls/service_client.h"

namespace tandra::orbisk {

// One server-sent event: its "event" name ("message" when it named none) and its data lines
// joined with line feeds.
struct ServiceEvent {
    std::string name;
    std::string data;
    friend bool operator==(const ServiceEvent&, const ServiceEvent&) = default;
};

// How long an event stream may take: to connect, for the answer's head, and between two reads.
struct EventStreamLimits {
    std::chrono::seconds connect{10};
    std::chrono::seconds answer{20};
    std::chrono::seconds idle{60};
};

class StreamingService : public ServiceClient {
  public:
    // A copy of the signed-in session, or none when signed out.
    virtual std::optional<Session> current_session() = 0;
    // The text service paths are appended to.
    virtual std::string api_base() const = 0;
    // GET `path` as an event stream ("Accept: text/event-stream") and hand every event to
    // `on_event` until the service ends the stream (done), `stop` is found set (done), or the
    // stream fails (the error).
    virtual ServiceResult<void> follow_events(std::string_view path, const EventStreamLimits& limits,
                                              const std::function<void(const ServiceEvent&)>& on_event,
                                              const std::atomic<bool>& stop) = 0;
};

}  // namespace tandra::orbisk
