#pragma once
// The go-live dialog's check of its ticked destinations' stream keys: is there a key (and is the
// one the destination saved still stored), did the server refuse it last time, is it the key the last stream used on a platform that hands out one
// per stream, and which destinations send the same key to the same server. It only reads.

#include "secrets/credential_slots.h"
#include "json/value.h"

namespace tandra {

// One answer object per request element, in order; a request that is not an array answers [].
// Beside the key's state it says whether a key is really stored ("stored"), whether the record
// says one was saved ("key_saved": true) that is no longer there ("lost", a missing key too), and
// whether keys are kept only until the studio closes because no keyring answers (`no_keyring`).
json::Value check_destinations(CredentialSlots& slots, const json::Value& request,
                               bool no_keyring = false);

}  // namespace tandra
