#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/filter_phase/filter_phase.h"

namespace tandra::render {
namespace {

Uuid id(uint8_t n) {
    return Uuid{{n}};
}

// Makes layer inputs keyed by the style and draws nothing: it counts the chains it is asked for.
class FakeServices : public FilterPhaseServices {
  public:
    std::vector<Uuid> chains;
    std::vector<Uuid> inputs;

    std::optional<ChainInput> make_input(const PhaseSource& source, const SourceStyle& style,
                                         InputKind kind, double reference_height,
                                         PhaseTouches& touches) override {
        inputs.push_back(source.id);
        last_height = reference_height;
        ChainInput input;
        input.source = source.id;
        if (kind == InputKind::generated) {
            input.picture = InputPicture::generated;
            input.key = "aurora:8x8|0";
            touches.used_generated.insert(source.id);
        } else if (kind == InputKind::picture) {
            input.picture = InputPicture::picture;
            input.key = "a.png";
        } else {
            input.key = style.color_key.empty() ? "text:x" : style.color_key;
            touches.used_layer_textures.insert(source.id);
        }
        return input;
    }

    ChainRun run_chain(const PhaseSource& source, const ChainInput&, uint64_t, bool) override {
        chains.push_back(source.id);
        ChainRun run;
        run.output = ChainOutput{nullptr, 4, 4};
        for (const ActiveFilter& f : source.filters) {
            if (f.type_id == "tandra.filter.freeze") {
                run.states.push_back({f.id, GpuPicture{}});
            }
        }
        return run;
    }

