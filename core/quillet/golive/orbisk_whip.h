#pragma once
// Going live to Orbisk over WHIP, the service's side of it: one Orbisk stream at a time, the
// signed-in account's admission that names the WHIP endpoint, and the title and category. The live
// control publishes there with its WHIP publisher and tells the service when the stream ends.

#include <expected>
#include <string>

#include "json/value.h"
#include "live/live_control.h"
#include "net/service_calls/pending_end_calls.h"

namespace tandra::quillet {

inline constexpr const char* sign_in_first_text = "Sign in to Orbisk first.";

// The WHIP endpoint to publish to, or the refusal's text: `sign_in_first_text` while nobody is
// signed in (`quillet_service_source`), the admission's refusal or failure, or the title's failure
// (then the service is told at once, on "tandra-orbisk-end", that the admitted stream has ended).
std::expected<std::string, std::string> admit_orbisk_whip(live::LiveControl& live,
                                                          const json::Value& destination,
                                                          PendingEndCalls& pending = pending_end_calls());

}  // namespace tandra::quillet
