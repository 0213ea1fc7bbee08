// The clock's renderer keeps a source running off the program only while the clock's hand-over
// names it: in use elsewhere, on a recording's own track or shown by a projector. Each tick's
// hand-over replaces the one before, so a source let go is stopped on the next frame. The scene
// the extra NDI sender shows keeps its clips playing through the clock's own hand-over.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "clock/animation/is_animating.h"
#include "clock/clock_shared.h"
#include "clock/sources/source_use_phase.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "output/ndi_picture_output.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/frame/program/feeds/live_feeds.h"
#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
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

// The NDI work as the clock asks it: the scene its extra sender shows, or none once it stopped.
class ExtraSceneWork final : public output::NdiTickWork {
  public:
    bool tick(const output::NdiTickInputs&) override { return false; }
    std::vector<Uuid> live_sources(const std::shared_ptr<const void>&) override { return {}; }
    std::optional<Uuid> extra_scene(const std::shared_ptr<const void>&) override { return shown; }

    std::optional<Uuid> shown;
};

// A player's feed that only tells whether it is held (out of view: its clock stands still).
class HeldPlayerFeed final : public clock::LiveFeed {
  public:
    explicit HeldPlayerFeed(std::shared_ptr<std::atomic<bool>> held) : held_(std::move(held)) {}
    std::shared_ptr<const LatestPicture> picture(int64_t) override { return nullptr; }
    std::optional<std::string> problem() override { return std::nullopt; }
    void hold(bool held, int64_t) override { held_->store(held); }

  private:
    std::shared_ptr<std::atomic<bool>> held_;
};

// A clip in a scene only the extra NDI sender shows (nested in another, off the program) plays
// while the sender shows it, through the clock's hand-over over the collection's own feed, and
// is held once the sender stops or shows a scene the collection no longer holds.
TEST(KeptLiveSources, TheExtraNdiSendersScenePlaysItsClipsWhileItIsSent) {
    ModelState state = new_collection(32, 18, 30, "Main");
    const Uuid clip = add_source(state, "Clip", "tandra.media");
    set_source_property(state, clip, "file", Value(PropertyPath{"/nowhere/clip.mp4"}));
    const Uuid inner = add_scene(state, "Inner");
    add_layer(state, inner, item_contents::Source{clip});
    const Uuid sent = add_scene(state, "Sent over NDI");
    add_layer(state, sent, item_contents::Scene{inner});
    auto model = std::make_shared<const ModelState>(state);
    clock::ModelClockFeed feed(1, [model] { return model; });

    auto held = std::make_shared<std::atomic<bool>>(false);
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto made = clock::make_gpu_program_renderer(
        quiet, clock::program_phases({render::lay_out_with_pictures, render::filter_pass_at, {}},
                                     {}, [held](const Source&) -> std::unique_ptr<clock::LiveFeed> {
                                         return std::make_unique<HeldPlayerFeed>(held);
                                     }));
    ASSERT_TRUE(made.has_value()) << made.error().message;
    clock::ClockShared shared;
    *shared.renderer_slot.lenient() = std::move(*made);
    auto work = std::make_shared<ExtraSceneWork>();
    *shared.ndi_work.strict() = work;
    int64_t now_ms = 1'700'000'000'000;
    struct Step {
        const char* what;
        std::optional<Uuid> shown;
        bool held;
    };
    const Step steps[] = {
        {"sent", sent, false},
        {"stopped", std::nullopt, true},
        {"sent again", sent, false},
        {"a scene the collection lost", Uuid{{9, 9, 9}}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        work->shown = step.shown;
        ++now_ms;
        const clock::TickSnapshot snapshot = feed.snapshot_at(now_ms);
        const clock::SourcesInUse in_use =
            clock::hand_over_sources_in_use(shared, feed, snapshot, now_ms);
        EXPECT_EQ(in_use.in_use.contains(clip), !step.held);
        auto renderer = shared.renderer_slot.lenient();
        auto frame = (*renderer)->draw_program(snapshot, now_ms, 32, 18);
        EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message);
        EXPECT_EQ(held->load(), step.held);
    }
}

}  // namespace
}  // namespace tandra
