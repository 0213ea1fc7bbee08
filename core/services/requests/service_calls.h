#pragma once
// The streaming service's calls as the requests use them: a GET whose answer must be 2xx, a
// call of any method whose answer comes back whatever its status (with "{channel}" in its path
// replaced by the account's channel), the account's recent lists, and the web address overlay
// pages live under.

#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"
#include "services/orbisk/streaming_service.h"

namespace tandra {

// The answer's JSON of a 2xx answer; another status is the error "couldn't reach Orbisk: "
// with the answer's message or "status N".
orbisk::ServiceResult<json::Value> service_get_json(orbisk::StreamingService& client,
                                                    std::string_view path);

// Asks the account's channel first when the path names "{channel}"; nothing is sent without it.
orbisk::ServiceResult<orbisk::ServiceAnswer> service_request(orbisk::StreamingService& client,
                                                             std::string_view method,
                                                             std::string_view path,
                                                             std::optional<json::Value> body);

// "recent-titles" or "recent-categories": GET "/users/me/<name>?limit=8"; any other name is the
// error "unknown list <name>".
orbisk::ServiceResult<json::Value> service_recent_list(orbisk::StreamingService& client,
                                                       std::string_view name);

// The account's channel name (the service's user id, asked once per sign-in).
orbisk::ServiceResult<std::string> service_account_channel(orbisk::StreamingService& client);

// "scheme://host[:port]" of the API address, the host without a leading "api.": the service's
// web pages live at the root of its web host.
std::string service_web_base(std::string_view api_address);

}  // namespace tandra
