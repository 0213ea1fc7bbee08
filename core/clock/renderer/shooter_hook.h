#pragma once
// The studio's screenshot taker as an automation's screenshot step calls it. It holds the clock
// only weakly, so it never keeps a closed preview's clock alive.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "clock/clock_shared.h"
#include "model/records/automation/shot.h"

namespace tandra {

class ShooterHook {
  public:
    explicit ShooterHook(std::weak_ptr<clock::ClockShared> clock) : clock_(std::move(clock)) {}

    // Takes the shot now into `folder` (none: the screenshot folder) as `save` says: the saved
    // files' paths, `take_shot`'s failure text, or "the preview closed" once the clock is gone.
    Result<std::vector<std::filesystem::path>> shoot(const Shot& shot,
                                                     const std::optional<std::string>& folder,
                                                     const ShotSave& save) const;

  private:
    std::weak_ptr<clock::ClockShared> clock_;
};

// What the clock hands a newly linked collection's automation engine.
clock::ShooterMaker shooter_maker(std::weak_ptr<clock::ClockShared> clock);

}  // namespace tandra
