#pragma once
// A Quillet stream's encode with the frame clock's group that feeds it its pictures, started and
// retired as the live control does its own send groups.

#include <memory>
#include <string>

#include "live/live_control.h"
#include "live/program_services.h"

namespace tandra::quillet {

// None with the encoder's failure in `error`.
std::shared_ptr<live::SendGroup> start_quillet_group(const live::ProgramServices& services,
                                                     const live::EncodeAsk& ask,
                                                     const live::LiveCanvasInfo& canvas,
                                                     std::string& error);

// Takes the group off the clock, then ends its encode.
void retire_quillet_group(live::SendGroup& group);

}  // namespace tandra::quillet
