#pragma once
// The streaming service's side of the process: its session client in the process's holder (set
// once, by the account; a core finds it there), and the end call the live control makes when a
// stream to the service stops.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "live/end_calls.h"
#include "services/orbisk/streaming_service.h"
#include "services/requests/service_holder.h"

namespace tandra {

// The service's API address when none is named.
inline constexpr std::string_view built_in_service_api = "https://api.orbisk.tv/api";

// `given` when it is set, valid UTF-8 and not empty; else the built-in address.
std::string service_api_base(const char* given);

// Makes the session client under an API address.
using ServiceClientMaker =
    std::function<std::shared_ptr<orbisk::StreamingService>(const std::string& api_base)>;

// The client `holder` keeps; when it keeps none yet, the one `make` makes under `api_base`, put
// there first (the address of later starts is then ignored). The live control's end call is set
// to the holder's client. The account (services/account) starts it with its own client.
std::shared_ptr<orbisk::StreamingService> start_streaming_service(const std::string& api_base,
                                                                  ServiceHolder& holder,
                                                                  const ServiceClientMaker& make);

// The end call of a stopped stream, made with the client `holder` keeps then: POST
// "/streams/stop-quillet" for a Quillet stream, else "/streams/stop-whip", its answer dropped.
// None while the holder keeps no client.
live::ServiceEndCall held_service_end_call(const ServiceHolder& holder);

}  // namespace tandra
