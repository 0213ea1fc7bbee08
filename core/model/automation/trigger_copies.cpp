// The one place a trigger is copied, moved or compared: every kind's copy, move and comparison
// is compiled here once.
#include <type_traits>

#include "model/automation/trigger.h"

namespace tandra {

// Moving a trigger never throws, so a list of triggers moves rather than copies when it grows.
static_assert(std::is_nothrow_move_constructible_v<TriggerVariant> &&
              std::is_nothrow_move_assignable_v<TriggerVariant>);

Trigger::Trigger() = default;
Trigger::Trigger(const Trigger& other) = default;
Trigger::Trigger(Trigger&& other) noexcept = default;
Trigger& Trigger::operator=(const Trigger& other) = default;
Trigger& Trigger::operator=(Trigger&& other) noexcept = default;
Trigger::~Trigger() = default;

// As the variant compares: the same kind with equal members.
bool operator==(const Trigger& a, const Trigger& b) {
    return static_cast<const TriggerVariant&>(a) == static_cast<const TriggerVariant&>(b);
}

}  // namespace tandra
