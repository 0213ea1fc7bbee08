#pragma once
// The go-live dialog's check of its ticked destinations' stream keys: is there a key, did the
// server refuse it last time, is it the key the last stream used on a platform that hands out one
// per stream, and which destinations send the same key to the same server. It only reads.

#include "secrets/credential_slots.h"
#include "json/value.h"

namespace tandra {

// One answer object per request element, in order; a request that is not an array answers [].
json::Value check_destinations(CredentialSlots& slots, const json::Value& request);

}  // namespace tandra
