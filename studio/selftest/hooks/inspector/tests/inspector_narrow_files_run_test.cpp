// The inspector's narrow check on the kinds of source that show files and pages.

#include "selftest/hooks/inspector/tests/narrow_sweep_run.h"

namespace tandra::selftest {
namespace {

TEST(InspectorNarrowRuns, PagesOfFilesAndWebPagesFitEveryNarrowWidth) {
    testing::expectNarrowPagesFit(testing::narrowKindsOf("files"));
}

}  // namespace
}  // namespace tandra::selftest
