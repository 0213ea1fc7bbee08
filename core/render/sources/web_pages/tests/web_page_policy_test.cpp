// A browser source's show and hide policy: shown through its views, throttled while hidden,
// shut down after 2 s hidden and refreshed when it comes on air, each when the source says so.

#include <gtest/gtest.h>

#include "render/sources/web_pages/tests/page_fakes.h"
#include "render/sources/web_pages/web_page_policy.h"

namespace tandra::render {
namespace {

using namespace page_testing;

struct PolicyRig : PageRig {
    FrameSourceSets sets;
    SourcePassState state;

    void frame() {
        web_page_policy_step({source, runtime, live, sets, state, 60}, services(), stats);
    }
    void on_program(bool on) {
        sets.program.clear();
        if (on) {
            sets.program.insert(source.id);
        }
    }
    web::PageState& page_state() { return engine.last->state(); }
};

TEST(WebPagePolicy, ShownThroughAnyViewOrASingleSourceViewForASecond) {
    PolicyRig rig;
    const WebPagePolicyCall call{rig.source, rig.runtime, rig.live, rig.sets, rig.state, 60};
    EXPECT_FALSE(web_page_shown(call, false, rig.now));
    EXPECT_TRUE(web_page_shown(call, true, rig.now)) << "every page counts as shown";
    rig.sets.referenced.insert(rig.source.id);
    EXPECT_TRUE(web_page_shown(call, false, rig.now));
    rig.sets.referenced.clear();
    rig.state.source_view_times[rig.source.id] = rig.now - 999ms;
    EXPECT_TRUE(web_page_shown(call, false, rig.now));
    rig.state.source_view_times[rig.source.id] = rig.now - 1s;
    EXPECT_FALSE(web_page_shown(call, false, rig.now));
    rig.state.run_all = true;
    EXPECT_TRUE(web_page_shown(call, false, rig.now));
}

TEST(WebPagePolicy, ASingleSourceViewNotedForAFrameShowsThePageForTheNextSecondOfFrames) {
    PolicyRig rig;
    const WebPagePolicyCall call{rig.source, rig.runtime, rig.live, rig.sets, rig.state, 60};
    constexpr int64_t viewed_ms = 1'700'000'000'000;
    note_source_view(rig.state, rig.source.id, viewed_ms);
    struct FrameCase {
        int64_t frame_ms;
        bool shown;
    };
    for (const FrameCase c :
         {FrameCase{viewed_ms, true}, {viewed_ms + 999, true}, {viewed_ms + 1000, false}}) {
        EXPECT_EQ(web_page_shown(call, false, frame_instant(c.frame_ms)), c.shown)
            << c.frame_ms - viewed_ms << " ms after";
    }
}

TEST(WebPagePolicy, AHiddenPageIsThrottledOnceItHasAPictureOrAStatus) {
    PolicyRig rig;
    rig.frame();
    EXPECT_FALSE(rig.page_state().hidden.load()) << "still loading its first picture";
    rig.live.picture.emplace();
    const int woken = rig.engine.script().wakes;
    rig.frame();
    EXPECT_TRUE(rig.page_state().hidden.load());
    EXPECT_EQ(rig.engine.script().wakes, woken + 1);
    rig.on_program(true);
    rig.frame();
    EXPECT_FALSE(rig.page_state().hidden.load());
    rig.on_program(false);
    rig.prop("keep_running_hidden", true);
    rig.frame();
    EXPECT_FALSE(rig.page_state().hidden.load());
    EXPECT_FALSE(rig.page_state().hidden_for_restart.load());
    rig.prop("keep_running_hidden", false).prop("refresh_when_shown", true);
    rig.frame();
    EXPECT_TRUE(rig.page_state().hidden.load());
    EXPECT_TRUE(rig.page_state().hidden_for_restart.load());
}

TEST(WebPagePolicy, ShutDownAfterTwoSecondsHiddenAndOpenedWhenShown) {
    PolicyRig rig;
    rig.prop("shut_down_when_hidden", true);
    rig.on_program(true);
    rig.frame();
    rig.on_program(false);
    rig.lines.clear();
    rig.frame();
    rig.now += 1900ms;
    rig.frame();
    EXPECT_TRUE(rig.part().opened) << "1.9 s hidden: throttled, still open";
    EXPECT_TRUE(rig.page_state().off_air.load());
    rig.now += 100ms;
    rig.frame();
    EXPECT_FALSE(rig.part().opened);
    EXPECT_TRUE(rig.engine.script().closed);
    const std::vector<std::string> once = {
        "web: \"Alerts\" hidden: shut down until it shows again (Shut down when hidden)"};
    EXPECT_EQ(rig.lines, once);
    rig.now += 10s;
    rig.frame();
    EXPECT_EQ(rig.lines, once) << "no further line while it stays hidden";
    EXPECT_EQ(rig.engine.asked.size(), 1u) << "nothing opened while hidden";

    rig.on_program(true);
    rig.frame();
    EXPECT_EQ(rig.engine.asked.size(), 2u);
    EXPECT_FALSE(rig.part().hidden_since);
}

TEST(WebPagePolicy, RefreshedWhenItComesOnAirAndOnlyThen) {
    PolicyRig rig;
    rig.prop("refresh_when_shown", true);
    rig.on_program(true);
    rig.frame();
    EXPECT_EQ(rig.engine.script().reloads, 0) << "a page opened this frame is not refreshed";
    rig.on_program(false);
    rig.frame();
    rig.sets.other_views.insert(rig.source.id);
    rig.lines.clear();
    rig.frame();
    EXPECT_EQ(rig.engine.script().reloads, 1);
    EXPECT_EQ(rig.part().reload_count, 1u);
    EXPECT_EQ(rig.lines, std::vector<std::string>{
                             "web: \"Alerts\" came on air: refreshing it (Refresh when shown)"});
    // From the other views to the program: already on air.
    rig.sets.other_views.clear();
    rig.on_program(true);
    rig.frame();
    EXPECT_EQ(rig.engine.script().reloads, 1);
    // Extra views or the no-refresh flag stop the policy before it looks.
    rig.on_program(false);
    rig.frame();
    rig.state.no_refresh = true;
    rig.on_program(true);
    rig.frame();
    EXPECT_EQ(rig.engine.script().reloads, 1);
}

TEST(WebPagePolicy, TheOwnRefreshSwitchWinsOverTheKeptOne) {
    PolicyRig rig;
    rig.prop("refresh_when_shown", false)
        .prop("obs_settings",
              PropertyOpaque{json::Value(json::Object{{"restart_when_active", true}})});
    rig.frame();
    rig.on_program(true);
    rig.frame();
    EXPECT_EQ(rig.engine.script().reloads, 0);
}

}  // namespace
}  // namespace tandra::render
