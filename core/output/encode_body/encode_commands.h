#pragma once
// The commands a caller sends to a running encode, carried out on the encode thread between two
// pictures or after the last one; every answered command gets its reply.

#include "output/encode_body/encode_run.h"
#include "output/engine/commands/encode_command.h"

namespace tandra::output {

void apply_encode_command(EncodeRun& run, EncodeCommand command);

}  // namespace tandra::output
