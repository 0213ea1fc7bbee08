// What the page is told each frame: its frame interval, whether it is off air and whether a
// picture detector watches it, waking it only on a change.

#include <gtest/gtest.h>

#include "render/sources/web_pages/tests/page_fakes.h"

namespace tandra::render {
namespace {

using namespace page_testing;

TEST(WebPageFlags, TheFrameIntervalFromTheCanvasAndTheSourcesOwnRate) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Value>> props;
        double canvas;
        bool paced;
        uint64_t interval;
    };
    const std::vector<Case> cases = {
        {"the canvas rate", {}, 60, true, 16666666},
        {"own 120 on a 60 canvas",
         {{"fps_custom", true}, {"fps", int64_t{120}}},
         60,
         true,
         16666666},
        {"own 30 on a 60 canvas", {{"fps_custom", true}, {"fps", int64_t{30}}}, 60, true, 33333333},
        {"own 0.5: the canvas rate", {{"fps_custom", true}, {"fps", 0.5}}, 60, true, 16666666},
        {"own rate not asked for", {{"fps", int64_t{30}}}, 60, true, 16666666},
        {"unpaced", {}, 60, false, 0},
        {"a canvas rate of 0", {}, 0, true, 0},
        {"a tiny canvas rate", {}, 1e-12, true, UINT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRig rig;
        for (const auto& [key, value] : c.props) {
            rig.prop(key, value);
        }
        EXPECT_EQ(page_frame_interval_ns(rig.source, c.canvas, c.paced), c.interval);
        rig.switches.paced = c.paced;
        rig.step(true, c.canvas);
        EXPECT_EQ(rig.engine.last->state().frame_interval_ns.load(), c.interval);
    }
}

TEST(WebPageFlags, OffAirUnlessShownWatchedOrEveryPageCounts) {
    PageRig rig;
    rig.step(true);
    web::PageState& state = rig.engine.last->state();
    const int woken = rig.engine.script().wakes;  // the interval's first store
    EXPECT_FALSE(state.off_air.load());
    rig.step(true);
    EXPECT_EQ(rig.engine.script().wakes, woken) << "nothing changed: no wake";

    rig.step(false);
    EXPECT_TRUE(state.off_air.load());
    EXPECT_EQ(rig.engine.script().wakes, woken + 1);

    rig.watched.insert(rig.source.id);
    rig.step(false);
    EXPECT_FALSE(state.off_air.load());
    EXPECT_TRUE(state.watched.load());
    EXPECT_EQ(rig.engine.script().wakes, woken + 2) << "the watched flag alone wakes nothing";

    rig.watched.clear();
    rig.switches.off_air_full = true;
    rig.step(false);
    EXPECT_FALSE(state.off_air.load());
    EXPECT_FALSE(state.watched.load());
    EXPECT_EQ(rig.engine.script().wakes, woken + 2);

    rig.switches.paced = false;
    rig.step(false);
    EXPECT_EQ(state.frame_interval_ns.load(), 0u);
    EXPECT_EQ(rig.engine.script().wakes, woken + 3) << "a new interval wakes the page";
}

TEST(WebPageFlags, ThePagesErrorIsTheSourcesStatus) {
    PageRig rig;
    rig.step();
    EXPECT_EQ(rig.live.status, std::nullopt);
    rig.engine.script().error = "example.test answered with an error (HTTP 404 Not Found)";
    rig.step();
    EXPECT_EQ(rig.live.status, "example.test answered with an error (HTTP 404 Not Found)");
    rig.engine.script().error.reset();
    rig.step();
    EXPECT_EQ(rig.live.status, std::nullopt);
}

}  // namespace
}  // namespace tandra::render
