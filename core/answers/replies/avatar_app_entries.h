#pragma once
// Each lip-sync pairing as the avatars dialog and the remote-control state show it: whether it
// is on, what it is doing and where its mouth shapes go.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "answers/replies/lip_sync_status.h"
#include "answers/replies/pairing.h"
#include "json/value.h"

namespace tandra {

// One (pairing id, entry) per pairing, in pairing order; the caller keys its "avatars" object by
// the ids. Entry: {"enabled","name","protocol","source","source_name","state","target"}, with
// "target" the host, ":" and the port. The state is "off" for a disabled pairing whatever the
// runtime says; otherwise the word of the first status with the same id (compared byte for
// byte), "waiting" in place of its "off" and when there is none. "source" is that status's
// source text, else null.
std::vector<std::pair<std::string, json::Value>> avatar_app_entries(
    std::span<const Pairing> pairings, std::span<const PairingStatus> statuses);

}  // namespace tandra
