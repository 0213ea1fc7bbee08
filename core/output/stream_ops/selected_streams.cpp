#include "output/stream_ops/selected_streams.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string>
#include <utility>

#include "output/ffmpeg_owners/ffmpeg_error_text.h"

namespace tandra::output {

std::expected<std::vector<StreamDescriptor>, OutputError> selected_stream_parameters(
    std::span<const PipelineStream> entries, const std::vector<bool>& taken) {
    std::vector<StreamDescriptor> descriptors;
    for (size_t position = 0; position < entries.size() && position < taken.size(); ++position) {
        if (!taken[position]) {
            continue;
        }
        const PipelineStream& entry = entries[position];
        if (!entry.parameters) {
            return std::unexpected(Other{"stream " + std::to_string(position) +
                                         " of the encode has no codec parameters"});
        }
        CodecParametersPtr copy(avcodec_parameters_alloc());
        if (!copy) {
            return std::unexpected(Other{"out of memory for a stream's codec parameters"});
        }
        if (const int failed = avcodec_parameters_copy(copy.get(), entry.parameters.get());
            failed < 0) {
            return std::unexpected(
                Other{"copying a stream's codec parameters failed: " + ffmpeg_error_text(failed)});
        }
        descriptors.push_back(StreamDescriptor{entry.index, entry.time_base_num,
                                               entry.time_base_den, std::move(copy)});
    }
    return descriptors;
}

}  // namespace tandra::output
