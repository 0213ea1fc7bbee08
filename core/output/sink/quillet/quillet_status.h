#pragma once
// A Quillet publisher's figures in the sink's status: the phase word from its state, a failed
// publication's reason as the error, the last connection error (and the wait before the next
// try) as the note, its network texts and its counters.

#include "output/engine/outputs/sink_status.h"
#include "output/sink/quillet/quillet_publisher.h"

namespace tandra::output {

void quillet_status_to_sink_status(const QuilletFigures& figures, SinkStatus& status);

}  // namespace tandra::output
