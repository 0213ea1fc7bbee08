#pragma once
// The encode loop: pictures, sound blocks and commands taken as they come until the picture
// channel closes, then every encoder flushed, every output closed and every queued command
// answered. The first failure ends it at once; the outputs left are the thread's to end.

#include <expected>

#include "base/channel.h"
#include "output/encode_body/encode_run.h"
#include "output/engine/commands/encode_command.h"
#include "output/errors/output_error.h"

namespace tandra::output {

std::expected<void, OutputError> run_encode_loop(EncodeRun& run, Receiver<EncodePicture>& pictures,
                                                 Receiver<SoundBlock>& sound,
                                                 Receiver<EncodeCommand>& commands);

}  // namespace tandra::output
