#include "render/frame/timing/text_effect_state.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tandra::render {
namespace {

TEST(TextEffectState, OnlyAnEffectStartedForTheTextShownNowCounts) {
    Uuid id;
    id.bytes[0] = 1;
    TextEffectStates states;
    states[id] = TextRevealState{"Hello", true, 100};
    struct Case {
        std::string_view shown;
        bool found;
    };
    const Case cases[] = {
        {"Hello", true},
        {"Hello!", false},
        {"Hell", false},
        {"hello", false},
        {std::string_view("Hello\0", 6), false},  // same bytes, one longer
        {"", false},
    };
    for (const Case& c : cases) {
        const TextRevealState* state = text_effect_state_for(states, id, c.shown);
        EXPECT_EQ(state != nullptr, c.found) << c.shown;
        if (state) {
            EXPECT_EQ(state->start_ms, 100);
        }
    }
    EXPECT_EQ(text_effect_state_for(states, Uuid{}, "Hello"), nullptr);
}

}  // namespace
}  // namespace tandra::render
