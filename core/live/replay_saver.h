#pragma once
// The replay buffer's clip saver as an automation's save-replay step calls it. It holds the
// clock only weakly, so it never keeps a closed preview's clock alive.

#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "clock/clock_shared.h"
#include "model/records/automation/shot.h"

namespace tandra::live {

class ReplaySaverHandle {
  public:
    explicit ReplaySaverHandle(std::weak_ptr<clock::ClockShared> clock) : clock_(std::move(clock)) {}

    // Saves what the replay buffer holds as a clip named by `name` ("Replay" and the date, a
    // random word or the pattern) into `folder` (its tokens filled in; none: the screenshot
    // folder): the clip's path, the save's failure text, or "the preview closed" once the clock
    // is gone.
    Result<std::string> save(const std::optional<std::string>& folder, const ShotName& name) const;

  private:
    std::weak_ptr<clock::ClockShared> clock_;
};

}  // namespace tandra::live
