#pragma once
// The end of a WHIP stream: DELETE of the stream's resource, on the system's default route, at
// most three attempts 750 ms apart, each within 3 s. Blocks the calling thread.
//
//   if (answer.resource)
//       delete_resource(*answer.resource, answer.resource_takes_token ? token : std::nullopt, ua);

#include <optional>
#include <string>
#include <string_view>

#include "whip/signalling/whip_offer.h"

namespace tandra::whip {

inline constexpr int removal_attempts = 3;

// True when the server confirmed the removal (2xx) or the resource is already gone (404, 410);
// false after three attempts without either.
bool delete_resource(std::string_view resource, const std::optional<std::string>& token,
                     std::string_view user_agent, const SignalSettings& settings = {});

}  // namespace tandra::whip
