#pragma once
// The pairing offer the studio shows: a new code for 300 s and the link a phone reads (as text
// and as a QR matrix), naming the home-network address and port, the certificate's fingerprint,
// the instance's name and, when the relay is on, its address and id.

#include <optional>

#include "control/controller/pairing.h"
#include "control/server/server.h"
#include "json/value.h"

namespace tandra::control {

// With the computer's home-network address as found (none: not on a network); an error answer is
// {"error": text}, and opens no window.
json::Value make_pairing_offer(ControlServer& server, const std::optional<IpAddress>& home);
// The same with the address the system reports now.
json::Value start_pairing(ControlServer& server);

}  // namespace tandra::control
