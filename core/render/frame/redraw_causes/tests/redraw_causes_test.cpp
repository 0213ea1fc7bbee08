#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "render/frame/redraw_causes/redraw_causes.h"

namespace tandra::render {
namespace {

constexpr int64_t now = 1'700'000'000'000;

struct FactCase {
    const char* name;
    std::function<void(RedrawFacts&)> set;
    std::optional<RedrawCause> want;
};

TEST(RedrawCauses, EachFactAndItsThreshold) {
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    const std::vector<FactCase> cases = {
        {"nothing moves", [](RedrawFacts&) {}, std::nullopt},
        {"counted work",
         [](RedrawFacts& f) {
             f.pending_counts = {0, 2};
         },
         RedrawCause::PendingWork},
        {"work counted down to zero",
         [](RedrawFacts& f) {
             f.pending_counts = {0, 0};
         },
         std::nullopt},
        {"waiting work", [](RedrawFacts& f) { f.waiting_entries = 1; }, RedrawCause::WaitingWork},
        {"a fade 1 ms before its end",
         [](RedrawFacts& f) {
             f.fades = {{now - 499, 500}};
         },
         RedrawCause::FilterFade},
        {"a fade at its end",
         [](RedrawFacts& f) {
             f.fades = {{now - 500, 500}};
         },
         std::nullopt},
        {"a fade that starts later",
         [](RedrawFacts& f) {
             f.fades = {{now + 100, 500}};
         },
         RedrawCause::FilterFade},
        {"a fade so old the difference leaves 64 bits",
         [max, min](RedrawFacts& f) {
             f.frame_time_ms = max;
             f.fades = {{min, 500}};
         },
         std::nullopt},
        {"filter timers", [](RedrawFacts& f) { f.filter_timers_running = true; },
         RedrawCause::FilterTimers},
        {"a tint 0.0005 off",
         [](RedrawFacts& f) {
             f.ambient_tints = {{0, 0.0005}};
         },
         RedrawCause::AmbientTints},
        {"a tint 0.0004 off",
         [](RedrawFacts& f) {
             f.ambient_tints = {{0, 0.0004}};
         },
         std::nullopt},
        {"a tint that is no number",
         [](RedrawFacts& f) {
             f.ambient_tints = {{std::nan(""), 0}};
         },
         std::nullopt},
        {"the tints' owner says one still settles",
         [](RedrawFacts& f) { f.ambient_tints_settling = true; }, RedrawCause::AmbientTints},
        {"the aurora's owner says it still moves", [](RedrawFacts& f) { f.aurora_moving = true; },
         RedrawCause::Aurora},
        {"aurora 0.001 off",
         [](RedrawFacts& f) {
             f.aurora = {{0, 0.001}};
         },
         RedrawCause::Aurora},
        {"aurora 0.0009 off",
         [](RedrawFacts& f) {
             f.aurora = {{0, 0.0009}};
         },
         std::nullopt},
        {"text effects", [](RedrawFacts& f) { f.text_effects_running = true; },
         RedrawCause::TextEffects},
        {"before the redraw-until time", [](RedrawFacts& f) { f.redraw_until_ms = now + 1; },
         RedrawCause::RedrawUntil},
        {"at the redraw-until time", [](RedrawFacts& f) { f.redraw_until_ms = now; }, std::nullopt},
        {"an animated shader", [](RedrawFacts& f) { f.animated_shader_effects = true; },
         RedrawCause::AnimatedShader},
        {"a visualizer", [](RedrawFacts& f) { f.visualizer_showing = true; },
         RedrawCause::Visualizer},
        {"pictures pending", [](RedrawFacts& f) { f.pictures_pending = true; },
         RedrawCause::PicturesPending},
        {"a wall changed 4999 ms ago, a cell not ready",
         [](RedrawFacts& f) {
             f.clip_walls = {{now - 4999, false}};
         },
         RedrawCause::ClipWall},
        {"a wall changed 5 s ago",
         [](RedrawFacts& f) {
             f.clip_walls = {{now - 5000, false}};
         },
         std::nullopt},
        {"a wall changed lately with every cell ready",
         [](RedrawFacts& f) {
             f.clip_walls = {{now - 10, true}};
         },
         std::nullopt},
    };
    for (const FactCase& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawFacts facts;
        facts.frame_time_ms = now;
        c.set(facts);
        EXPECT_EQ(redraw_cause(facts), c.want);
        EXPECT_EQ(needs_redraw(facts), c.want.has_value());
    }
}

TEST(RedrawCauses, TheFirstFactInOrderIsTheCause) {
    RedrawFacts facts;
    facts.frame_time_ms = now;
    // Every fact holds; taking them away one by one, in order, names each next one.
    const std::vector<std::pair<RedrawCause, std::function<void(RedrawFacts&, bool)>>> order = {
        {RedrawCause::PendingWork,
         [](RedrawFacts& f, bool on) { f.pending_counts = {on ? 1u : 0u}; }},
        {RedrawCause::WaitingWork, [](RedrawFacts& f, bool on) { f.waiting_entries = on; }},
        {RedrawCause::FilterFade,
         [](RedrawFacts& f, bool on) {
             f.fades = {{now - 10, on ? 100 : 0}};
         }},
        {RedrawCause::FilterTimers, [](RedrawFacts& f, bool on) { f.filter_timers_running = on; }},
        {RedrawCause::AmbientTints,
         [](RedrawFacts& f, bool on) {
             f.ambient_tints = {{0, on ? 0.1 : 0}};
         }},
        {RedrawCause::Aurora,
         [](RedrawFacts& f, bool on) {
             f.aurora = {{0, on ? 0.1 : 0}};
         }},
        {RedrawCause::TextEffects, [](RedrawFacts& f, bool on) { f.text_effects_running = on; }},
        {RedrawCause::RedrawUntil,
         [](RedrawFacts& f, bool on) { f.redraw_until_ms = on ? now + 1 : now; }},
        {RedrawCause::AnimatedShader,
         [](RedrawFacts& f, bool on) { f.animated_shader_effects = on; }},
        {RedrawCause::Visualizer, [](RedrawFacts& f, bool on) { f.visualizer_showing = on; }},
        {RedrawCause::PicturesPending, [](RedrawFacts& f, bool on) { f.pictures_pending = on; }},
        {RedrawCause::ClipWall,
         [](RedrawFacts& f, bool on) {
             f.clip_walls = {{now, !on}};
         }},
    };
    for (const auto& [cause, set] : order) {
        set(facts, true);
    }
    for (const auto& [cause, set] : order) {
        SCOPED_TRACE(redraw_cause_name(cause));
        EXPECT_EQ(redraw_cause(facts), cause);
        set(facts, false);
    }
    EXPECT_EQ(redraw_cause(facts), std::nullopt);
}

TEST(RedrawCauses, WithNothingMovingTheRenderersOwnFlagAnswers) {
    RedrawFacts facts;
    facts.frame_time_ms = now;
    EXPECT_FALSE(needs_redraw(facts));
    facts.redraw_flag = true;
    EXPECT_TRUE(needs_redraw(facts));
    EXPECT_EQ(redraw_cause(facts), std::nullopt);  // the flag is no cause of its own
}

}  // namespace
}  // namespace tandra::render
