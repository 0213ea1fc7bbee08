#include "clock/renderer/shooter_hook.h"

#include <utility>

#include "clock/renderer/screenshot_service.h"

namespace tandra {

Result<std::vector<std::filesystem::path>> ShooterHook::shoot(
    const Shot& shot, const std::optional<std::string>& folder, const ShotSave& save) const {
    const std::shared_ptr<clock::ClockShared> shared = clock_.lock();
    if (!shared) {
        return fail("the preview closed");
    }
    return take_shot(*shared, shot, folder, save, shot_naming_now(),
                     clock::SystemTickClock().unix_ms());
}

clock::ShooterMaker shooter_maker(std::weak_ptr<clock::ClockShared> clock) {
    return [clock = std::move(clock)]() -> std::shared_ptr<const ShooterHook> {
        return std::make_shared<const ShooterHook>(clock);
    };
}

}  // namespace tandra
