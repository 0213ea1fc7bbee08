#include "output/encode_body/output_sink.h"

namespace tandra::output {

bool OutputSink::set_paused(bool paused, std::optional<uint64_t>) {
    SinkStatusGuard status = lock_sink_status(*shares.status);
    status->paused = paused;
    return paused;
}

std::expected<OutputSinkPtr, OutputError> refuse_sink(const SinkOpening&) {
    return std::unexpected(OutputError(Other{"this build has no sink for that kind of output"}));
}

}  // namespace tandra::output
