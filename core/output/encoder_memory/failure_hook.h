#pragma once
// The process-wide encoder-failure hook: the C interface sets it, and the encoder side reports a
// hardware encoder that gave back no video through it, with the card it ran on. Without a hook
// set, a report goes nowhere.

#include <functional>

#include "clock/supervisor/encoder_failure.h"

namespace tandra {

using EncoderFailureHook = std::function<void(const EncoderFailure& failure)>;

// Replaces the hook (an empty one unsets it).
void set_encoder_failure_hook(EncoderFailureHook hook);
bool encoder_failure_hook_set();

// Calls the hook once when one is set; the hook runs on the caller's thread, outside any lock of
// this record.
void report_encoder_failure(const EncoderFailure& failure);

}  // namespace tandra
