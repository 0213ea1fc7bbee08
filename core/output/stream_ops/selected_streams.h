#pragma once
// The streams an output takes, each described to its muxer with a copy of its codec parameters
// of its own.

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "output/encode_setup/encode_loop.h"
#include "output/errors/output_error.h"
#include "output/x264/x264_codec_parameters.h"

namespace tandra::output {

struct StreamDescriptor {
    uint64_t index = 0;  // the entry's own index (a rung's position + 1, a track's number)
    int32_t time_base_num = 1;
    int32_t time_base_den = 1;
    CodecParametersPtr parameters;  // a new copy: the entry keeps its own
};

// One descriptor per entry whose flag is set, in order; `taken` holds one flag per entry. An
// entry without parameters, or a copy FFmpeg has no memory for, fails the whole list.
std::expected<std::vector<StreamDescriptor>, OutputError> selected_stream_parameters(
    std::span<const PipelineStream> entries, const std::vector<bool>& taken);

}  // namespace tandra::output
