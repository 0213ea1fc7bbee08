// The one place a step is copied or compared: every kind's copy and comparison is compiled here
// once; the moves have a file of their own (step_moves.cpp), so that neither needs the memory of
// both.
#include "model/automation/step.h"

namespace tandra {

Step::Step(const Step& other) = default;
Step& Step::operator=(const Step& other) = default;

// As the variant compares: the same kind with equal members.
bool operator==(const Step& a, const Step& b) {
    return static_cast<const StepVariant&>(a) == static_cast<const StepVariant&>(b);
}

}  // namespace tandra
