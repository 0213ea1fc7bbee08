#pragma once
// The two publishing actions that also ask the gallery's cached index: "prepare", whose earlier
// versions come from the gallery and never from the request, and "listings", whose entries gain
// the gallery's current listing text.

#include "connect/client.h"
#include "connect/service_error.h"
#include "json/value.h"

namespace tandra {

// The request read as a draft ("The submission details couldn't be read." when a member has the
// wrong type); "previous" from the listing named by "listed_id", else, for a plug-in file, from
// the gallery's versions of the plug-in its package names, else empty; then the preparation.
connect::ServiceResult<json::Value> run_prepare_action(connect::ConnectClient& client,
                                                       const json::Value& request);

// The service's answer with "current" ({"summary", "description", "tags"}) set on each listing
// whose "item_id" the cached index knows; a null answer reads as {}, and a missing "listings"
// is added as null.
json::Value with_current_listings(json::Value answer);

}  // namespace tandra
