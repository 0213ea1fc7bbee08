// The inspector's narrow check on the capture and camera kinds.

#include "selftest/hooks/inspector/tests/narrow_sweep_run.h"

namespace tandra::selftest {
namespace {

TEST(InspectorNarrowRuns, PagesOfCapturesAndCamerasFitEveryNarrowWidth) {
    testing::expectNarrowPagesFit(testing::narrowKindsOf("captures"));
}

}  // namespace
}  // namespace tandra::selftest
