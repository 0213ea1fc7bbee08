#pragma once
// Which sound a destination sends, read from its settings' "audio_mix": the full stream mix, or
// the mix without the sources marked Live only.

#include "base/error.h"
#include "json/value.h"

namespace tandra::platforms {

// False for the full mix (not an object, the member absent, null, "" or "full"), true for
// "vod_safe" (case counts); any other value is an error that names both words.
Result<bool> audio_mix_is_vod_safe(const json::Value& destination);

}  // namespace tandra::platforms
