#pragma once
// The streaming service's client as the account and stream calls use it: one call of the service's
// API with the session's bearer token, and the signed-in account's user id. Refreshing the
// session, retrying after a 401 and caching the id are the client's own work.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"

namespace tandra::orbisk {

struct ServiceAnswer {
    uint16_t status = 0;
    json::Value body;  // null when the body was empty or not JSON
};

// Either the client's own failure (no session, the transport, ...), handed on unchanged, or a
// message made from an answer the service gave.
struct ServiceError {
    enum class Kind : uint8_t { call, message };
    Kind kind = Kind::message;
    std::string text;

    friend bool operator==(const ServiceError&, const ServiceError&) = default;
};

template <typename T>
using ServiceResult = std::expected<T, ServiceError>;

class ServiceClient {
  public:
    virtual ~ServiceClient() = default;
    // `path` is appended to the service's API base; a body is sent as JSON. The status is never
    // judged here.
    virtual ServiceResult<ServiceAnswer> call_service_api(std::string_view method,
                                                          std::string_view path,
                                                          std::optional<json::Value> body) = 0;
    virtual ServiceResult<std::string> account_user_id() = 0;
};

// The answer's "message" when it is a text, or the first element of it when it is a list that
// starts with a text; otherwise nothing.
std::optional<std::string> service_error_message(const json::Value& body);

}  // namespace tandra::orbisk
