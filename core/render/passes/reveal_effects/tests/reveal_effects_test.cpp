#include "render/passes/reveal_effects/reveal_effects.h"

#include <gtest/gtest.h>

#include <set>

#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

constexpr double aspect = 16.0 / 9.0;

// One quad half a frame height wide and a quarter high, its box centred at (0.75, 0.375).
PlacedLayer quad() {
    PlacedLayer q;
    q.corners = {{{0.5, 0.25}, {1.0, 0.25}, {1.0, 0.5}, {0.5, 0.5}}};
    return q;
}

Reveal reveal(LayerEffect effect, Edge edge = Edge::left, LayerParams params = {}) {
    Reveal r;
    r.showing = true;
    r.transition.effect = effect;
    r.transition.edge = edge;
    r.transition.params = params;
    r.transition.duration_ms = 1000;
    return r;
}

PlacedLayer revealed(const Reveal& r, double v) {
    std::vector<PlacedLayer> quads{quad()};
    apply_reveal_effect(quads, 0, r, v, aspect);
    return quads.front();
}

TEST(RevealEffects, FullyShownLeavesEveryQuadAsItWas) {
    for (const LayerEffect effect :
         {LayerEffect::fade, LayerEffect::slide, LayerEffect::zoom, LayerEffect::wipe,
          LayerEffect::blur, LayerEffect::flip, LayerEffect::move, LayerEffect::toss}) {
        const PlacedLayer q = revealed(reveal(effect), 1);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(q.corners[i][0], quad().corners[i][0], 1e-12) << static_cast<int>(effect);
            EXPECT_NEAR(q.corners[i][1], quad().corners[i][1], 1e-12) << static_cast<int>(effect);
        }
        EXPECT_EQ(q.tint, quad().tint) << static_cast<int>(effect);
        EXPECT_EQ(q.crop, quad().crop) << static_cast<int>(effect);
        EXPECT_EQ(q.depth, quad().depth) << static_cast<int>(effect);
        EXPECT_EQ(q.blur, quad().blur) << static_cast<int>(effect);
    }
}

TEST(RevealEffects, EachEffectBendsTheQuad) {
    LayerParams far;
    far.distance = 0.1;
    LayerParams half;
    half.scale = 0.5;
    struct Case {
        const char* what;
        Reveal reveal;
        double v;
        LayoutPoint top_left;
        float alpha;
    };
    const Case cases[] = {
        {"fade", reveal(LayerEffect::fade), 0.5, {0.5, 0.25}, 0.5f},
        {"slide in from the right starts just outside",
         reveal(LayerEffect::slide, Edge::right),
         0,
         {aspect, 0.25},
         1},
        {"slide from the top", reveal(LayerEffect::slide, Edge::top), 0, {0.5, -0.25}, 1},
        {"slide by a distance", reveal(LayerEffect::slide, Edge::left, far), 0.5, {0.45, 0.25}, 1},
        {"zoom from half size", reveal(LayerEffect::zoom, Edge::left, half), 0, {0.625, 0.3125}, 1},
        {"zoom from nothing", reveal(LayerEffect::zoom), 0, {0.75, 0.375}, 1},
        {"move a little and fade", reveal(LayerEffect::move), 0.5, {0.46, 0.25}, 0.5f},
        {"wipe from the right keeps the right part",
         reveal(LayerEffect::wipe, Edge::right),
         0.25,
         {0.875, 0.25},
         1},
        {"flip shows the layer edge-on", reveal(LayerEffect::flip), 0, {0.75, 0.21875}, 1},
        {"blur fades as it sharpens", reveal(LayerEffect::blur), 0.5, {0.5, 0.25}, 0.5f},
    };
    for (const Case& c : cases) {
        const PlacedLayer q = revealed(c.reveal, c.v);
        EXPECT_NEAR(q.corners[0][0], c.top_left[0], 1e-9) << c.what;
        EXPECT_NEAR(q.corners[0][1], c.top_left[1], 1e-9) << c.what;
        EXPECT_FLOAT_EQ(q.tint[3], c.alpha) << c.what;
    }
    const PlacedLayer wiped = revealed(reveal(LayerEffect::wipe, Edge::right), 0.25);
    EXPECT_FLOAT_EQ(wiped.crop[0], 0.75f);
    EXPECT_FLOAT_EQ(wiped.crop[2], 1);
    const PlacedLayer blurred = revealed(reveal(LayerEffect::blur), 0);
    EXPECT_FLOAT_EQ(blurred.blur[0], 0.07f);
    EXPECT_FLOAT_EQ(blurred.blur[1], 0.14f);
    const PlacedLayer flipped = revealed(reveal(LayerEffect::flip, Edge::bottom), 0.5);
    EXPECT_NE(flipped.depth[0], flipped.depth[3]);  // perspective weights differ top and bottom
}

