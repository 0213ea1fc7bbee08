// A dynamic source as the rest of the studio meets it: its library written back as a JSON value,
// the bounds its layer is drawn with, the local moment its rules are judged at and the switches
// the automation engine makes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "json/testing/record_test_support.h"
#include "model/dynamic/dynamic_bounds.h"
#include "model/dynamic/dynamic_context.h"
#include "model/dynamic/dynamic_library_json.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_source;

TEST(DynamicSource, WritesTheLibraryWithItsOmissionsAndReadsItBack) {
    const Uuid a = *parse_uuid("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    dynamic::Library library;
    EXPECT_EQ(json::to_compact_text(library_to_json(library)),
              R"({"items":[],"on_air_change":"next_scene"})");
    library.items.push_back({a, MatchHoliday{CalendarHoliday::easter, 0, 2}});
    library.fallback = a;
    library.changes_by = ChangesBy::date;
    const json::Value value = library_to_json(library);
    EXPECT_EQ(json::to_compact_text(value),
              R"({"changes_by":"date","fallback":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b",)"
              R"("items":[{"source":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b",)"
              R"("when":{"after":2,"holiday":"easter","kind":"holiday"}}],)"
              R"("on_air_change":"next_scene"})");
    EXPECT_EQ(read_library_from_json(value), library);
    EXPECT_EQ(read_on_air_change_from_json(json::Value{std::string("now")}), OnAirChange::now);
    EXPECT_FALSE(read_item_from_json(json::Value{std::string("x")}));
}

TEST(DynamicSource, FitAndAlignOverrideTheLayersBounds) {
    Bounds layer;
    layer.kind = BoundsKind::max_only;
    layer.align = {0.25, 0.75};
    layer.crop_to_bounds = false;
    struct Case {
        std::optional<Value> fit;
        std::optional<Value> align;
        BoundsKind kind;
        bool crop;
        double x;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, BoundsKind::max_only, false, 0.25},
        {Value{PropertyEnum{"fill"}}, Value{PropertyEnum{"right"}}, BoundsKind::fill, true, 1.0},
        {Value{PropertyText{"inside"}}, Value{PropertyText{"center"}}, BoundsKind::fit, false, 0.5},
        {Value{PropertyEnum{"stretch"}}, Value{PropertyEnum{"left"}}, BoundsKind::stretch, false,
         0.0},
        {Value{PropertyPath{"fill"}}, Value{PropertyEnum{"middle"}}, BoundsKind::max_only, false,
         0.25},
    };
    for (const Case& c : cases) {
        Source source;
        source.type_id = "tandra.dynamic";
        if (c.fit) {
            source.props.values["dynamic_fit"] = *c.fit;
        }
        if (c.align) {
            source.props.values["dynamic_align"] = *c.align;
        }
        const Bounds out = dynamic_bounds(source, layer);
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.crop_to_bounds, c.crop);
        EXPECT_EQ(out.align.first, c.x);
        EXPECT_EQ(out.align.second, 0.75);
    }
}

// Runs with the process's time zone set to `zone`, then puts the old one back.
struct ScopedTimeZone {
    std::optional<std::string> old;
    explicit ScopedTimeZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) {
            old = tz;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (old) {
            setenv("TZ", old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
};

TEST(DynamicSource, ContextReadsTheLocalClock) {
    const ScopedTimeZone zone("UTC-2");  // POSIX signs: two hours east of UTC
    // 2024-12-31 23:30 UTC is Wednesday 2025-01-01 01:30 two hours east.
    const auto context = local_match_context(1735687800000, "Art", std::nullopt);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->year, 2025);
    EXPECT_EQ(context->month, 1);
    EXPECT_EQ(context->day, 1);
    EXPECT_EQ(context->minute_of_day, 90);
    EXPECT_EQ(context->weekday, 2);
    EXPECT_EQ(context->category, "Art");
    EXPECT_EQ(context->title, std::nullopt);
}

TEST(DynamicSource, SwitchesWhenTheChoiceChangesAndOnAirWaitsForTheScene) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid snow = add_source(state, "Snow");
    const Uuid waits = add_source(state, "Waits", "tandra.dynamic");
    const Uuid now = add_source(state, "Now", "tandra.dynamic");
    const Uuid settled = add_source(state, "Settled", "tandra.dynamic");
    add_source(state, "Not dynamic", "tandra.mirror");
    const auto set = [&](const Uuid& id, OnAirChange change, std::optional<Uuid> shown) {
        Source s = **state.sources.find(id);
        dynamic::Library library{{}, snow, change, {}};
        s.props.values["library"] = Value{PropertyOpaque{library_to_json(library)}};
        if (shown) {
            s.props.values["source"] = Value{PropertyNodeRef{*shown}};
        }
        state.sources = std::move(state.sources).set(id, share(std::move(s)));
    };
    set(waits, OnAirChange::next_scene, std::nullopt);
    set(now, OnAirChange::now, std::nullopt);
    set(settled, OnAirChange::now, snow);
    const auto all_on_air = [](const Uuid&) { return true; };
    const auto none_on_air = [](const Uuid&) { return false; };

    using V = std::vector<DynamicSwitch>;
    EXPECT_EQ(dynamic_switches(state, {}, all_on_air, false), (V{{now, snow}}));
    EXPECT_EQ(dynamic_switches(state, {}, all_on_air, true), (V{{waits, snow}, {now, snow}}));
    EXPECT_EQ(dynamic_switches(state, {}, none_on_air, false), (V{{waits, snow}, {now, snow}}));
}

TEST(DynamicSource, ALibraryNamingItselfOrAGoneSourceShowsNothing) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid snow = add_source(state, "Snow");
    const Uuid itself = add_source(state, "Itself", "tandra.dynamic");
    const Uuid gone = add_source(state, "Gone", "tandra.dynamic");
    const auto set = [&](const Uuid& id, Uuid fallback) {
        Source s = **state.sources.find(id);
        dynamic::Library library{{}, fallback, OnAirChange::now, {}};
        s.props.values["library"] = Value{PropertyOpaque{library_to_json(library)}};
        s.props.values["source"] = Value{PropertyNodeRef{snow}};
        state.sources = std::move(state.sources).set(id, share(std::move(s)));
    };
    set(itself, itself);
    set(gone, Uuid{{9}});
    const auto none_on_air = [](const Uuid&) { return false; };
    using V = std::vector<DynamicSwitch>;
    V expected{{itself, std::nullopt}, {gone, std::nullopt}};
    std::ranges::sort(expected, {}, &DynamicSwitch::dynamic);
    EXPECT_EQ(dynamic_switches(state, {}, none_on_air, false), expected);
}

}  // namespace
}  // namespace tandra
