#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "render/passes/transitions/program_changes.h"

namespace tandra::render {
namespace {

const Uuid canvas{{0xC}};
const Uuid scene_a{{0xA}};
const Uuid scene_b{{0xB}};
const Uuid scene_c{{0xD}};

TransitionChoice choice(std::string kind, uint32_t length_ms) {
    TransitionChoice c;
    c.kind.name = std::move(kind);
    c.length_ms = length_ms;
    return c;
}

TransitionChoice stinger_choice(std::string path) {
    TransitionChoice c = choice("stinger", 0);
    c.stinger_path = std::move(path);
    return c;
}

// A collection of three scenes switching with a 300 ms fade unless told otherwise.
struct Collection {
    std::set<Uuid> scenes{scene_a, scene_b, scene_c};
    TransitionChoice usual = choice("fade", 300);
    std::optional<TakeTransition> take;
    std::optional<uint32_t> planned;
    std::set<std::string> failed;

    ProgramChangeInputs inputs() {
        ProgramChangeInputs in;
        in.scene_exists = [this](const Uuid& id) { return scenes.contains(id); };
        in.take_transition = [this](const Uuid&) { return take; };
        in.transition_for_switch = [this](const Uuid&, const Uuid&) { return usual; };
        in.plan_layer_changes = [this](const Uuid&, const Uuid&, const Uuid&,
                                       const TransitionChoice&) { return planned; };
        in.stinger_failure = [this](const std::string& path) -> std::optional<std::string> {
            if (failed.contains(path)) {
                return "the stinger can't be opened";
            }
            return std::nullopt;
        };
        return in;
    }
};

struct Program {
    Collection collection;
    ProgramChanges changes;
    std::optional<RunningTransition> running;

