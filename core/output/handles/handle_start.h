#pragma once
// Starting an encode for a holder, with or without a recording, and adding or pausing the
// holder's recording on a running encode. Each waits for the encode thread only through the
// engine's request protocol, so none hangs on a stuck encoder.

#include <expected>

#include "output/encode_setup/encode_settings.h"
#include "output/engine/thread/encode_thread_args.h"
#include "output/errors/output_error.h"
#include "output/handles/output_handle.h"

namespace tandra::output {

// A handle without output and without file, or the start's own error.
std::expected<OutputHandle, OutputError> start_encode_handle(const EncodeSettings& settings,
                                                             const EncodeParts& parts);

// Starts the request's encode and adds its file to it. Never leaves an encode running without
// its recording: when the file can't be added the encode is stopped and that error returned.
std::expected<OutputHandle, OutputError> start_recording(const RecordingRequest& request,
                                                         const EncodeParts& parts);

// Adds a file output to the handle's running encode; on success the handle owns it and its path.
// A handle that already has an output is left as it is: `CantWrite` of the requested path,
// "already recording", and nothing reaches the encode.
std::expected<void, OutputError> record_into(OutputHandle& handle, const FileTarget& target);

// Pauses or resumes the handle's output: whether it is paused now; `Other` "not recording" for a
// handle without output.
std::expected<bool, OutputError> pause_handle_output(const OutputHandle& handle, bool paused);

}  // namespace tandra::output