    double last_height = 0;
};

std::shared_ptr<const PhaseSource> source(uint8_t n, std::string type,
                                          std::vector<ActiveFilter> filters = {}) {
    PhaseSource s;
    s.id = id(n);
    s.type_id = std::move(type);
    s.filters = std::move(filters);
    s.filters_text = "[]";
    return std::make_shared<const PhaseSource>(std::move(s));
}

ActiveFilter blur() {
    return ActiveFilter{id(100), "tandra.filter.blur", "", {}, {}};
}

TEST(FilterPhase, UnchangedSourcesDrawNothingOnTheSecondFrame) {
    FilterPhaseState state;
    FakeServices services;
    FilterPhaseSnapshot snapshot;
    snapshot.sources = {source(2, "tandra.color", {blur()}), source(1, "tandra.text", {blur()})};
    const PhaseTouches first = run_filter_phase(state, snapshot, services, 1000, 8192);
    EXPECT_EQ(first.chains_run, 2u);
    ASSERT_EQ(services.chains.size(), 2u);
    EXPECT_EQ(services.chains[0], id(1));  // ascending id order
    const PhaseTouches second = run_filter_phase(state, snapshot, services, 2000, 8192);
    EXPECT_EQ(second.chains_run, 0u);
    EXPECT_EQ(state.filter_results.size(), 2u);
    EXPECT_TRUE(second.kept_results.contains(id(1)) && second.kept_results.contains(id(2)));
}

TEST(FilterPhase, SourcesThatStopQualifyingLoseTheirResult) {
    FilterPhaseState state;
    FakeServices services;
    FilterPhaseSnapshot snapshot;
    snapshot.sources = {source(1, "tandra.color", {blur()})};
    run_filter_phase(state, snapshot, services, 0, 8192);
    ASSERT_TRUE(state.filter_results.contains(id(1)));
    snapshot.sources = {source(1, "tandra.color")};  // filters gone, solid colour: passed over
    run_filter_phase(state, snapshot, services, 0, 8192);
    EXPECT_FALSE(state.filter_results.contains(id(1)));
    EXPECT_TRUE(state.style_cache.contains(id(1)));
    snapshot.sources = {};
    run_filter_phase(state, snapshot, services, 0, 8192);
    EXPECT_FALSE(state.style_cache.contains(id(1)));
}

TEST(FilterPhase, PassThroughWithoutFilters) {
    FilterPhaseState state;
    FakeServices services;
    FilterPhaseSnapshot snapshot;
    PhaseSource gradient = *source(3, "tandra.color");
    gradient.gradient_fill = "g";
    snapshot.sources = {source(1, "tandra.aurora"), std::make_shared<const PhaseSource>(gradient),
                        source(4, "tandra.text")};
    for (int frame = 0; frame < 2; ++frame) {
        const PhaseTouches touches = run_filter_phase(state, snapshot, services, frame, 8192);
        EXPECT_EQ(touches.chains_run, 0u);
        ASSERT_TRUE(state.filter_results.contains(id(1)));
        EXPECT_FALSE(state.filter_results.at(id(1)).output.has_value());
        EXPECT_EQ(state.filter_results.at(id(1)).key, "aurora:8x8|0");
        EXPECT_TRUE(touches.used_generated.contains(id(1)));
        EXPECT_TRUE(state.filter_results.contains(id(3)));
        EXPECT_FALSE(state.filter_results.contains(id(4)));  // solid text: the text phase's
    }
    EXPECT_EQ(services.last_height, 1080);  // no main canvas
}

TEST(FilterPhase, LiveSourcesUseTheirRecordOrAreSkipped) {
    FilterPhaseState state;
    FakeServices services;
    FilterPhaseSnapshot snapshot;
    PhaseSource with = *source(1, "tandra.camera", {blur()});
    with.live_kind = true;
    with.live = LiveInput{true, 77, 16, 9, 1, std::nullopt};
    PhaseSource without = with;
    without.id = id(2);
    without.live->has_picture = false;
    snapshot.sources = {std::make_shared<const PhaseSource>(with),
                        std::make_shared<const PhaseSource>(without)};
    run_filter_phase(state, snapshot, services, 0, 8192);
    ASSERT_TRUE(state.filter_results.contains(id(1)));
    EXPECT_FALSE(state.filter_results.contains(id(2)));
    EXPECT_EQ(state.filter_results.at(id(1)).key, "live:77|None|1|[]|0|||false");
    EXPECT_TRUE(services.inputs.empty());
}

// The renderer's record, read each frame: the same source record with a new picture filters
// the new picture.
class LiveServices final : public FakeServices {
  public:
    std::optional<LiveInput> record;
    std::optional<LiveInput> live_record(const PhaseSource&) override { return record; }
};

TEST(FilterPhase, ALiveSourceFiltersEachNewPictureOfTheRecordAsTheFrameStands) {
    FilterPhaseState state;
    LiveServices services;
    FilterPhaseSnapshot snapshot;
    PhaseSource camera = *source(1, "tandra.camera", {blur()});
    camera.live_kind = true;
    snapshot.sources = {std::make_shared<const PhaseSource>(camera)};
    run_filter_phase(state, snapshot, services, 0, 8192);
    EXPECT_FALSE(state.filter_results.contains(id(1))) << "no picture yet";
    services.record = LiveInput{true, 1, 16, 9, 0, std::nullopt};
    run_filter_phase(state, snapshot, services, 0, 8192);
    run_filter_phase(state, snapshot, services, 0, 8192);
    services.record->generation = 2;
    run_filter_phase(state, snapshot, services, 0, 8192);
    EXPECT_EQ(services.chains.size(), 2u) << "once per picture";
    EXPECT_EQ(state.filter_results.at(id(1)).key, "live:2|None|0|[]|0|||false");
}

TEST(FilterPhase, EndedFadeStopsRedrawing) {
    FilterPhaseState state;
    FakeServices services;
    FilterPhaseSnapshot snapshot;
    ActiveFilter fading = blur();
    fading.motion.fades = {{1000, 500}};
    snapshot.sources = {source(1, "tandra.image", {fading})};
    struct Step {
        int64_t time;
        uint64_t runs;
    };
    // Redrawn while the fade runs; at 1500 it has ended: the key's time part is 0, once more new.
    for (const Step& step : std::vector<Step>{{1100, 1}, {1200, 1}, {1500, 1}, {1600, 0}}) {
        EXPECT_EQ(run_filter_phase(state, snapshot, services, step.time, 8192).chains_run,
                  step.runs)
            << step.time;
    }
}

TEST(FilterPhase, AShaderFiltersTextChangeDrawsTheSourceAgain) {
    FilterPhaseState state;
    FakeServices services;
    FilterPhaseSnapshot snapshot;
    const auto shaded = [](std::string text) {
        return source(
            1, "tandra.color",
            {ActiveFilter{id(7), "tandra.filter.shader", "", {}, ResolvedShader{false, text}}});
    };
    struct Step {
        const char* what;
        std::string text;
        uint64_t runs;
    };
    for (const Step& step : std::vector<Step>{{"first frame", "fn a() {}", 1},
                                              {"the same text", "fn a() {}", 0},
                                              {"the file edited", "fn b() {}", 1},
                                              {"edited back", "fn a() {}", 1}}) {
        snapshot.sources = {shaded(step.text)};
        EXPECT_EQ(run_filter_phase(state, snapshot, services, 0, 8192).chains_run, step.runs)
            << step.what;
    }
}

TEST(FilterPhase, FreezeStatesKeptWhileTheFilterIsThere) {
    FilterPhaseState state;
    FakeServices services;
    FilterPhaseSnapshot snapshot;
    snapshot.sources = {
        source(1, "tandra.color", {ActiveFilter{id(9), "tandra.filter.freeze", "", {}, {}}})};
    snapshot.freeze_filters = {id(9)};
    run_filter_phase(state, snapshot, services, 0, 8192);
    EXPECT_TRUE(state.filter_states.contains(id(9)));
    snapshot.freeze_filters = {};
    run_filter_phase(state, snapshot, services, 0, 8192);
    EXPECT_FALSE(state.filter_states.contains(id(9)));
}

TEST(FilterPhase, ReferenceHeightChangeRebuildsStyles) {
    FilterPhaseState state;
    FakeServices services;
    FilterPhaseSnapshot snapshot;
    snapshot.main_canvas = PhaseCanvas{1280, 720, 720};
    snapshot.sources = {source(1, "tandra.color", {blur()})};
    run_filter_phase(state, snapshot, services, 0, 8192);
    const auto style = state.style_cache.at(id(1)).style;
    EXPECT_EQ(style->color_width, 1280u);
    run_filter_phase(state, snapshot, services, 0, 8192);
    EXPECT_EQ(state.style_cache.at(id(1)).style, style);
    snapshot.main_canvas->reference_height = 1080;
    EXPECT_EQ(run_filter_phase(state, snapshot, services, 0, 8192).chains_run, 1u);
    EXPECT_EQ(state.style_cache.at(id(1)).style->color_height, 1080u);
}

}  // namespace
}  // namespace tandra::render
