#pragma once
// The request mapping: the 64 request types this studio answers, in their fixed order (also
// GetVersion's list), and the one entry every request other than Sleep goes through. General
// requests need no collection; the scene and studio-mode requests read one model snapshot and
// write through the studio's native actions. A type without a mapping yet fails "unknown request
// type" (204) with its own comment.

#include <array>
#include <string_view>

#include "control/compat/session.h"

namespace tandra::control::compat {

extern const std::array<std::string_view, 64> request_types;

Outcome dispatch_request(const Session& session, std::string_view type, const json::Value& data);

// Runs one native action for the connection's client and words its failure as a status:
// -32602 and -32016 as 400, -32015 as 703, -32011 and -32010 as 600, any other as 702.
Outcome run_native(const Session& session, std::string_view method, const json::Value& params);
Failure native_failure(const NativeError& error);

}  // namespace tandra::control::compat
