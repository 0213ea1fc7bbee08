#pragma once
// An output's sink while it runs, as the encode thread owns it; handed over whole to a caller that
// lets it finish on its own, or to an encode that takes the output over. The sinks derive from it.
// The replay buffer's handle, given to the caller that added it, likewise.

#include <memory>

namespace tandra::output {

class RunningOutput {
  public:
    virtual ~RunningOutput() = default;
};
using RunningOutputPtr = std::unique_ptr<RunningOutput>;

class ReplayBufferHandle {
  public:
    virtual ~ReplayBufferHandle() = default;
};

}  // namespace tandra::output
