#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/records/layers/look.h"
#include "model/state/model_queries.h"
#include "render/frame/timing/frame_timing.h"

namespace tandra::render {
namespace {

struct Collection {
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    Uuid canvas = main_canvas(model)->id;
    Uuid scene = model.scenes.begin()->first;

    void add(const Uuid& id, std::string type, const std::function<void(Source&)>& fill = {}) {
        Source source;
        source.id = id;
        source.name = *parse_name("Source " + std::to_string(id.bytes[0]));
        source.type_id = std::move(type);
        if (fill) {
            fill(source);
        }
        model.sources.insert_or_assign(id, std::make_shared<const Source>(std::move(source)));
    }

    // A layer of the scene showing `source`, with its shown and restart stamps.
    void layer(const Uuid& id, const Uuid& source, ItemStamps stamps, bool visible = true,
               std::optional<Border> border = std::nullopt) {
        Scene scene_record = *model.scenes.find(scene)->get();
        Item item;
        item.id = id;
        item.content = item_contents::Source{source};
        item.visible = visible;
        if (border) {
            item.look = Look{};
            item.look->border = border;
        }
        scene_record.layouts[canvas].items.push_back(item);
        model.scenes.insert_or_assign(scene, std::make_shared<const Scene>(scene_record));
        model.item_stamps.insert_or_assign(id, stamps);
    }
};

TEST(SourceCounterMaxima, EachSourceTakesTheLargestCountersOfItsShownLayersAndOfItsLinks) {
    Collection c;
    const Uuid camera{{1}}, mirror{{2}}, hidden_only{{3}}, gone_only{{4}}, unlinked{{5}};
    const Uuid linked_nowhere{{6}};
    c.add(camera, "tandra.camera");
    c.add(mirror, "tandra.mirror", [&](Source& s) {
        s.props.values.insert_or_assign("source", Value(PropertyNodeRef{camera}));
    });
    c.add(hidden_only, "tandra.image");
    c.add(gone_only, "tandra.image");
    c.add(unlinked, "tandra.image");
    c.add(linked_nowhere, "tandra.mirror", [&](Source& s) {
        s.props.values.insert_or_assign("source", Value(PropertyNodeRef{std::nullopt}));
    });
    c.layer(Uuid{{11}}, camera, {5, 1});
    c.layer(Uuid{{12}}, camera, {2, 7});
    c.layer(Uuid{{13}}, mirror, {9, 0});  // counts for the camera it mirrors too
    c.layer(Uuid{{14}}, hidden_only, {4, 4}, false);
    c.layer(Uuid{{15}}, unlinked, {3, 3});
    c.layer(Uuid{{16}}, linked_nowhere, {6, 2});
    // Counters the collection still keeps for a layer that no scene holds.
    c.model.item_stamps.insert_or_assign(Uuid{{17}}, ItemStamps{8, 8});

    struct MaximumCase {
        const char* name;
        Uuid source;
        std::optional<std::pair<uint64_t, uint64_t>> maxima;
    };
    const MaximumCase cases[] = {
        {"two layers and a mirror's, element by element", camera,
         std::pair<uint64_t, uint64_t>{9, 7}},
        {"a mirror, from its own layer", mirror, std::pair<uint64_t, uint64_t>{9, 0}},
        {"a source shown only by a hidden layer", hidden_only, std::nullopt},
        {"a plain source, from its one layer", unlinked, std::pair<uint64_t, uint64_t>{3, 3}},
        {"a link that points nowhere counts once", linked_nowhere,
         std::pair<uint64_t, uint64_t>{6, 2}},
    };
    const ReplayPairs maxima = source_counter_maxima(c.model);
    for (const MaximumCase& m : cases) {
        SCOPED_TRACE(m.name);
        const auto found = maxima.find(m.source);
        ASSERT_EQ(found != maxima.end(), m.maxima.has_value());
        if (m.maxima) {
            EXPECT_EQ(found->second, *m.maxima);
        }
    }
    for (const auto& [source, pair] : maxima) {
        EXPECT_NE(pair, (std::pair<uint64_t, uint64_t>{8, 8})) << "from a layer no scene holds";
    }
}

TEST(TimedFilters, TheFiltersOfSourcesAndScenesAreReadWithTheirReplaysAndSettings) {
    Collection c;
    const Uuid image{{1}};
    const Uuid develop{{21}}, neon_on{{22}}, neon_idle{{23}}, neon_still{{24}}, scene_filter{{25}};
    auto filter = [](const Uuid& id, std::string type) {
        Filter f;
        f.id = id;
        f.type_id = std::move(type);
        return f;
    };
    Filter d = filter(develop, "tandra.filter.develop");
    d.props.values.insert_or_assign("trigger", Value(PropertyEnum{"replay"}));
    d.props.values.insert_or_assign("delay", Value(int64_t{2}));
    d.props.values.insert_or_assign("duration", Value(std::numeric_limits<double>::quiet_NaN()));
    Filter on = filter(neon_on, "tandra.filter.neon");
    on.props.values.insert_or_assign("flicker_on", Value(true));
    Filter idle = filter(neon_idle, "tandra.filter.neon");
    idle.props.values.insert_or_assign("idle_flicker", Value(PropertyEnum{"rare"}));
    Filter still = filter(neon_still, "tandra.filter.neon");
    still.props.values.insert_or_assign("idle_flicker", Value(PropertyEnum{"off"}));
    c.add(image, "tandra.image", [&](Source& s) { s.filters = {d, on, idle, still}; });
    Scene scene = *c.model.scenes.find(c.scene)->get();
    scene.filters = {filter(scene_filter, "tandra.filter.scroll")};
    c.model.scenes.insert_or_assign(c.scene, std::make_shared<const Scene>(scene));
    c.model.filter_replays.insert_or_assign(develop, 777);
    c.model.filter_rewinds.insert_or_assign(neon_on, std::monostate{});

    const std::vector<TimedFilter> filters = timed_filters(c.model, 0);
    ASSERT_EQ(filters.size(), 5u);
    EXPECT_EQ(filters[0].id, develop);
    EXPECT_EQ(filters[0].owner, image);
    EXPECT_EQ(filters[0].trigger, DevelopTrigger::Replay);
    EXPECT_EQ(filters[0].replayed_at, 777);
    EXPECT_EQ(filters[0].delay_s, 2.0);
    ASSERT_TRUE(filters[0].duration_s);
    EXPECT_TRUE(std::isnan(*filters[0].duration_s));  // kept, so the timing counts it as 0
    EXPECT_TRUE(filters[1].rewound);
    EXPECT_TRUE(filters[1].flickers);
    EXPECT_TRUE(filters[2].flickers);
    EXPECT_FALSE(filters[3].flickers);
    EXPECT_EQ(filters[4].owner, c.scene);  // scenes' filters after every source's

    // Read through the tables, the replayed develop starts at its replay plus its delay.
    const EffectTables tables = effect_tables(filters, ShownSources{});
    EXPECT_EQ(tables.develop.at(develop).start_ms, 2777);
    EXPECT_TRUE(tables.scroll_starts.contains(scene_filter));
}

TEST(TimedFilters, ADevelopsSettingsAreReadAtTheFrameTimeWithTheirDefaultsAndFades) {
    Collection c;
    const Uuid image{{1}}, develop{{21}};
    Filter d;
    d.id = develop;
    d.type_id = "tandra.filter.develop";
    d.props.values.insert_or_assign("duration", Value(10.0));
    d.fades.insert_or_assign("duration", Fade{2.0, 1000, 1000, {}});  // 2 s to 10 s over 1 s
    c.add(image, "tandra.image", [&](Source& s) { s.filters = {d}; });
    struct Case {
        int64_t at;
        double duration;
    };
    for (const Case& k : {Case{0, 2.0}, Case{1500, 6.0}, Case{3000, 10.0}}) {
        const std::vector<TimedFilter> filters = timed_filters(c.model, k.at);
        ASSERT_EQ(filters.size(), 1u);
        EXPECT_NEAR(filters[0].duration_s.value_or(-1), k.duration, 1e-9) << k.at;
        EXPECT_EQ(filters[0].delay_s, 0.0);  // the develop's own default
    }
}

TEST(TubeBorders, ShownTubesAreLitAndKeepTheInstantTheyLitWhileAnyTubeFlickers) {
    Collection c;
    const Uuid shown{{31}}, hidden{{32}}, flat{{33}};
    Border tube;
    tube.style = BorderStyle::tube;
    Border plain;
    c.layer(shown, Uuid{{1}}, {}, true, tube);
    c.layer(hidden, Uuid{{1}}, {}, false, tube);
    c.layer(flat, Uuid{{1}}, {}, true, plain);
    EXPECT_EQ(lit_tube_borders(c.model, c.canvas, c.scene), (IdSet{shown}));
    EXPECT_TRUE(lit_tube_borders(c.model, c.canvas, Uuid{{99}}).empty());
    EXPECT_FALSE(any_flickering_tube(c.model));  // a steady tube keeps no flash start

    Border striking = tube;
    striking.flicker_on = true;
    Border sputtering = tube;
    sputtering.idle_flicker = IdleFlicker::rare;
    for (const Border& b : {striking, sputtering}) {
        Collection d;
        d.layer(shown, Uuid{{1}}, {}, true, b);
        EXPECT_TRUE(any_flickering_tube(d.model));
    }
}

TEST(DevelopHolds, ADevelopWaitsWithItsShownTimesUntilItsPictureIsDecoded) {
    Collection c;
    const Uuid waiting{{1}}, decoded{{2}}, disabled{{3}}, not_image{{4}}, later{{5}};
    auto developing = [](bool enabled) {
        return [enabled](Source& s) {
            Filter f;
            f.type_id = "tandra.filter.develop";
            f.enabled = enabled;
            s.filters = {f};
        };
    };
    c.add(waiting, "tandra.image", developing(true));
    c.add(decoded, "tandra.image", developing(true));
    c.add(disabled, "tandra.image", developing(false));
    c.add(not_image, "tandra.media", developing(true));
    c.add(later, "tandra.image", developing(true));
    ShownSources shown;
    for (const Uuid& id : {waiting, decoded, disabled, not_image}) {
        shown.shown_at[id] = 1000;
        shown.shown_on_program_at[id] = 1000;
    }
    shown.shown_at[later] = 9000;  // already past the frame: never moved back
    hold_develops_until_decoded(shown, c.model, 5000,
                                [&](const Source& s) { return s.id == decoded; });
    struct Case {
        Uuid id;
        int64_t shown_at;
    };
    for (const Case& k : {Case{waiting, 5000}, Case{decoded, 1000}, Case{disabled, 1000},
                          Case{not_image, 1000}, Case{later, 9000}}) {
        EXPECT_EQ(shown.shown_at.at(k.id), k.shown_at) << int(k.id.bytes[0]);
    }
    EXPECT_EQ(shown.shown_on_program_at.at(waiting), 5000);
    EXPECT_FALSE(shown.shown_on_program_at.contains(later));  // none is made
}

TEST(TimedTextHolds, OnlyTextSourcesWhoseTypingEndsAfterTheFrameAreHeld) {
    Collection c;
    const Uuid typing{{1}}, done{{2}}, not_text{{3}}, far{{4}};
    for (const Uuid& id : {typing, done, far}) {
        c.add(id, "tandra.text");
    }
    c.add(not_text, "tandra.timer");
    c.model.typing.insert_or_assign(typing, Typing{"Hi", 1000, 0, 500});
    c.model.typing.insert_or_assign(done, Typing{"Hi", 1000, 0, 200});
    c.model.typing.insert_or_assign(not_text, Typing{"Hi", 1000, 0, 500});
    // A start at the top of the range plus a length does not wrap to the past.
    c.model.typing.insert_or_assign(
        far, Typing{"Hi", std::numeric_limits<int64_t>::max() - 10, 0, 1000});
    const IdSet held = timed_text_holds(c.model, 1200);
    EXPECT_EQ(held, (IdSet{typing, far}));
}

TEST(TextReveals, EachRevealingTextRestartsOnWhatItsTriggerSaysAndEndsWhenComplete) {
    Collection c;
    const Uuid on_change{{1}}, on_show{{2}}, no_reveal{{3}};
    c.add(on_change, "tandra.text");
    c.add(on_show, "tandra.text");
    c.add(no_reveal, "tandra.text");
    std::map<Uuid, std::string> texts = {{on_change, "a"}, {on_show, "a"}, {no_reveal, "a"}};
    const TextRevealReaders readers{
        [&](const Source& source) -> std::optional<TextRevealRule> {
            if (source.id == no_reveal) {
                return std::nullopt;
            }
            // Done 1000 ms after its start.
            return TextRevealRule{
                source.id == on_change ? RevealTrigger::Change : RevealTrigger::Show,
                [](uint64_t, int64_t since) { return since >= 1000; }};
        },
        [&](const Source& source) { return texts.at(source.id); }};

    FrameTiming timing;
    timing.text_reveals[Uuid{{9}}] = {"gone", true, 0};  // a source no longer there
    update_text_reveals(timing, c.model, 100, readers);
    EXPECT_TRUE(timing.text_reveals.at(on_change).animating);  // its first text is a change
    EXPECT_FALSE(timing.text_reveals.at(on_show).animating);
    EXPECT_FALSE(timing.text_reveals.contains(no_reveal));
    EXPECT_FALSE(timing.text_reveals.contains(Uuid{{9}}));

    timing.shown.shown_on_program_at[on_change] = 600;
    timing.shown.shown_on_program_at[on_show] = 600;
    update_text_reveals(timing, c.model, 600, readers);  // both come on air
    EXPECT_EQ(timing.text_reveals.at(on_change).start_ms, 100);
    EXPECT_EQ(timing.text_reveals.at(on_show).start_ms, 600);

    update_text_reveals(timing, c.model, 1100, readers);
    EXPECT_FALSE(timing.text_reveals.at(on_change).animating);  // 1000 ms since its start
    EXPECT_TRUE(timing.text_reveals.at(on_show).animating);

    // A timed text typing in holds the reveal clear.
    texts[on_change] = "b";
    c.model.typing.insert_or_assign(on_change, Typing{"b", 1000, 0, 5000});
    update_text_reveals(timing, c.model, 1200, readers);
    EXPECT_EQ(timing.held_texts, (IdSet{on_change}));
    EXPECT_FALSE(timing.text_reveals.at(on_change).animating);
    EXPECT_EQ(timing.text_reveals.at(on_change).text, "b");
}

}  // namespace
}  // namespace tandra::render
