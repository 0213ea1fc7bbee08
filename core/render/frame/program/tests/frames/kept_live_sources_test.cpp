// The clock's renderer keeps a source running off the program only while the clock's hand-over
// names it: in use elsewhere, on a recording's own track or shown by a projector. Each tick's
// hand-over replaces the one before, so a source let go is stopped on the next frame.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clock/animation/is_animating.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/passes/filter_params/shader_filter_params.h"

namespace tandra {
namespace {

using namespace tandra::testing;

struct Rig {
    ModelState state = new_collection(32, 18, 30, "Main");
    // A live source no scene holds: only the hand-over can keep it running.
    Uuid chat = add_source(state, "Chat", "tandra.chat");
    Uuid other_chat = add_source(state, "Other chat", "tandra.chat");
    render::FramePhases* phases = nullptr;
    std::unique_ptr<clock::ProgramRenderer> renderer;
    int64_t now_ms = 1'700'000'000'000;

    Rig() {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        const clock::PhasesMaker program =
            clock::program_phases({render::lay_out_with_pictures, render::filter_pass_at, {}});
        auto made =
            clock::make_gpu_program_renderer(quiet, [this, program](render::GpuRenderer& gpu) {
                std::unique_ptr<render::FramePhases> made_phases = program(gpu);
                phases = made_phases.get();
                return made_phases;
            });
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
    }

    // The live sources the renderer runs after a frame drawn with `hand_over` given first.
    std::set<Uuid> running_after(const clock::RendererHandOver& hand_over) {
        std::set<Uuid> running;
        if (!renderer || phases == nullptr) {
            ADD_FAILURE() << "no GPU renderer on this machine";
            return running;
        }
        renderer->take_sources_in_use(hand_over);
        auto model = std::make_shared<const ModelState>(state);
        ++now_ms;
        auto frame = renderer->draw_program(
            clock::tick_snapshot_of(model, now_ms, clock::animation_signals()), now_ms, 32, 18);
        EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message);
        if (const render::LiveRecords* records = phases->live_records()) {
            for (const auto& [id, record] : *records) {
                running.insert(id);
            }
        }
        return running;
    }
};

clock::RendererHandOver handing(std::set<Uuid> in_use, std::set<Uuid> tracks,
                                std::set<Uuid> projectors) {
    clock::RendererHandOver hand_over;
    hand_over.sources.in_use = std::move(in_use);
    hand_over.sources.isolated_tracks = std::move(tracks);
    hand_over.sources.projector_set = std::move(projectors);
    return hand_over;
}

TEST(KeptLiveSources, EachWayOfBeingNeededKeepsOnlyThatSourceRunning) {
    Rig rig;
    struct Case {
        std::string why;
        clock::RendererHandOver hand_over;
    };
    const std::vector<Case> cases = {
        {"in use elsewhere", handing({rig.chat}, {}, {})},
        {"a recording's own track", handing({}, {rig.chat}, {})},
        {"shown by a projector", handing({}, {}, {rig.chat})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rig.running_after(c.hand_over), std::set<Uuid>{rig.chat}) << c.why;
        EXPECT_EQ(rig.running_after(handing({}, {}, {})), std::set<Uuid>{})
            << c.why << ": let go on the next tick";
    }
}

// Kept ready, every source of the collection runs though nothing shows or needs it; turned
// off, they are let go on the next frame.
TEST(KeptLiveSources, SourcesKeptReadyRunWithoutBeingNeeded) {
    Rig rig;
    for (const bool on : {true, false, true}) {
        rig.renderer->keep_sources_ready(on);
        EXPECT_EQ(rig.running_after(handing({}, {}, {})),
                  on ? (std::set<Uuid>{rig.chat, rig.other_chat}) : std::set<Uuid>{})
            << (on ? "kept ready" : "no longer kept ready");
    }
}

// What the clock keeps live after a frame (sources interacted with, watched by the automation's
// detectors) runs beside each hand-over's sources until the clock says otherwise.
TEST(KeptLiveSources, SourcesKeptLiveOffAirRunBesideTheHandOverUntilToldAgain) {
    Rig rig;
    ASSERT_NE(rig.renderer, nullptr);
    rig.renderer->keep_sources_live({rig.chat});
    EXPECT_EQ(rig.running_after(handing({rig.other_chat}, {}, {})),
              (std::set<Uuid>{rig.chat, rig.other_chat}));
    EXPECT_EQ(rig.running_after(handing({}, {}, {})), std::set<Uuid>{rig.chat})
        << "a new hand-over does not let it go";
    rig.renderer->keep_sources_live({});
    EXPECT_EQ(rig.running_after(handing({}, {}, {})), std::set<Uuid>{});
}

TEST(KeptLiveSources, ALaterHandOverReplacesTheEarlierOne) {
    Rig rig;
    EXPECT_EQ(rig.running_after(handing({rig.chat}, {}, {rig.other_chat})),
              (std::set<Uuid>{rig.chat, rig.other_chat}));
    EXPECT_EQ(rig.running_after(handing({rig.other_chat}, {}, {})), std::set<Uuid>{rig.other_chat});
}

}  // namespace
}  // namespace tandra
