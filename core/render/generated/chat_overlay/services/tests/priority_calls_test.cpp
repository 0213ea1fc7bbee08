#include "render/generated/chat_overlay/services/priority_calls.h"

#include <gtest/gtest.h>

namespace tandra::chat_overlay {
namespace {

TEST(PriorityCalls, OnThisSystemNothingIsAskedAndTheAnswersSaySo) {
    PriorityState state;
    state.gpu_class_set = true;  // as if a previous call had set it
    state.process_raised = true;
    EXPECT_EQ(apply_priorities(state, true, 2), "scheduling class not available on this system");
    // Nothing is in force that would have to be given back later.
    EXPECT_FALSE(state.gpu_class_set);
    EXPECT_FALSE(state.process_raised);

    auto registration = register_capture_thread();
    ASSERT_FALSE(registration.has_value());
    EXPECT_EQ(registration.error(), "not registered with MMCSS (not available on this system)");
}

TEST(PriorityCalls, TheSetUpLineNamesTheModeTheCardAndItsBackEnd) {
    struct Case {
        PriorityMode mode;
        const char* text;
    };
    const Case cases[] = {
        {PriorityMode::balanced,
         "balanced (normal off air, high on air, realtime on air only while starved): scheduling "
         "class not available on this system, queue normal (not Direct3D 12); GPU scheduling "
         "mode unknown; llvmpipe (LLVM 15.0.6, 256 bits) (Gl)"},
        {PriorityMode::windows_decides,
         "Windows decides (nothing asked): scheduling class not available on this system, queue "
         "normal (not Direct3D 12); GPU scheduling mode unknown; llvmpipe (LLVM 15.0.6, 256 "
         "bits) (Gl)"},
    };
    for (const Case& c : cases) {
        PriorityState state;
        state.mode = c.mode;
        const PrioritySetup setup =
            describe_priority_setup(state, "llvmpipe (LLVM 15.0.6, 256 bits)", "Gl");
        EXPECT_EQ(setup.text, c.text);
        EXPECT_EQ(setup.queue, "normal");
    }
}

}  // namespace
}  // namespace tandra::chat_overlay
