#pragma once
// The gallery's word on installed plug-ins: whether the revocation list of the gallery index the
// process last cached withdraws a plug-in's version or its library. Nothing is fetched: before
// the gallery is set up, or while it has no index cached, no plug-in is revoked.

#include "plugin/requests/plugin_requests.h"

namespace tandra::plugin::requests {

// Asks the process's cached gallery index on every call, so a refreshed list counts from the
// next host start or listing on.
RevocationLookup gallery_revocations();

}  // namespace tandra::plugin::requests
