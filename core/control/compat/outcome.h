#pragma once
// What a compatibility request comes to: its response data, or a failure with the protocol's
// status code and comment; and a native action's failure as the studio words it.

#include <cstdint>
#include <expected>
#include <string>

#include "json/value.h"

namespace tandra::control::compat {

// A request that failed: its status code and comment.
struct Failure {
    int32_t code = 0;
    std::string comment;
    friend bool operator==(const Failure&, const Failure&) = default;
};
using Outcome = std::expected<json::Value, Failure>;
inline std::unexpected<Failure> failed(int32_t code, std::string comment) {
    return std::unexpected(Failure{code, std::move(comment)});
}
// A request that answers no data once its work went well: an empty object, or the failure.
inline Outcome empty_after(Outcome ran) {
    return ran ? Outcome(json::Value(json::Object{})) : ran;
}

// A native action's failure as the studio words it (a JSON-RPC error code and message).
struct NativeError {
    int32_t code = 0;
    std::string message;
};

}  // namespace tandra::control::compat
