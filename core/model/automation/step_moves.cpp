// The one place a step is made, moved or destroyed: every kind's move and destructor is compiled
// here once.
#include <type_traits>

#include "model/automation/step.h"

namespace tandra {

// Moving a step never throws, so a list of steps moves rather than copies when it grows.
static_assert(std::is_nothrow_move_constructible_v<StepVariant> &&
              std::is_nothrow_move_assignable_v<StepVariant>);

Step::Step() = default;
Step::Step(Step&& other) noexcept = default;
Step& Step::operator=(Step&& other) noexcept = default;
Step::~Step() = default;

}  // namespace tandra
