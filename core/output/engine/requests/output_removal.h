#pragma once
// Taking an output off a running encode and waiting for its closing report. A removal whose encode
// does not answer ends the output on the caller's thread instead, so a recording is closed and a
// stream ended even when the encoder hangs.

#include <cstdint>
#include <memory>
#include <variant>

#include "output/engine/encode_shared.h"

namespace tandra::output {

struct PendingRemoval {
    std::shared_ptr<EncodeShared> shared;
    uint64_t id = 0;
    // The reply to wait for, or the report already in hand.
    std::variant<Receiver<OutputSnapshot>, OutputSnapshot> answer;
};

// Returns as soon as the command is in the channel. When it could not be sent the removal is
// complete already: it holds the report of ending the output without the encoder (empty when the
// output was not in the table).
PendingRemoval remove_output_start(std::shared_ptr<EncodeShared> shared, uint64_t id);

// Waits in 50 ms slices; a stalled encode or a reply dropped unanswered ends the output without
// the encoder.
OutputSnapshot wait_for_removal(PendingRemoval removal);

OutputSnapshot remove_output(std::shared_ptr<EncodeShared> shared, uint64_t id);

// One attempt of at most 1 s to hand the command over; when there is no room the output is ended
// at once without the encoder and that report is the removal's answer.
PendingRemoval retire_output(std::shared_ptr<EncodeShared> shared, uint64_t id);

}  // namespace tandra::output
