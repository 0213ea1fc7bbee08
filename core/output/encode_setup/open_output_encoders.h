#pragma once
// The encoder set-up of one encode: every encoder, converter, scaler and frame its loop needs,
// opened from its settings in one call, with the log lines that say which encoder, which card
// and which picture path were chosen.

#include <expected>

#include "output/encode_setup/encode_loop.h"
#include "output/encode_setup/encode_settings.h"
#include "output/errors/output_error.h"

namespace tandra::output {

// `card_path_allowed` is false for an encode that takes over from one whose encoder stopped
// answering: it never tries the card's path again. Any failure after the H.264 encoder opened
// fails the whole set-up, and everything opened so far is released.
std::expected<EncodeLoop, OutputError> open_output_encoders(const EncodeSettings& settings,
                                                            bool card_path_allowed);

}  // namespace tandra::output
