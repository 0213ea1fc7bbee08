#include "services/start/streaming_service_start.h"

#include <optional>
#include <utility>

#include "base/unicode.h"
#include "net/service_calls/end_calls.h"

namespace tandra {

std::string service_api_base(const char* given) {
    if (given == nullptr || *given == '\0' || !is_valid_utf8(given)) {
        return std::string(built_in_service_api);
    }
    return std::string(given);
}

std::shared_ptr<orbisk::StreamingService> start_streaming_service(const std::string& api_base,
                                                                  ServiceHolder& holder,
                                                                  const ServiceClientMaker& make) {
    if (!holder.get() && make) {
        // Two cores opening at once may both make one; the holder keeps the first.
        (void)holder.set(make(api_base));
    }
    live::set_service_end_call(held_service_end_call(holder));
    return holder.get();
}

live::ServiceEndCall held_service_end_call(const ServiceHolder& holder) {
    return [&holder](bool is_quillet) -> std::optional<std::function<void()>> {
        std::shared_ptr<orbisk::StreamingService> client = holder.get();
        if (!client) {
            return std::nullopt;
        }
        return [client = std::move(client), is_quillet] {
            orbisk::end_call_real(orbisk::RealEndCall{client, is_quillet});
        };
    };
}

}  // namespace tandra
