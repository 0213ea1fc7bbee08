#pragma once
// An Opus sound encoder added to a running encode for the outputs that carry Opus: it encodes
// one audio track and its stream joins the encode's stream list.

#include <cstdint>
#include <expected>

#include "output/encode_body/encode_run.h"
#include "output/errors/output_error.h"

namespace tandra::output {

// The new stream's index; the encoder's failure as an `Other` error.
std::expected<size_t, OutputError> add_opus_encoder(EncodeRun& run, uint64_t track, uint32_t kbps);

}  // namespace tandra::output
