#pragma once
// The body of the encode thread "tandra-encode": it opens the encode's encoders, answers the
// engine's wait for them, runs the encode loop and reports how the encode ended. The engine's
// real parts are this body with the encode watchdog.

#include <string>

#include "output/encode_body/output_sink.h"
#include "output/engine/thread/encode_thread_args.h"

namespace tandra::output {

// True once a newer encode of the output replaced this one (the generation moved on).
bool encode_left_behind(const EncodeThreadArgs& args);

// An encode that failed: its error goes into the output's status, unless the encode was left
// behind by a newer one, whose status it leaves alone ("the encode left behind ended: {}" is
// only logged).
void report_encode_failure(const EncodeThreadArgs& args, const std::string& error);

// `make_sink` opens each output's sink as outputs are added.
void run_encode_thread(EncodeThreadArgs args, const SinkMaker& make_sink);

// The body, the watchdog and the system's clock; outputs get their sinks from `make_sink`
// (none: every output is refused, this build having no sinks of its own).
EncodeParts default_encode_parts(SinkMaker make_sink = {});

}  // namespace tandra::output
