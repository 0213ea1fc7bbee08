#pragma once
// What is stored of a destination's pinned encoder choices: never a zero number or the automatic
// encoder, and nothing at all when nothing is pinned.

#include <optional>
#include <string_view>

#include "answers/parsed/encoder_override.h"

namespace tandra::credentials {

// No number set, and the encoder unset or automatic.
bool is_all_default(const EncoderOverride& pinned);
// Zero numbers and the automatic encoder become unset.
EncoderOverride normalized(EncoderOverride pinned);

std::string_view encoder_choice_word(std::optional<EncoderChoice> choice);

}  // namespace tandra::credentials
