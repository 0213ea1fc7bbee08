#include "output/delay/encoded_delay.h"

#include <algorithm>
#include <utility>

namespace tandra::output {

std::expected<DelayHandle, OutputError> start_stream_delay(DelayJob job) {
    if (job.input_bytes == 0) {
        job.input_bytes = std::max<uint64_t>(job.budget, 1);
    }
    return start_stream_delay<EncodedPacket, EncodedDelayChannels>(std::move(job));
}

}  // namespace tandra::output
