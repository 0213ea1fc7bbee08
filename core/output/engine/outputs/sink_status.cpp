#include "output/engine/outputs/sink_status.h"

namespace tandra::output {

SinkPhase sink_phase(const SinkStatus& status) {
    if (status.error) {
        return SinkPhase::Failed;
    }
    if (status.finished) {
        return SinkPhase::Stopped;
    }
    if (!status.state) {
        return SinkPhase::Starting;
    }
    const std::string& word = *status.state;
    if (word == "live") {
        return SinkPhase::Live;
    }
    if (word == "reconnecting") {
        return SinkPhase::Reconnecting;
    }
    if (word == "stopped") {
        return SinkPhase::Stopped;
    }
    if (word == "failed" || word == "refused") {
        return SinkPhase::Failed;
    }
    return SinkPhase::Starting;
}

OutputSnapshot snapshot_of(const SinkStatus& status) {
    return OutputSnapshot{status.state,  status.error,   status.note,
                          sink_phase(status), status.bytes, status.packets,
                          status.video_frames, status.dropped, status.paused};
}

}  // namespace tandra::output