TEST(RevealEffects, ARollCutsTheLayerAndAddsTheBandsStrips) {
    std::vector<PlacedLayer> quads{quad()};
    apply_reveal_effect(quads, 0, reveal(LayerEffect::roll), 0.5, aspect);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_NEAR(quads[0].corners[1][0], 0.75, 1e-12);  // the left half unrolled
    EXPECT_FLOAT_EQ(quads[0].crop[2], 0.5f);
    EXPECT_EQ(quads[0].shade, quad().shade);
    EXPECT_NE(quads[1].shade, quad().shade);  // the band is shaded
    EXPECT_GE(quads[1].corners[0][0], 0.75 - 1e-12);

    std::vector<PlacedLayer> whole{quad()};
    apply_reveal_effect(whole, 0, reveal(LayerEffect::roll), 1, aspect);
    EXPECT_EQ(whole.size(), 1u);  // fully shown: no band
}

TEST(RevealEffects, NothingHappensPastTheLastQuad) {
    std::vector<PlacedLayer> quads{quad()};
    apply_reveal_effect(quads, 1, reveal(LayerEffect::fade), 0, aspect);
    EXPECT_EQ(quads.front().tint[3], 1);
    apply_reveal_effect(quads, 1, reveal(LayerEffect::roll), 0, aspect);
    EXPECT_EQ(quads.size(), 1u);
}

TEST(TossFlight, ARandomSideStaysForOneShowAndVariesBetweenShows) {
    LayerParams random;
    random.random_side = true;
    const LayerTransition toss = reveal(LayerEffect::toss, Edge::left, random).transition;
    std::set<Edge> sides;
    for (int64_t seed = 0; seed < 64; ++seed) {
        EXPECT_EQ(toss_flight(toss, seed).edge, toss_flight(toss, seed).edge);
        sides.insert(toss_flight(toss, seed * 7919).edge);
    }
    EXPECT_EQ(sides.size(), 4u);
    EXPECT_EQ(toss_flight(reveal(LayerEffect::toss, Edge::top).transition, 5).edge, Edge::top);
    EXPECT_EQ(toss_flight(reveal(LayerEffect::toss).transition, 5).spin, 14);
}

TEST(ShadowLift, TheHighestLiftOfTheTossedLayersShowingTheSource) {
    using namespace tandra::testing;
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid source = add_source(state, "Card");
    Filter shadow;
    shadow.id = Uuid{{0x51}};
    shadow.type_id = "tandra.filter.shadow";
    Filter glow;
    glow.id = Uuid{{0x52}};
    glow.type_id = "tandra.filter.glow";
    edit_source(state, source, [&](Source& s) { s.filters = {shadow, glow}; });
    const Uuid scene = add_scene(state, "Scene 2");
    Item early;
    Item late;
    for (const auto& [started, out] :
         {std::pair{int64_t{0}, &early}, std::pair{int64_t{500}, &late}}) {
        const Uuid id = add_layer(state, scene, item_contents::Source{source});
        edit_layer(state, id, [&, started = started](Item& item) {
            Reveal r = reveal(LayerEffect::toss);
            r.started_ms = started;
            item.reveal = r;
            *out = item;
        });
    }
    const TossLift a = toss_lift(early, 600);
    const TossLift b = toss_lift(late, 600);
    ASSERT_TRUE(a.active && b.active);
    EXPECT_GT(b.amount, a.amount);  // the later toss is still high in its flight
    const auto lifts = shadow_lift_by_filter(state, 600);
    EXPECT_EQ(lifts, (std::map<Uuid, float>{{shadow.id, static_cast<float>(b.amount)}}));

    EXPECT_FALSE(toss_lift(early, 5000).active);  // over
    EXPECT_TRUE(shadow_lift_by_filter(state, 5000).empty());
}

}  // namespace
}  // namespace tandra::render
