// Making the sources a dynamic source's library names into its members when a collection loads,
// the checks an edit of a library passes, and the names new members get.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/dynamic/dynamic_library_json.h"
#include "model/dynamic/dynamic_members.h"
#include "model/state/model_queries.h"
#include "model/dynamic/dynamic_validate.h"
#include "model/automation/picture_library.h"
#include "model/state/tests/model_fixtures.h"
#include "base/unicode.h"

namespace tandra {
namespace {

using testing::add_layer;
using testing::add_scene;
using testing::add_source;

const Match always = MatchTimes{0, 1440, 0};

const Source& source_of(const ModelState& state, const Uuid& id) {
    return **state.sources.find(id);
}

void edit_source(ModelState& state, const Uuid& id, const auto& change) {
    Source source = source_of(state, id);
    change(source);
    state.sources = std::move(state.sources).set(id, share(std::move(source)));
}

void set_library(ModelState& state, const Uuid& dynamic_id, const dynamic::Library& library) {
    edit_source(state, dynamic_id, [&](Source& s) {
        s.props.values["library"] = Value{PropertyOpaque{library_to_json(library)}};
    });
}

void set_owner(ModelState& state, const Uuid& id, std::optional<Uuid> owner) {
    edit_source(state, id, [&](Source& s) { s.owner = owner; });
}

std::optional<Uuid> shown_by(const ModelState& state, const Uuid& id) {
    const auto* link = property_if<ValueKind::node_ref>(source_of(state, id).props, "source");
    return link != nullptr ? link->node : std::nullopt;
}

// The only source added to `after` that `before` did not hold.
Uuid new_source_id(const ModelState& before, const ModelState& after) {
    std::vector<Uuid> added;
    for (const auto& [id, source] : after.sources) {
        if (!before.sources.contains(id)) {
            added.push_back(id);
        }
    }
    EXPECT_EQ(added.size(), 1U);
    return added.empty() ? Uuid{} : added.front();
}

struct DynamicMembers : ::testing::Test {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid holidays = add_source(state, "Holidays", "tandra.dynamic");
    Uuid logo = add_source(state, "Logo", "tandra.image");
};

TEST_F(DynamicMembers, TakesOverASourceNothingElseUses) {
    set_library(state, holidays, {{{logo, always}}, std::nullopt, OnAirChange::now, {}});
    const Source before = source_of(state, holidays);
    EXPECT_TRUE(adopt_library_items(state).empty());
    EXPECT_EQ(source_of(state, logo).owner, holidays);
    EXPECT_EQ(source_of(state, logo).name.text(), "Logo");
    EXPECT_EQ(source_of(state, holidays), before);  // the library is not rewritten
    EXPECT_EQ(members_of_library(state, holidays), std::vector<Uuid>{logo});
}

TEST_F(DynamicMembers, CopiesASourceAScenesLayerShows) {
    edit_source(state, logo, [](Source& s) {
        s.filters.push_back(Filter{});
        s.filters.back().id = new_id();
    });
    const Uuid old_filter = source_of(state, logo).filters[0].id;
    add_layer(state, add_scene(state, "Show"), item_contents::Source{logo});
    set_library(state, holidays, {{{logo, always}}, logo, OnAirChange::next_scene, {}});
    edit_source(state, holidays,
                [&](Source& s) { s.props.values["source"] = Value{PropertyNodeRef{logo}}; });
    const ModelState before = state;

    EXPECT_EQ(adopt_library_items(state), std::vector<std::string>{"Holidays: Logo"});

    const Uuid copy = new_source_id(before, state);
    EXPECT_EQ(source_of(state, copy).name.text(), "Holidays: Logo");
    EXPECT_EQ(source_of(state, copy).owner, holidays);
    EXPECT_EQ(source_of(state, copy).type_id, "tandra.image");
    EXPECT_NE(source_of(state, copy).filters.at(0).id, old_filter);
    EXPECT_EQ(source_of(state, logo), source_of(before, logo));
    const auto library = dynamic_source_library(source_of(state, holidays));
    ASSERT_TRUE(library);
    EXPECT_EQ(library->items.at(0).source, copy);
    EXPECT_EQ(library->fallback, copy);
    EXPECT_EQ(shown_by(state, holidays), copy);
}

TEST_F(DynamicMembers, CopiesWhatSomethingElseUsesOrOwns) {
    struct Case {
        const char* what;
        void (*use)(ModelState&, const Uuid& logo);
    };
    const Case cases[] = {
        {"a mirror shows it",
         [](ModelState& s, const Uuid& logo) {
             const Uuid mirror = add_source(s, "Mirror", "tandra.mirror");
             edit_source(s, mirror, [&](Source& m) {
                 m.props.values["source"] = Value{PropertyNodeRef{logo}};
             });
         }},
        {"a detector watches it",
         [](ModelState& s, const Uuid& logo) {
             Detector detector;
             detector.id = new_id();
             detector.watch.push_back({logo, std::nullopt});
             s.detectors = std::move(s.detectors).set(detector.id, share(detector));
         }},
        {"another node owns it",
         [](ModelState& s, const Uuid& logo) { set_owner(s, logo, new_id()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelState s = state;
        c.use(s, logo);
        set_library(s, holidays, {{{logo, always}}, std::nullopt, OnAirChange::now, {}});
        const ModelState before = s;
        EXPECT_EQ(adopt_library_items(s).size(), 1U);
        EXPECT_EQ(source_of(s, new_source_id(before, s)).owner, holidays);
        EXPECT_EQ(source_of(s, logo).owner, source_of(before, logo).owner);
    }
}

TEST_F(DynamicMembers, NumbersACopysNameWhenItIsTaken) {
    add_scene(state, "holidays: logo");  // names compare by key, so this takes it
    add_layer(state, state.scene_order.back(), item_contents::Source{logo});
    set_library(state, holidays, {{{logo, always}}, std::nullopt, OnAirChange::now, {}});
    const ModelState before = state;
    adopt_library_items(state);
    EXPECT_EQ(source_of(state, new_source_id(before, state)).name.text(), "Holidays: Logo 2");
}

TEST_F(DynamicMembers, TwoLibrariesSharingASourceCopyForTheFirstOnly) {
    const Uuid seasons = add_source(state, "Seasons", "tandra.dynamic");
    set_library(state, holidays, {{{logo, always}}, std::nullopt, OnAirChange::now, {}});
    set_library(state, seasons, {{}, logo, OnAirChange::now, {}});
    const ModelState before = state;

    EXPECT_EQ(adopt_library_items(state), std::vector<std::string>{"Holidays: Logo"});

    const Uuid copy = new_source_id(before, state);
    EXPECT_EQ(dynamic_source_library(source_of(state, holidays))->items.at(0).source, copy);
    EXPECT_EQ(source_of(state, logo).owner, seasons);
    EXPECT_EQ(dynamic_source_library(source_of(state, seasons))->fallback, logo);
}

TEST_F(DynamicMembers, LeavesUnreadableLibrariesAndMissingSourcesAlone) {
    const Uuid broken = add_source(state, "Broken", "tandra.dynamic");
    edit_source(state, broken,
                [](Source& s) { s.props.values["library"] = Value{PropertyText{"{}"}}; });
    set_library(state, holidays, {{{new_id(), always}}, std::nullopt, OnAirChange::now, {}});
    const ModelState before = state;
    EXPECT_TRUE(adopt_library_items(state).empty());
    EXPECT_EQ(state.sources.size(), before.sources.size());
    EXPECT_EQ(source_of(state, holidays), source_of(before, holidays));
}

TEST_F(DynamicMembers, NamesNewMembersFreelyAndWithinTheLengthLimit) {
    EXPECT_EQ(library_item_name(state, "Holidays", "  Snow  "), "Holidays: Snow");
    EXPECT_EQ(library_item_name(state, "Holidays", "   "), "Holidays: item");
    add_source(state, "Holidays: item");
    add_source(state, "Holidays: item 2");
    EXPECT_EQ(library_item_name(state, "Holidays", ""), "Holidays: item 3");
    EXPECT_EQ(library_item_name(state, "Holidays", "a\x01" "b"), "Holidays: ab");

    // A label too long for a name is shortened, numbered names included.
    const std::string long_label(400, 'x');
    const std::string first = library_item_name(state, "Holidays", long_label);
    ASSERT_TRUE(parse_name(first));
    EXPECT_EQ(count_scalars(first), max_name_length);
    add_source(state, first);
    const std::string second = library_item_name(state, "Holidays", long_label);
    ASSERT_TRUE(parse_name(second));
    EXPECT_TRUE(second.ends_with("x 2"));
    EXPECT_EQ(count_scalars(second), max_name_length);
}

TEST_F(DynamicMembers, ValidationNamesTheFirstRefusedRuleOrSource) {
    const Uuid snow = add_source(state, "Snow");
    set_owner(state, logo, holidays);
    set_owner(state, snow, holidays);
    const Uuid stranger = add_source(state, "Stranger");
    const Uuid ghost = new_id();
    struct Case {
        dynamic::Library library;
        std::string outcome;
    };
    const Case cases[] = {
        {{{{logo, always}, {snow, always}, {ghost, always}}, {}, {}, {}}, "ok"},
        {{{{logo, always}}, snow, {}, {}}, "ok"},
        {{{{logo, always}, {stranger, always}}, snow, {}, {}},
         "\"Stranger\" isn't in this library; add it to the library as a new item"},
        {{{{logo, always}}, {}, {}, {}},
         "\"Snow\" is still in this library; remove it as an item"},
        {{{{logo, MatchTimes{0, 1441, 0}}, {stranger, always}}, {}, {}, {}},
         "times of day run from 00:00 to 24:00"},
    };
    for (const Case& c : cases) {
        const Result<void> result = validate_library(state, holidays, c.library);
        EXPECT_EQ(result ? "ok" : result.error().message, c.outcome);
    }
}

TEST(DynamicValidate, RefusesRulesThatCanNeverHoldAsMeant) {
    struct Case {
        Match match;
        std::string outcome;
    };
    const std::string dates = "a date range needs real days of the year";
    const std::string times = "times of day run from 00:00 to 24:00";
    const Case cases[] = {
        {MatchDates{{2, 29}, {12, 31}, std::nullopt}, "ok"},
        {MatchDates{{2, 30}, {3, 1}, std::nullopt}, dates},
        {MatchDates{{4, 31}, {5, 1}, std::nullopt}, dates},
        {MatchDates{{1, 1}, {13, 1}, std::nullopt}, dates},
        {MatchDates{{1, 0}, {1, 1}, std::nullopt}, dates},
        {MatchTimes{1439, 1440, 0}, "ok"},
        {MatchTimes{1440, 0, 0}, times},
        {MatchTimes{0, 1441, 0}, times},
        {MatchCategory{" ", "Art"}, "ok"},
        {MatchCategory{"\t", "\u3000"}, "choose a category"},
        {MatchHoliday{CalendarHoliday::easter, 60, 60}, "ok"},
        {MatchHoliday{CalendarHoliday::easter, 0, 61},
         "a holiday reaches at most 60 days before or after it; use a date range for longer"},
        {MatchTitle{{"", " goal "}, false}, "ok"},
        {MatchTitle{{" ", ""}, false}, "type a word or phrase to look for in the title"},
        {MatchTitle{{}, true}, "type a word or phrase to look for in the title"},
    };
    for (const Case& c : cases) {
        const Result<void> result = validate_match(c.match);
        EXPECT_EQ(result ? "ok" : result.error().message, c.outcome) << c.match.index();
    }
}

}  // namespace
}  // namespace tandra
