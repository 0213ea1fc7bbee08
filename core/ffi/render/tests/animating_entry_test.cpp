// The program monitor's question whether the picture moves by itself, answered from the open
// collection and the signals the renderer's threads raise.

#include <gtest/gtest.h>

#include "clock/animation/collection_activity.h"
#include "clock/animation_signals.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "model/collection/model_handle.h"
#include "tests/c_interface_support.h"

namespace tandra::ffi_testing {
namespace {

TEST(AnimatingEntry, MovesUntilDrawnAndWhileSomethingMovesByItself) {
    EXPECT_EQ(core_animating(nullptr), 0);
    CoreHandle core = open_in_memory();
    clock::AnimationSignals& signals = clock::animation_signals();
    const std::uint64_t drawn = signals.drawn_texts_fingerprint.exchange(0);
    EXPECT_NE(core_animating(core.get()), 0) << "its texts aren't drawn yet";
    // What the renderer notes once it has drawn the collection's timers and texts.
    signals.drawn_texts_fingerprint = clock::timers_and_texts_fingerprint(*model_snapshot(*core->model));
    EXPECT_EQ(core_animating(core.get()), 0) << "an empty collection, drawn, stands still";
    signals.transition_running = true;
    EXPECT_NE(core_animating(core.get()), 0) << "a transition runs";
    signals.transition_running = false;
    EXPECT_EQ(core_animating(core.get()), 0) << "and it stands still again once it has ended";
    signals.drawn_texts_fingerprint = drawn;
}

}  // namespace
}  // namespace tandra::ffi_testing
