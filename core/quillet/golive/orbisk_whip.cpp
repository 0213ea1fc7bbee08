#include "quillet/golive/orbisk_whip.h"

#include <memory>
#include <utility>

#include "net/service_calls/end_calls.h"
#include "quillet/golive/quillet_request.h"
#include "quillet/golive/quillet_service.h"
#include "quillet/golive/start_quillet.h"

namespace tandra::quillet {

std::expected<std::string, std::string> admit_orbisk_whip(live::LiveControl& live,
                                                          const json::Value& destination,
                                                          PendingEndCalls& pending) {
    if (orbisk_live(live)) {
        return std::unexpected("Orbisk takes one stream at a time: it is live already.");
    }
    std::shared_ptr<orbisk::ServiceClient> client =
        quillet_service_source() ? quillet_service_source()() : nullptr;
    if (!client) {
        return std::unexpected(sign_in_first_text);
    }
    orbisk::ServiceResult<std::string> address = whip_admission(*client);
    if (!address) {
        return std::unexpected(std::move(address.error().text));
    }
    if (const QuilletRequest request = read_quillet_request(destination); request.stream_info) {
        if (orbisk::ServiceResult<void> set = set_stream_title(*client, *request.stream_info); !set) {
            (void)orbisk::start_end_call(orbisk::RealEndCall{client, false}, pending, {});
            return std::unexpected("couldn't set the title and category: " + set.error().text);
        }
    }
    return std::move(*address);
}

}  // namespace tandra::quillet
