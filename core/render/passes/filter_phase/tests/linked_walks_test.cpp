#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/filter_phase/filter_phase.h"

namespace tandra::render {
namespace {

Uuid id(uint8_t n) {
    return Uuid{{n}};
}

ActiveFilter blur() {
    return ActiveFilter{id(100), "tandra.filter.blur", "", {}, {}};
}

// Pictures by path, one kept slide, and counts of the chains it is asked for.
struct StoreServices : FilterPhaseServices {
    std::map<std::string, Stored> stills;
    std::optional<std::string> in_use;
    std::vector<std::string> slides_run;
    std::vector<std::string> linked_keys;
    std::map<Uuid, Generated> drawn;  // the generated pictures of the tick
    bool blank = false;               // texts and colours show nothing

    std::optional<ChainInput> make_input(const PhaseSource& s, const SourceStyle&, InputKind,
                                         double, PhaseTouches&) override {
        ChainInput input;
        input.source = s.id;
        input.key = "layer";
        return input;
    }
    // A text's letters are 40 x 10, a colour's fill is as wide as its style made it.
    std::optional<ChainInput> own_picture(const PhaseSource& s, const SourceStyle& style,
                                          InputKind kind, double, PhaseTouches&) override {
        if (blank)
            return std::nullopt;
        ChainInput input;
        input.source = s.id;
        input.key = kind == InputKind::text ? "letters" : style.color_key;
        input.width = kind == InputKind::text ? 40 : style.color_width;
        input.height = kind == InputKind::text ? 10 : style.color_height;
        return input;
    }
    ChainRun run_chain(const PhaseSource&, const ChainInput&, uint64_t, bool) override {
        return {ChainOutput{nullptr, 10, 20}, {}};
    }
    std::optional<Stored> stored_picture(const std::string& path) override {
        auto it = stills.find(path);
        if (it == stills.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<Generated> generated_texture(const PhaseSource& source,
                                               const PhaseTouches&) override {
        auto it = drawn.find(source.id);
        if (it == drawn.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<std::string> slide_in_use(const Uuid&) override { return in_use; }
    std::optional<std::string> picked_file(const PhaseSource&) override { return "pic.png"; }
    ChainRun run_slide_chain(const PhaseSource&, const ChainInput& input, uint64_t) override {
        slides_run.push_back(input.path);
        return {ChainOutput{nullptr, input.width, input.height}, {}};
    }
    ChainRun run_linked_chain(const PhaseSource&, const ChainInput& input, uint64_t) override {
        linked_keys.push_back(input.key);
        return {ChainOutput{nullptr, input.width, input.height}, {}};
    }
};

std::shared_ptr<const PhaseSource> slideshow(SlidePosition at, std::vector<ActiveFilter> filters) {
    PhaseSource s;
    s.id = id(1);
    s.type_id = "tandra.slideshow";
    s.filters = std::move(filters);
    s.filters_text = "[]";
    s.slideshow = std::move(at);
    return std::make_shared<const PhaseSource>(std::move(s));
}

TEST(SlideshowWalk, VisibleSlidesAreFilteredOnce) {
    struct Case {
        const char* name;
        SlidePosition at;
        std::vector<ActiveFilter> filters;
        std::optional<std::string> in_use;
        std::vector<std::string> run;  // slides filtered on the first frame
    };
    const std::vector<Case> cases{
        {"no filters", {"a.png", "b.png", 0.5}, {}, {}, {}},
        {"mix 0: the shown slide only", {"a.png", "b.png", 0}, {blur()}, {}, {"a.png"}},
        {"cross-fade: both", {"a.png", "b.png", 0.25}, {blur()}, {}, {"a.png", "b.png"}},
        {"one file", {"a.png", "a.png", 0.25}, {blur()}, {}, {"a.png"}},
        {"current not decoded: the slide in use",
         {"c.png", "a.png", 0},
         {blur()},
         "b.png",
         {"b.png"}},
        {"nothing decoded to show", {"c.png", "d.png", 0.5}, {blur()}, {}, {}},
    };
    for (const Case& c : cases) {
        FilterPhaseState state;
        StoreServices services;
        services.stills = {{"a.png", {4, 4, {}}}, {"b.png", {8, 8, {}}}};
        services.in_use = c.in_use;
        FilterPhaseSnapshot snapshot;
        snapshot.sources = {slideshow(c.at, c.filters)};
        run_filter_phase(state, snapshot, services, 1000, 8192);
        EXPECT_EQ(services.slides_run, c.run) << c.name;
        EXPECT_EQ(state.slide_results.size(), c.run.size()) << c.name;
        run_filter_phase(state, snapshot, services, 2000, 8192);
        EXPECT_EQ(services.slides_run.size(), c.run.size()) << c.name << ": unchanged slides";
    }
}

TEST(SlideshowWalk, AFadedOutSlideLosesItsResult) {
    FilterPhaseState state;
    StoreServices services;
    services.stills = {{"a.png", {4, 4, {}}}, {"b.png", {8, 8, {}}}};
    FilterPhaseSnapshot snapshot;
    snapshot.sources = {slideshow({"a.png", "b.png", 0.5}, {blur()})};
    run_filter_phase(state, snapshot, services, 0, 8192);
    EXPECT_EQ(state.slide_results.size(), 2u);
    snapshot.sources = {slideshow({"b.png", "a.png", 0}, {blur()})};
    run_filter_phase(state, snapshot, services, 0, 8192);
    ASSERT_EQ(state.slide_results.size(), 1u);
    EXPECT_TRUE(state.slide_results.contains(SlideKey{id(1), "b.png"}));
}

std::shared_ptr<const PhaseSource> linked(uint8_t n, std::string type, Uuid target,
                                          std::vector<ActiveFilter> filters = {blur()}) {
    PhaseSource s;
    s.id = id(n);
    s.type_id = std::move(type);
    s.filters = std::move(filters);
    s.filters_text = "[]";
    s.link_target = target;
    return std::make_shared<const PhaseSource>(std::move(s));
}

std::shared_ptr<const PhaseSource> camera(uint8_t n, std::vector<ActiveFilter> filters) {
    PhaseSource s;
    s.id = id(n);
    s.type_id = "tandra.camera";
    s.live_kind = true;
    s.filters = std::move(filters);
    s.filters_text = "[]";
    s.live = LiveInput{true, 5, 16, 9, 2, {}};
    return std::make_shared<const PhaseSource>(std::move(s));
}

std::shared_ptr<const PhaseSource> plain(uint8_t n, std::string type) {
    PhaseSource s;
    s.id = id(n);
    s.type_id = std::move(type);
    return std::make_shared<const PhaseSource>(std::move(s));
}

TEST(LinkedWalk, InputByTarget) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<const PhaseSource>> sources;
        std::optional<std::string> key;  // of the mirror's result; none: no result
        std::optional<FilterPhaseServices::Generated> drawn = {};  // the target's, this tick
        bool blank = false;
        // Of the mirror's result, when not the generated picture's.
        std::optional<std::pair<uint32_t, uint32_t>> size = {};
    };
    const FilterPhaseServices::Generated keys_drawn{64, 36, "input:ab"};
    const FilterPhaseServices::Generated glow_drawn{32, 18, "aurora:32x18|ff"};
    const std::string cam = uuid_text(id(1));
    const std::vector<Case> cases{
        {"filtered camera: its filter result",
         {camera(1, {blur()}), linked(9, "tandra.mirror", id(1))},
         "mirror:" + cam + "|live:5|None|2|[]|0|||false|None|1|[]|0||"},
        {"camera without filters: its live texture",
         {camera(1, {}), linked(9, "tandra.switcher", id(1))},
         "mirror:" + cam + "|live:5|None|2|[]|0||"},
        {"aurora without filters and not drawn this tick: nothing",
         {plain(1, "tandra.aurora"), linked(9, "tandra.mirror", id(1))},
         std::nullopt},
        {"aurora without filters: the picture the tick drew of it",
         {plain(1, "tandra.aurora"), linked(9, "tandra.mirror", id(1))},
         "mirror:" + cam + "|aurora:32x18|ff|None|1|[]|0||",
         glow_drawn},
        {"input overlay without filters: the picture the tick drew of it",
         {plain(1, "tandra.input_overlay"), linked(9, "tandra.switcher", id(1))},
         "mirror:" + cam + "|input:ab|None|1|[]|0||",
         keys_drawn},
        {"text without filters: the letters it shows, not a generated picture",
         {plain(1, "tandra.text"), linked(9, "tandra.mirror", id(1))},
         "mirror:" + cam + "|letters|None|0|[]|0||",
         {},
         false,
         std::pair<uint32_t, uint32_t>{40, 10}},
        {"colour without filters: its fill at the canvas's size",
         {plain(1, "tandra.color"), linked(9, "tandra.switcher", id(1))},
         "mirror:" + cam + "|color:1920x1080|1,1,1,1|solid|None|0|[]|0||",
         {},
         false,
         std::pair<uint32_t, uint32_t>{1920, 1080}},
        {"text that shows nothing: nothing",
         {plain(1, "tandra.text"), linked(9, "tandra.mirror", id(1))},
         std::nullopt,
         {},
         true},
        {"text with filters of its own: its filter result, never its plain letters",
         {linked(1, "tandra.text", id(7)), linked(9, "tandra.mirror", id(1))},
         "mirror:" + cam + "|layer|None|0|[]|0|||false|None|1|[]|0||"},
        {"image target: its picked picture",
         {plain(1, "tandra.image"), linked(9, "tandra.dynamic", id(1))},
         "mirror:" + cam + "|pic.png|None|0|[]|0||"},
        {"no filters of its own",
         {camera(1, {}), linked(9, "tandra.mirror", id(1), {})},
         std::nullopt},
        {"target gone", {linked(9, "tandra.mirror", id(1))}, std::nullopt},
        {"not a linked kind", {camera(1, {}), linked(9, "tandra.scene", id(1))}, std::nullopt},
    };
    for (const Case& c : cases) {
        FilterPhaseState state;
        StoreServices services;
        services.stills = {{"pic.png", {32, 32, {}}}};
        services.blank = c.blank;
        if (c.drawn) {
            services.drawn = {{id(1), *c.drawn}};
        }
        FilterPhaseSnapshot snapshot;
        snapshot.sources = c.sources;
        run_filter_phase(state, snapshot, services, 0, 8192);
        auto found = state.filter_results.find(id(9));
        if (!c.key) {
            EXPECT_EQ(found, state.filter_results.end()) << c.name;
            continue;
        }
        ASSERT_NE(found, state.filter_results.end()) << c.name;
        EXPECT_EQ(found->second.key, *c.key) << c.name;
        if (c.drawn) {
            ASSERT_TRUE(found->second.output) << c.name;
            EXPECT_EQ(found->second.output->width, c.drawn->width) << c.name;
            EXPECT_EQ(found->second.output->height, c.drawn->height) << c.name;
        }
        if (c.size) {
            ASSERT_TRUE(found->second.output) << c.name;
            EXPECT_EQ(found->second.output->width, c.size->first) << c.name;
            EXPECT_EQ(found->second.output->height, c.size->second) << c.name;
        }
        run_filter_phase(state, snapshot, services, 0, 8192);
        EXPECT_EQ(services.linked_keys.size(), 1u) << c.name << ": unchanged";
    }
}

TEST(LinkedWalk, ANewTargetGivesANewKey) {
    FilterPhaseState state;
    StoreServices services;
    FilterPhaseSnapshot snapshot;
    snapshot.sources = {camera(1, {}), camera(2, {}), linked(9, "tandra.switcher", id(1))};
    run_filter_phase(state, snapshot, services, 0, 8192);
    snapshot.sources[2] = linked(9, "tandra.switcher", id(2));
    run_filter_phase(state, snapshot, services, 0, 8192);
    EXPECT_EQ(services.linked_keys.size(), 2u);
    EXPECT_EQ(state.filter_results.at(id(9)).input.source, id(2));
}

}  // namespace
}  // namespace tandra::render
