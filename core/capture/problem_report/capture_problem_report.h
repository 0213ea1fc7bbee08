#pragma once
// The log lines about sources whose sound cannot be captured: one when a problem first shows or
// its text changes, one when a device source finds its device again, nothing while it persists.

#include <map>
#include <string>
#include <vector>

#include "audio/engine/input_plan.h"

namespace tandra {

class CaptureProblemReport {
  public:
    // The lines this cycle's plans call for, without their line breaks.
    std::vector<std::string> lines_for(const std::vector<audio::InputPlan>& plans);

  private:
    std::map<std::string, std::string> reported_;  // input id -> problem text printed
};

}  // namespace tandra
