#pragma once
// A destination's encoder override in its credential slot.

#include <optional>
#include <string>
#include <string_view>

#include "secrets/credential_slots.h"
#include "secrets/encoder_override.h"

namespace tandra::credentials {

// The stored override; none when the slot is empty, no longer reads, or holds nothing set.
std::optional<EncoderOverride> read_stored_encoder_override(CredentialSlots& slots,
                                                            std::string_view id);

// Reads `text` (empty: no override wanted), stores it normalised or clears the slot. None on
// success, else the failure's text.
std::optional<std::string> write_stored_encoder_override(CredentialSlots& slots,
                                                         std::string_view id,
                                                         std::string_view text);

}  // namespace tandra::credentials
