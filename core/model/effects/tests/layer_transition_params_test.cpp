// When a layer transition's tuning values count as empty, and that an empty set is left out.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/effects/layer_transition_params.h"

namespace tandra {
namespace {

TEST(LayerTransitionParams, AnySetFieldOrFlagMakesThemNonEmpty) {
    EXPECT_TRUE(layer_params_is_empty(LayerParams{}));
    const auto with = [](auto member, auto value) {
        LayerParams params;
        params.*member = value;
        return params;
    };
    const LayerParams tuned[] = {
        with(&LayerParams::distance, std::optional<double>{0.0}),
        with(&LayerParams::scale, std::optional<double>{1.0}),
        with(&LayerParams::spin, std::optional<double>{0.0}),
        with(&LayerParams::random_spin, true),
        with(&LayerParams::random_side, true),
        with(&LayerParams::bounce, std::optional<double>{0.0}),
        with(&LayerParams::settle, std::optional<double>{0.0}),
        with(&LayerParams::blur, std::optional<double>{0.0}),
        with(&LayerParams::curl, std::optional<double>{0.0}),
    };
    for (const LayerParams& params : tuned) {
        EXPECT_FALSE(layer_params_is_empty(params));
    }
}

TEST(LayerTransitionParams, WritersLeaveOutOnlyEmptyParams) {
    LayerTransition transition;
    transition.duration_ms = 300;
    EXPECT_EQ(json::to_compact(transition).value(),
              R"({"effect":"fade","duration_ms":300,"ease":"ease_in_out","edge":"left"})");
    transition.params.random_side = true;
    EXPECT_EQ(
        json::to_compact(transition).value(),
        R"({"effect":"fade","duration_ms":300,"ease":"ease_in_out","edge":"left","params":{"random_side":true}})");
}

}  // namespace
}  // namespace tandra