    void frame(const Uuid& scene, int64_t now_ms) {
        advance_canvas_program(changes, running, collection.inputs(), canvas, scene, now_ms);
    }
};

const RunningTransition* earlier(const RunningTransition& t) {
    const auto* from = std::get_if<std::shared_ptr<const RunningTransition>>(&t.from);
    return from != nullptr ? from->get() : nullptr;
}

TEST(ProgramChanges, TheFirstFrameRecordsItsSceneAndASwitchStartsTheChosenTransitionUntilItIsOver) {
    Program p;
    p.frame(scene_a, 1000);
    EXPECT_FALSE(p.running);
    EXPECT_EQ(p.changes.program_scene_by_canvas.at(canvas), scene_a);
    p.frame(scene_a, 1016);
    EXPECT_FALSE(p.running);

    p.frame(scene_b, 2000);
    ASSERT_TRUE(p.running);
    EXPECT_EQ(p.running->kind.name, "fade");
    EXPECT_EQ(std::get<Uuid>(p.running->from), scene_a);
    EXPECT_EQ(p.running->to, scene_b);
    EXPECT_EQ(p.running->start_ms, 2000);
    EXPECT_EQ(p.running->stinger.state, StingerState::None);
    p.frame(scene_b, 2299);
    EXPECT_TRUE(p.running);
    p.frame(scene_b, 2300);
    EXPECT_FALSE(p.running);
}

TEST(ProgramChanges, SwitchesThatCutStartNothingAndEndTheRunningTransition) {
    struct Case {
        const char* name;
        TransitionChoice usual;
        std::optional<uint32_t> planned;
        bool delete_previous;
        bool starts;
        uint32_t length_ms;
    };
    const Case cases[] = {
        {"a fade of 0 ms", choice("fade", 0), {}, false, false, 0},
        {"a cut", choice("cut", 500), {}, false, false, 0},
        {"the scene on air deleted", choice("fade", 300), {}, true, false, 0},
        {"layer by layer with nothing to plan", choice("layer_by_layer", 900), {}, false, false, 0},
        {"layer by layer takes the plan's length", choice("layer_by_layer", 900), 800, false, true,
         800},
        {"a stinger of length 0 still starts", stinger_choice("s.webm"), {}, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        p.frame(scene_a, 1000);
        p.frame(scene_b, 1100);  // a fade runs A to B
        ASSERT_TRUE(p.running);
        p.collection.usual = c.usual;
        p.collection.planned = c.planned;
        if (c.delete_previous) {
            p.collection.scenes.erase(scene_b);
        }
        p.frame(scene_c, 1200);
        EXPECT_EQ(p.running.has_value(), c.starts);
        if (p.running) {
            EXPECT_EQ(p.running->length_ms, c.length_ms);
            EXPECT_EQ(p.running->to, scene_c);
        }
        EXPECT_EQ(p.changes.program_scene_by_canvas.at(canvas), scene_c);
    }
}

TEST(ProgramChanges, AnInterruptedTransitionNestsInTheNewOneUntilItIsOver) {
    Program p;
    p.frame(scene_a, 1000);
    p.frame(scene_b, 1100);  // A → B
    p.frame(scene_a, 1200);  // B → A from the running A → B
    ASSERT_TRUE(p.running);
    const RunningTransition* first = earlier(*p.running);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::get<Uuid>(first->from), scene_a);
    EXPECT_EQ(transition_scene_ids(*p.running), (std::vector<Uuid>{scene_a, scene_b, scene_a}));

    p.frame(scene_c, 1300);  // both still run: three levels
    EXPECT_EQ(transition_chain_depth(*p.running), 3u);
    EXPECT_EQ(transition_scene_ids(*p.running),
              (std::vector<Uuid>{scene_a, scene_b, scene_a, scene_c}));

    p.frame(scene_c, 1400);  // A → B is over: B → A now leaves B
    EXPECT_EQ(transition_scene_ids(*p.running), (std::vector<Uuid>{scene_b, scene_a, scene_c}));

    // Once the earlier transition is over, the from side is its to scene.
    p.frame(scene_c, 1500);  // A → C from (B → A), which ended at 1500
    ASSERT_TRUE(p.running);
    EXPECT_EQ(earlier(*p.running), nullptr);
    EXPECT_EQ(std::get<Uuid>(p.running->from), scene_a);
}

TEST(ProgramChanges, RapidSwitchingFoldsTheChainAtItsLimit) {
    const std::vector<Uuid> scenes{scene_a, scene_b, scene_c};
    Program p;
    p.frame(scene_a, 1000);
    for (int i = 1; i <= 60; ++i) {
        p.frame(scenes[static_cast<size_t>(i) % 3], 1000 + 10 * i);
        ASSERT_TRUE(p.running);
        ASSERT_LE(transition_chain_depth(*p.running), transition_chain_limit) << i;
    }
    EXPECT_EQ(transition_chain_depth(*p.running), transition_chain_limit);

    // Five switches 10 ms apart: the oldest fade, still running, leaves its to scene instead.
    Program q;
    q.frame(scene_a, 1000);
    for (int i = 1; i <= 5; ++i) {
        q.frame(scenes[static_cast<size_t>(i) % 3], 1100 + 10 * (i - 1));
    }
    EXPECT_EQ(transition_scene_ids(*q.running),
              (std::vector<Uuid>{scene_b, scene_c, scene_a, scene_b, scene_c}));
}

TEST(ProgramChanges, AFoldDropsTheSidesWithoutSound) {
    // Every switch at one instant: the interrupted fades have not begun, their incoming sides
    // are silent, and the fold leaves them out.
    const std::vector<Uuid> scenes{scene_a, scene_b, scene_c};
    Program p;
    p.frame(scene_a, 1000);
    for (int i = 1; i <= 4; ++i) {
        p.frame(scenes[static_cast<size_t>(i) % 3], 1100);
    }
    EXPECT_EQ(transition_chain_depth(*p.running), 4u);
    p.frame(scene_c, 1100);
    EXPECT_EQ(transition_scene_ids(*p.running), (std::vector<Uuid>{scene_a, scene_c}));

    // A nested cut has no outgoing sound: it gives way to its to scene.
    RunningTransition chain = new_running_transition(scene_a, scene_b, choice("cut", 500), 0);
    for (const Uuid& to : {scene_c, scene_a, scene_b, scene_c}) {
        chain = new_running_transition(std::make_shared<const RunningTransition>(chain), to,
                                       choice("fade", 1000), 100);
    }
    fold_transition_chain(chain, 300);
    EXPECT_EQ(transition_scene_ids(chain),
              (std::vector<Uuid>{scene_b, scene_c, scene_a, scene_b, scene_c}));
}

TEST(ProgramChanges, ATakeTransitionIsUsedForOneSwitchToItsScene) {
    Program p;
    p.collection.take = TakeTransition{choice("slide", 700), scene_b, 5};
    p.frame(scene_a, 1000);
    p.frame(scene_c, 2000);  // chosen for B, not C
    EXPECT_EQ(p.running->kind.name, "fade");
    p.frame(scene_b, 3000);
    EXPECT_EQ(p.running->kind.name, "slide");
    EXPECT_EQ(p.running->length_ms, 700u);
    EXPECT_EQ(p.changes.used_take_revisions.at(canvas), 5u);
    p.frame(scene_a, 4000);
    p.frame(scene_b, 5000);  // the same revision again: the usual transition
    EXPECT_EQ(p.running->kind.name, "fade");
    p.collection.take->revision = 6;
    p.frame(scene_a, 6000);
    p.frame(scene_b, 7000);
    EXPECT_EQ(p.running->kind.name, "slide");
}

TEST(ProgramChanges, TransitionsAreOverByTheirLengthOrTheirStingersVideo) {
    struct Case {
        const char* name;
        StingerState state;
        bool length_known;
        int64_t start_ms;
        uint32_t length_ms;
        int64_t now_ms;
        bool over;
    };
    constexpr int64_t top = std::numeric_limits<int64_t>::max();
    const Case cases[] = {
        {"timed, before its end", StingerState::None, false, 1000, 300, 1299, false},
        {"timed, at its end", StingerState::None, false, 1000, 300, 1300, true},
        {"timed, start near the top of the range", StingerState::None, false, top - 10, 300, top,
         false},
        {"opening, 1499 ms", StingerState::Opening, false, 1000, 0, 2499, false},
        {"opening, 1500 ms", StingerState::Opening, false, 1000, 0, 2500, true},
        {"playing without a length, 1500 ms", StingerState::Playing, false, 1000, 0, 2500, true},
        {"playing with its length, 1500 ms", StingerState::Playing, true, 1000, 0, 2500, false},
        {"playing with its length, past it", StingerState::Playing, true, 1000, 0, 4000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningTransition t;
        t.start_ms = c.start_ms;
        t.length_ms = c.length_ms;
        t.stinger.state = c.state;
        t.stinger.length_known = c.length_known;
        t.stinger.video_start_ms = 2000;  // the video's first frame
        t.stinger.video_length_ms = 2000;
        EXPECT_EQ(transition_over(t, c.now_ms), c.over);
    }
}

TEST(ProgramChanges, StingersEndOnFailureAndNeverPlayOneVideoTwice) {
    Program p;
    p.collection.usual = stinger_choice("sting.webm");
    p.collection.usual.matte = TrackMatte{MatteKind::File, "matte.webm", false};
    p.frame(scene_a, 1000);
    p.frame(scene_b, 1100);
    ASSERT_TRUE(p.running);
    EXPECT_EQ(p.running->stinger.state, StingerState::Opening);
    EXPECT_EQ(p.running->stinger.video_fps, 30);
    EXPECT_EQ(p.running->stinger.matte->file, "matte.webm");

    // The next stinger shares the matte video: the older one gives way to its to scene.
    p.collection.usual = stinger_choice("other.webm");
    p.collection.usual.matte = TrackMatte{MatteKind::File, "matte.webm", false};
    p.frame(scene_c, 1200);
    ASSERT_TRUE(p.running);
    EXPECT_EQ(earlier(*p.running), nullptr);
    EXPECT_EQ(std::get<Uuid>(p.running->from), scene_b);

    // A stinger of other videos keeps the older one as its from side.
    p.collection.usual = stinger_choice("third.webm");
    p.frame(scene_a, 1300);
    ASSERT_NE(earlier(*p.running), nullptr);
    EXPECT_EQ(running_transition_stinger_paths(*p.running),
              (std::vector<std::string>{"other.webm", "matte.webm", "third.webm"}));
    EXPECT_EQ(running_transition_matte_pairs(*p.running),
              (std::vector<std::pair<std::string, std::string>>{{"matte.webm", "other.webm"}}));

    p.collection.failed.insert("third.webm");
    p.frame(scene_a, 1316);
    EXPECT_FALSE(p.running);  // the switch completes without it
}

TEST(ProgramChanges, AMapOfRunningTransitionsByCanvasKeepsOnlyTheRunningOnes) {
    Collection collection;
    ProgramChanges changes;
    std::map<Uuid, RunningTransition> transitions;
    const Uuid other{{0xE}};
    advance_canvas_program_in(changes, transitions, collection.inputs(), canvas, scene_a, 1000);
    advance_canvas_program_in(changes, transitions, collection.inputs(), other, scene_b, 1000);
    advance_canvas_program_in(changes, transitions, collection.inputs(), canvas, scene_b, 1100);
    ASSERT_EQ(transitions.size(), 1u);
    EXPECT_EQ(transitions.at(canvas).to, scene_b);
    advance_canvas_program_in(changes, transitions, collection.inputs(), canvas, scene_b, 1400);
    EXPECT_TRUE(transitions.empty());  // over: removed
}

TEST(ProgramChanges, StingerTimingIsCopiedIntoTheTransitionAndTheOneItInterrupted) {
    RunningTransition older =
        new_running_transition(scene_a, scene_b, stinger_choice("a.webm"), 100);
    RunningTransition newer = new_running_transition(
        std::make_shared<const RunningTransition>(older), scene_c, stinger_choice("b.webm"), 200);
    const std::map<std::string, StingerTiming, std::less<>> facts = {
        {"a.webm", {StingerState::Playing, 150, true, 1800, 25}},
        {"b.webm", {StingerState::Playing, 250, false, 0, 60}},
    };
    refresh_stinger_timing(newer, facts);
    EXPECT_EQ(newer.stinger.state, StingerState::Playing);
    EXPECT_EQ(newer.stinger.video_start_ms, 250);
    EXPECT_FALSE(newer.stinger.length_known);
    EXPECT_EQ(newer.stinger.video_fps, 60);
    const RunningTransition* inner = earlier(newer);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->stinger.video_length_ms, 1800);
    EXPECT_TRUE(inner->stinger.length_known);
    EXPECT_EQ(older.stinger.state, StingerState::Opening);  // the shared one is left as it was

    RunningTransition unknown =
        new_running_transition(scene_a, scene_b, stinger_choice("c.webm"), 0);
    refresh_stinger_timing(unknown, facts);
    EXPECT_EQ(unknown.stinger.state, StingerState::Opening);
    RunningTransition fade = new_running_transition(scene_a, scene_b, choice("fade", 300), 0);
    refresh_stinger_timing(fade, facts);
    EXPECT_EQ(fade.stinger.state, StingerState::None);
}

}  // namespace
}  // namespace tandra::render
