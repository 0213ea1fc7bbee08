#pragma once
// The gallery's side of the publishing client: the test a theme submission's checks report must
// pass, and the requests that list the developer's submissions and fetch one, sent through the
// transport the client gives (the service's address and the sending are the transport's).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "connect/service_error.h"
#include "secrets/secret_store.h"
#include "json/value.h"

namespace tandra::connect {

// An object whose "pairs" is a whole number of at least 1, "failures" and "warnings" arrays, and
// "ok" a boolean that is true exactly when there are no failures. Other members are ignored.
bool checks_report_is_valid(const json::Value* report);

// Every byte but ASCII letters, digits, "_" and "-" as "%" and two upper-case hexadecimal digits.
std::string escape_path_segment(std::string_view text);

// One request: a path below the service's address, a JSON body or none, and the value of the
// Authorization header when the request is authorized.
struct ServiceCall {
    std::string method;
    std::string path;
    std::optional<json::Value> body;
    std::optional<std::string> authorization;
};
using ServiceTransport = std::function<ServiceResult<json::Value>(const ServiceCall&)>;

// With `authorize`, the stored session is loaded first (its failure is the answer) and its token
// sent as "Bearer <token>".
ServiceResult<json::Value> service_request(SecretStore& store, const ServiceTransport& send,
                                           std::string_view method, std::string_view path,
                                           std::optional<json::Value> body, bool authorize);

ServiceResult<json::Value> list_submissions_request(SecretStore& store,
                                                    const ServiceTransport& send);
ServiceResult<json::Value> get_submission_request(SecretStore& store, const ServiceTransport& send,
                                                  std::string_view submission_id);

}  // namespace tandra::connect
