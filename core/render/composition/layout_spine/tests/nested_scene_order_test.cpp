#include <gtest/gtest.h>

#include <map>

#include "render/composition/layout_spine/nested_scene_order.h"

namespace tandra::render {
namespace {

Uuid id(uint8_t n) { return Uuid{{n}}; }

TEST(NestedSceneOrder, EveryScenePrecedesTheScenesShowingItOnce) {
    struct Row {
        const char* name;
        std::vector<Uuid> shown_nested;
        std::map<Uuid, std::vector<Uuid>> nested;
        std::vector<Uuid> order;
    };
    const Uuid a = id(1), b = id(2), c = id(3), d = id(4);
    const Row rows[] = {
        {"A shows B twice", {b, b}, {}, {b}},
        {"chain", {b}, {{b, {c}}, {c, {d}}}, {d, c, b}},
        {"shared inner", {b, c}, {{b, {d}}, {c, {d}}}, {d, b, c}},
        // A on air shows B, B shows A: A is planned inside B, and the walk stops at B.
        {"two-scene cycle", {b}, {{b, {a}}, {a, {b}}}, {a, b}},
        {"self", {b}, {{b, {b}}}, {b}},
        {"none", {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto nested_of = [&](const Uuid& scene) {
            auto it = row.nested.find(scene);
            return it == row.nested.end() ? std::vector<Uuid>{} : it->second;
        };
        EXPECT_EQ(nested_scene_order(row.shown_nested, nested_of), row.order);
    }
}

}  // namespace
}  // namespace tandra::render
