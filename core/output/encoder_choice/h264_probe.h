#pragma once
// Which H.264 encoder would open at a size and rate, for the front end and the go-live checks:
// each candidate of the current card choice is opened for real and closed again.

#include <cstdint>
#include <string>

#include "base/error.h"

namespace tandra::output {

// The name of the first candidate that opens at 4000 kb/s with a 2 s keyframe interval, or every
// candidate's "name: reason", joined with "; ".
Result<std::string> probe_h264_encoders(uint32_t width, uint32_t height, uint32_t fps_num,
                                        uint32_t fps_den, bool low_latency);

// The same over the hardware encoders alone (a software-only choice is taken as Automatic, and
// no encoder is left out): "no hardware H.264 encoder opened (...)", or "this computer has no
// hardware H.264 encoder Studio can use" when there was none to try.
Result<std::string> probe_hardware_h264_encoder(uint32_t width, uint32_t height,
                                                uint32_t fps_num, uint32_t fps_den);

}  // namespace tandra::output
