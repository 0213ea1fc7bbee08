#include "render/source_probes/text_effect_state.h"

#include <gtest/gtest.h>

namespace tandra::render {
namespace {

TEST(TextEffectState, OnlyAnEffectStartedForTheTextShownNowCounts) {
    Uuid id;
    id.bytes[0] = 1;
    TextEffectStates states;
    states[id] = TextRevealState{"Hello", true, 100};
    struct Case {
        std::optional<Value> text;
        bool found;
    };
    const Case cases[] = {
        {Value{PropertyText{"Hello"}}, true},
        {Value{PropertyText{"Hello!"}}, false},
        {Value{PropertyText{"Hell"}}, false},
        {Value{PropertyEnum{"Hello"}}, false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        PropertyBag props;
        if (c.text) {
            props.values.insert_or_assign("text", *c.text);
        }
        const TextRevealState* state = text_effect_state_for(states, id, props);
        EXPECT_EQ(state != nullptr, c.found);
        if (state) {
            EXPECT_EQ(state->start_ms, 100);
        }
    }
    PropertyBag hello;
    hello.values.insert_or_assign("text", Value{PropertyText{"Hello"}});
    EXPECT_EQ(text_effect_state_for(states, Uuid{}, hello), nullptr);
}

}  // namespace
}  // namespace tandra::render
