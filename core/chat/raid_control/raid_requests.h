#pragma once
// Every raid feature through one request: the raid dialog, the end-of-stream raid step and the
// remote-control raid actions name an operation and pass a JSON text; the answer is JSON, a
// refusal included ({"error"} about the request, {"error", "kind"} from a platform).

#include <optional>
#include <string_view>

#include "chat/raid_control/raid_control.h"
#include "json/value.h"

namespace tandra::chat {

// "status", "providers", "options", "targets", "also_live", "start", "send_now", "cancel",
// "dismiss", "recent", "save_message" and "message_parts"; any other op is
// "unknown raid request <op>". A body that isn't JSON reads as null.
json::Value raid_request(RaidControl& control, std::string_view op,
                         std::optional<std::string_view> body);

}  // namespace tandra::chat
