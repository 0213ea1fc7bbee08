#pragma once
// The failure every publishing-client operation returns: a whole sentence for the user, the class
// of failure as a fixed word ("storage", "signed_out", "checks" ...), and, for failures that come
// from a service answer, details and the answer's status.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/value.h"

namespace tandra::connect {

struct ServiceError {
    std::string message;
    std::optional<json::Value> details;
    std::string_view code;  // one of the fixed words; never built from outside text
    std::optional<uint16_t> status;
    friend bool operator==(const ServiceError&, const ServiceError&) = default;
};

template <typename T>
using ServiceResult = std::expected<T, ServiceError>;

ServiceError service_error(std::string_view message, std::string_view code);

// A failed read or write of the upload notes: the failure's text goes to standard error
// ("tandra: connect: upload notes: ..."), the user sees a sentence of what to do.
ServiceError upload_notes_error(std::string_view failure);

// What the user is told when the secret store itself fails.
ServiceError store_failure_to_service_error(const Error& failure);

}  // namespace tandra::connect
