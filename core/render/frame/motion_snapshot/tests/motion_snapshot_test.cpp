// The record of what still moves, made from the renderer's tables, and the slot other threads
// read it from.

#include <gtest/gtest.h>

#include <vector>

#include "model/state/tests/model_fixtures.h"
#include "render/frame/motion_snapshot/motion_snapshot.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

Uuid id_of(const char* text) {
    return *parse_uuid(text);
}

// A copy of the collection whose filter `filter` of `owner` (a source) fades `setting`.
void fade_filter(ModelState& state, const Uuid& owner, const Uuid& filter, const char* setting,
                 Fade fade) {
    Source source = **state.sources.find(owner);
    for (Filter& f : source.filters) {
        if (f.id == filter) {
            f.fades.insert_or_assign(setting, fade);
        }
    }
    state.sources = state.sources.set(owner, share(std::move(source)));
}

TEST(MotionSnapshot, NothingMovingIsStillAPresentRecord) {
    const MotionSnapshot quiet = motion_snapshot({}, {}, {}, {}, 42);
    EXPECT_TRUE(quiet.present);
    EXPECT_EQ(quiet.clock_value, 42u);
    EXPECT_TRUE(quiet.transitions.empty());
    EXPECT_TRUE(quiet.fades.empty());
    EXPECT_TRUE(quiet.pending_ids.empty());
    store_motion_snapshot(quiet);
    const MotionSnapshot read = latest_motion_snapshot();
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.clock_value, 42u);
}

TEST(MotionSnapshot, TheTablesAreCopiedAndEachPendingSourceIsListedOnce) {
    const Uuid a = id_of("0192f000-0000-7000-8000-00000000000a");
    const Uuid b = id_of("0192f000-0000-7000-8000-00000000000b");
    const Uuid c = id_of("0192f000-0000-7000-8000-00000000000c");
    std::vector<RunningTransition> transitions(2);
    transitions[0].kind.name = "fade";
    transitions[1].kind.name = "luma_wipe";
    FadeTable fades;
    fades[{a, "opacity"}] = Fade{0.5, 1000, 300, {}};
    const std::vector<Uuid> pending = {b, a};
    const std::vector<Uuid> waiting = {a, c};
    const MotionSnapshot snapshot = motion_snapshot(transitions, fades, pending, waiting, 7);
    ASSERT_EQ(snapshot.transitions.size(), 2u);
    EXPECT_EQ(snapshot.transitions[0].kind.name, "fade") << "in the table's order";
    EXPECT_EQ(snapshot.transitions[1].kind.name, "luma_wipe");
    EXPECT_EQ(snapshot.fades, fades);
    EXPECT_EQ(snapshot.pending_ids, (std::set<Uuid>{a, b, c})) << "a in both tables, once";

    // The slot holds the last record whole.
    store_motion_snapshot(snapshot);
    store_motion_snapshot(motion_snapshot({}, {}, waiting, {}, 8));
    const MotionSnapshot read = latest_motion_snapshot();
    EXPECT_EQ(read.clock_value, 8u);
    EXPECT_TRUE(read.transitions.empty()) << "nothing of the record before";
    EXPECT_EQ(read.pending_ids, (std::set<Uuid>{a, c}));
}

TEST(MotionSnapshot, TheFadesOfTheCollectionsFilters) {
    ModelState state = new_collection(64, 36, 30, "Fades");
    const Uuid source = add_source(state, "Camera", "tandra.camera");
    const Uuid blur = add_filter(state, source, "Blur");
    const Uuid tint = add_filter(state, source, "Tint");
    fade_filter(state, source, blur, "size", Fade{2, 5000, 400, {}});
    fade_filter(state, source, tint, "opacity", Fade{0, 6000, 800, {}});
    const FadeTable fades = filter_fades(state);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades.at({blur, "size"}).duration_ms, 400u);
    EXPECT_EQ(fades.at({tint, "opacity"}).started_ms, 6000);
}

}  // namespace
}  // namespace tandra::render
