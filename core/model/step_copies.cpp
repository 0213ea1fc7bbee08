// The one place a step is copied, moved or compared: every kind's copy, move and comparison
// is compiled here once.
#include <type_traits>

#include "model/step.h"

namespace tandra {

// Moving a step never throws, so a list of steps moves rather than copies when it grows.
static_assert(std::is_nothrow_move_constructible_v<StepVariant> &&
              std::is_nothrow_move_assignable_v<StepVariant>);

Step::Step() = default;
Step::Step(const Step& other) = default;
Step::Step(Step&& other) noexcept = default;
Step& Step::operator=(const Step& other) = default;
Step& Step::operator=(Step&& other) noexcept = default;
Step::~Step() = default;

// As the variant compares: the same kind with equal members.
bool operator==(const Step& a, const Step& b) {
    return static_cast<const StepVariant&>(a) == static_cast<const StepVariant&>(b);
}

}  // namespace tandra
