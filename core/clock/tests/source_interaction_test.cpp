// While the user interacts with a source, and for five seconds after, the main canvas is drawn on
// every tick though nobody looks at it; the sources interacted with and those the automation's
// detectors watch are kept running off air, told to the renderer after every drawing, failed or
// not.

#include "clock/sources/source_interaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "clock/clock_tick.h"
#include "clock/sources/detector_feeds.h"
#include "clock/program_frame_step.h"
#include "tests/clock_fakes.h"
#include "tests/output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::fresh_pacing;

const Uuid page{{0x01}};
const Uuid other_page{{0x02}};
const Uuid watched{{0x03}};

// An automation engine whose detectors watch `watching`; it takes nothing else.
class WatchingHub final : public AutomationPictureHub {
  public:
    explicit WatchingHub(std::vector<Uuid> watching) : watching_(std::move(watching)) {}
    std::vector<Uuid> watched_sources() const override { return watching_; }
    std::vector<Uuid> noted_sources() const override { return {}; }
    std::optional<Uuid> link_target(const Uuid&) const override { return std::nullopt; }
    void store_detector_picture(const Uuid&, uint32_t, uint32_t, const SourceFrame&,
                                bool) override {}
    uint64_t picture_fingerprint(const uint8_t*, uint64_t, uint64_t, uint32_t) const override {
        return 0;
    }
    void note_picture(const Uuid&, bool, std::optional<uint64_t>) override {}

  private:
    std::vector<Uuid> watching_;
};

constexpr uint64_t second_ns = 1'000'000'000;

TEST(SourceInteraction, TheMainCanvasIsDrawnWhileTheUserInteractsAndForFiveSecondsAfter) {
    struct Case {
        std::string name;
        // What happens to the interactions at the rig's clock, and how far the clock then moves.
        std::vector<std::pair<Uuid, bool>> steps;
        uint64_t later_ns;
        bool clock_goes_back;
        bool draws;
    };
    const std::vector<Case> cases = {
        {"nobody looks and nobody interacts", {}, 0, false, false},
        {"a page is interacted with", {{page, true}}, 10 * second_ns, false, true},
        {"one of two interactions ended",
         {{page, true}, {other_page, true}, {page, false}},
         10 * second_ns,
         false,
         true},
        {"the interaction ended just under 5 s ago",
         {{page, true}, {page, false}},
         5 * second_ns - 1,
         false,
         true},
        {"the interaction ended 5 s ago",
         {{page, true}, {page, false}},
         5 * second_ns,
         false,
         false},
        {"the interaction ended at a later instant",
         {{page, true}, {page, false}},
         second_ns,
         true,
         true},
        {"an interaction that never began ends", {{page, false}}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockRig rig;
        rig.link(0, 0);  // no preview, no output: only the interactions ask for a drawing
        ClockPacing pacing = fresh_pacing(rig.clock);
        for (const auto& [source, on] : c.steps) {
            set_interacting(rig.shared, source, on, rig.clock.now());
        }
        if (c.clock_goes_back) {
            rig.clock.now_ns -= c.later_ns;
        } else {
            rig.clock.advance_ns(c.later_ns);
        }
        run_clock_tick(rig.shared, pacing, rig.clock);
        EXPECT_EQ(rig.renderer->draws != 0, c.draws);
    }
}

TEST(SourceInteraction, EachDrawingTellsTheRendererWhichSourcesStayLiveOffAir) {
    struct Case {
        std::string name;
        std::vector<Uuid> interacting;
        std::optional<std::vector<Uuid>> hub_watching;  // none: no automation engine
        bool drawing_fails;
        std::set<Uuid> kept;
    };
    const std::vector<Case> cases = {
        {"nothing interacted with, no engine", {}, std::nullopt, false, {}},
        {"a page interacted with", {page}, std::nullopt, false, {page}},
        {"the engine's watched source joins it",
         {page},
         std::vector{watched},
         false,
         {page, watched}},
        {"a failed drawing is told as well", {page}, std::vector{watched}, true, {page, watched}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockRig rig;
        if (c.hub_watching) {
            rig.feed->hub = std::make_shared<WatchingHub>(*c.hub_watching);
        }
        rig.link();
        for (const Uuid& source : c.interacting) {
            set_interacting(rig.shared, source, true, rig.clock.now());
        }
        if (c.drawing_fails) {
            rig.renderer->failure = "the card said no";
        }
        (void)draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36);
        ASSERT_EQ(rig.renderer->kept_live.size(), 1u);
        EXPECT_EQ(rig.renderer->kept_live.back(), c.kept);
    }
}

TEST(SourceInteraction, AnEndedInteractionIsNoLongerKeptLive) {
    ClockRig rig;
    rig.link();
    set_interacting(rig.shared, page, true, rig.clock.now());
    set_interacting(rig.shared, other_page, true, rig.clock.now());
    (void)draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36);
    set_interacting(rig.shared, page, false, rig.clock.now());
    (void)draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36);
    EXPECT_EQ(rig.renderer->kept_live,
              (std::vector<std::set<Uuid>>{{page, other_page}, {other_page}}));
}

}  // namespace
}  // namespace tandra::clock
