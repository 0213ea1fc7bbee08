#pragma once
// The studio's services that an automation engine's steps call: when a collection whose engine
// is there is linked to the clock, the engine is handed the studio's screenshot taker. The clock
// only hands it over; the taker is made where screenshots are taken.

#include <functional>
#include <memory>

namespace tandra {
class ShooterHook;
}  // namespace tandra

namespace tandra::clock {

// The automation engine's slots for the studio's services.
class AutomationServiceSlots {
  public:
    virtual ~AutomationServiceSlots() = default;
    // Replaces the taker the engine's screenshot steps call; the one before is let go.
    virtual void set_shooter(std::shared_ptr<const ShooterHook> shooter) = 0;
};

// Makes a screenshot taker that reaches this clock while it lasts.
using ShooterMaker = std::function<std::shared_ptr<const ShooterHook>()>;

}  // namespace tandra::clock
