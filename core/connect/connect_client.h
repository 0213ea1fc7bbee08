#pragma once
// The publishing client's requests over HTTP: the service's base address (https only, plain http
// only to this machine, no user name in it), each call sent with the client's settings, and the
// answer turned into its JSON object or the failure the user is told of. A 401 answer forgets
// the stored session.

#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "connect/gallery.h"
#include "connect/service_error.h"
#include "secrets/secret_store.h"
#include "json/value.h"
#include "net/http_post/http_post.h"

namespace tandra::connect {

inline constexpr std::string_view connect_user_agent = "TandraStudio/0.1.0";
inline constexpr uint64_t connect_answer_limit = 8 * 1024 * 1024;

// The address without its trailing "/"s; "The Connect address isn't valid." or "Connect needs a
// secure HTTPS address." (code "address") otherwise.
ServiceResult<std::string> connect_base_address(std::string_view address);

// One exchange's outcome as the caller gets it.
ServiceResult<json::Value> read_connect_response(SecretStore& store,
                                                 const Result<HttpReply>& outcome);

using HttpSend = std::function<Result<HttpReply>(const HttpPost&)>;

// The request as it is sent: the base address and the path, the Authorization header always
// (empty without a session), a JSON body two-space indented for methods that carry one ({} when
// none is given).
HttpPost connect_http_request(std::string_view base, const ServiceCall& call);

// Calls sent to `base` (checked already) through `send`.
ServiceTransport connect_transport(std::string base, SecretStore& store, HttpSend send = http_post);

}  // namespace tandra::connect
