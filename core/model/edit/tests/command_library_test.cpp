// The library edits of a dynamic source: adding and removing items, and copying the whole
// source with copies of its items.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/commands/command.h"
#include "model/dynamic/dynamic_library_json.h"
#include "model/automation/picture_library.h"
#include "tests/edit_test_support.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::events_of;
using edit_testing::without_committed;

Match evenings() {
    return MatchTimes{.from = 1080, .to = 1440, .days = 0};
}

Value path(std::string text) {
    return Value(PropertyPath{std::move(text)});
}

class CommandLibrary : public EditFixture {
  protected:
    CommandLibrary() { dynamic = add_source("A", "tandra.dynamic"); }

    Command add(const Uuid& id, std::string name, std::optional<Match> when,
                std::optional<uint64_t> index = std::nullopt, std::string type = "tandra.image",
                PropertyBag props = {}) {
        return commands::AddLibraryItem{.library = dynamic,
                                        .id = id,
                                        .type_id = std::move(type),
                                        .name = std::move(name),
                                        .props = std::move(props),
                                        .audio = std::nullopt,
                                        .when = std::move(when),
                                        .index = index};
    }
    Uuid add_item(std::string name, std::optional<Match> when, PropertyBag props = {}) {
        const Uuid id = new_id();
        EXPECT_TRUE(committed(edit({add(id, std::move(name), std::move(when), std::nullopt,
                                        "tandra.image", std::move(props))})));
        return id;
    }
    Command remove(const Uuid& item) {
        return commands::RemoveLibraryItem{.library = dynamic, .source = item};
    }
    Command duplicate(const Uuid& id, std::string name,
                      std::map<std::string, std::string> paths = {}) {
        return commands::DuplicateDynamic{
            .source = dynamic, .id = id, .name = std::move(name), .paths = std::move(paths)};
    }
    Command show(const Uuid& item) {
        return commands::SetProperty{
            .node = dynamic, .key = "source", .value = Value(PropertyNodeRef{item})};
    }
    dynamic::Library library_of(const Uuid& id) const {
        return dynamic_source_library(source(id)).value_or(dynamic::Library{});
    }
    std::vector<Uuid> entry_sources(const Uuid& id) const {
        std::vector<Uuid> ids;
        for (const dynamic::Item& item : library_of(id).items) {
            ids.push_back(item.source);
        }
        return ids;
    }
    // The member of `library` with that name.
    std::optional<Uuid> member_named(const Uuid& library, std::string_view name) const {
        for (const auto& [id, s] : state.sources) {
            if (s->owner == library && s->name.text() == name) {
                return id;
            }
        }
        return std::nullopt;
    }
    // Stores a library as it is, as a loaded collection may hold one.
    void put_library(const dynamic::Library& library) {
        testing::set_source_property(state, dynamic, "library",
                                     Value(PropertyOpaque{library_to_json(library)}));
    }

    Uuid dynamic;
};

struct RoundTrip {
    std::string name;
    std::function<std::vector<Command>()> commands;
};

TEST_F(CommandLibrary, UndoAndRedoGiveBackTheStatesExactly) {
    PropertyBag picture;
    picture.values.emplace("file", path("/pics/sunset.png"));
    const Uuid sunset = add_item("A: Sunset", evenings(), picture);
    const Uuid night = add_item("Night", std::nullopt);
    testing::add_filter(state, sunset, "Blur");
    ASSERT_TRUE(committed(edit({show(sunset)})));
    const std::vector<RoundTrip> rows = {
        {"item first", [&]() -> std::vector<Command> { return {add(new_id(), "Noon", evenings(), 0)}; }},
        {"item with a name an alias held",
         [&]() -> std::vector<Command> {
             return {commands::Rename{.id = night, .name = "Late"},
                     add(new_id(), "Night", evenings())};
         }},
        {"remove the shown item", [&]() -> std::vector<Command> { return {remove(sunset)}; }},
        {"remove the fallback", [&]() -> std::vector<Command> { return {remove(night)}; }},
        {"fallback after removing it",
         [&]() -> std::vector<Command> { return {remove(night), add(new_id(), "Day", std::nullopt)}; }},
        {"duplicate",
         [&]() -> std::vector<Command> {
             return {duplicate(new_id(), "B", {{"/pics/sunset.png", "/b/sunset.png"}})};
         }},
    };
    for (const RoundTrip& row : rows) {
        SCOPED_TRACE(row.name);
        edit_undo_redo(row.commands());
        ASSERT_TRUE(committed(undo_last(state, history, clock)));
    }
}

TEST_F(CommandLibrary, AddedItemsAreMembersAtTheirPlace) {
    const Uuid first = add_item("First", evenings());
    const Uuid front = new_id();
    const auto events = edit_undo_redo({add(front, "Front", evenings(), 0)});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{
                  NodeCreatedEvent{front},
                  PropertiesChangedEvent{.node = dynamic, .keys = {"library"}}}));
    const Uuid last = add_item("Last", evenings());
    const Uuid past_end = new_id();
    ASSERT_TRUE(committed(edit({add(past_end, "Past", evenings(), 99)})));
    EXPECT_EQ(entry_sources(dynamic), (std::vector<Uuid>{front, first, last, past_end}));
    EXPECT_EQ(source(front).owner, dynamic);
    EXPECT_EQ(library_of(dynamic).fallback, std::nullopt);

    const Uuid fallback = add_item("Fallback", std::nullopt);
    EXPECT_EQ(library_of(dynamic).fallback, fallback);
    EXPECT_EQ(entry_sources(dynamic).size(), 4u);

    Item layer;
    layer.id = new_id();
    layer.content = item_contents::Source{front};
    EXPECT_EQ(refusal({commands::AddItem{.scene = scene, .canvas = canvas, .item = layer,
                                         .index = std::nullopt}}),
              CommandError(command_errors::InLibrary{
                  "\"Front\" is an item of the \"A\" library; it shows only there"}));
}

TEST_F(CommandLibrary, RefusalsComeBeforeAnyChange) {
    using namespace command_errors;
    const Uuid colour = add_source("Colour");
    const Uuid item = add_item("Item", evenings());
    const Uuid fallback = add_item("Fallback", std::nullopt);
    const Uuid other_library = add_source("Other", "tandra.dynamic");
    const Uuid stranger = new_id();
    ASSERT_TRUE(committed(edit({commands::AddLibraryItem{.library = other_library,
                                                         .id = stranger,
                                                         .type_id = "tandra.image",
                                                         .name = "Stranger",
                                                         .props = {},
                                                         .audio = std::nullopt,
                                                         .when = evenings(),
                                                         .index = std::nullopt}})));
    const Uuid unknown = new_id();
    auto on = [](Command command, const Uuid& library) {
        if (auto* c = std::get_if<commands::AddLibraryItem>(&command)) {
            c->library = library;
        } else if (auto* c = std::get_if<commands::RemoveLibraryItem>(&command)) {
            c->library = library;
        } else if (auto* c = std::get_if<commands::DuplicateDynamic>(&command)) {
            c->source = library;
        }
        return command;
    };
    struct Row {
        std::string name;
        Command command;
        CommandError error;
    };
    const std::vector<Row> rows = {
        {"add to a colour source", on(add(new_id(), "X", evenings()), colour),
         WrongKind{"Dynamic Source"}},
        {"add to a scene", on(add(new_id(), "X", evenings()), scene), UnknownNode{scene}},
        {"another dynamic source", add(new_id(), "X", evenings(), {}, "tandra.dynamic"),
         ValueOutOfRange{"a library item can't be another Dynamic Source"}},
        {"sound only", add(new_id(), "X", evenings(), {}, "tandra.audio_input"),
         ValueOutOfRange{"a library item needs a picture"}},
        {"times past the day", add(new_id(), "X", MatchTimes{.from = 1440, .to = 1440, .days = 0}),
         ValueOutOfRange{"times of day run from 00:00 to 24:00"}},
        {"empty title", add(new_id(), "X", MatchTitle{.phrases = {" "}, .anywhere = false}),
         ValueOutOfRange{"type a word or phrase to look for in the title"}},
        {"second fallback", add(new_id(), "X", std::nullopt),
         InLibrary{"this library already has a fallback; remove it first"}},
        {"taken name", add(new_id(), "item", evenings()), NameTaken{"item"}},
        {"taken id", add(colour, "X", evenings()), DuplicateId{colour}},
        {"remove a free source", remove(colour), InLibrary{"that isn't an item of this library"}},
        {"remove no source", remove(unknown), InLibrary{"that isn't an item of this library"}},
        {"remove another library's item", remove(stranger),
         InLibrary{"that isn't an item of this library"}},
        {"remove from a colour source", on(remove(item), colour), WrongKind{"Dynamic Source"}},
        {"duplicate a colour source", on(duplicate(new_id(), "B"), colour),
         WrongKind{"Dynamic Source"}},
        {"duplicate to a taken name", duplicate(new_id(), "Colour"), NameTaken{"Colour"}},
        {"duplicate to a taken id", duplicate(fallback, "B"), DuplicateId{fallback}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refusal({row.command}), row.error);
    }

    // A library that does not read refuses every library edit.
    testing::set_source_property(state, dynamic, "library", Value(PropertyOpaque{json::Value(3)}));
    const CommandError unreadable = ValueOutOfRange{"this Dynamic Source's library can't be read"};
    for (const Command& command : {add(new_id(), "X", evenings()), remove(item), duplicate(new_id(), "B")}) {
        EXPECT_EQ(refusal({command}), unreadable);
    }
}

TEST_F(CommandLibrary, RemovingAnItemDropsAllItsPlacesAndItsSource) {
    const Uuid shown = add_item("Shown", evenings());
    const Uuid kept = add_item("Kept", evenings());
    const Uuid fallback = add_item("Fallback", std::nullopt);
    ASSERT_TRUE(committed(edit({show(shown)})));
    // Listed twice and as the fallback too.
    dynamic::Library twice = library_of(dynamic);
    twice.items.push_back({.source = shown, .when = evenings()});
    twice.fallback = shown;
    put_library(twice);

    auto events = edit_undo_redo({remove(shown)});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{PropertiesChangedEvent{.node = dynamic, .keys = {"library"}},
                                        PropertiesChangedEvent{.node = dynamic, .keys = {"source"}},
                                        NodeDeletedEvent{shown}}));
    EXPECT_EQ(entry_sources(dynamic), std::vector<Uuid>{kept});
    EXPECT_EQ(library_of(dynamic).fallback, std::nullopt);
    EXPECT_FALSE(state.sources.contains(shown));
    EXPECT_EQ(property_if<ValueKind::node_ref>(source(dynamic).props, "source")->node,
              std::nullopt);

    // An item that is not shown leaves "source" alone; the fallback member is one no entry lists.
    events = events_of(edit({remove(fallback)}));
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{PropertiesChangedEvent{.node = dynamic, .keys = {"library"}},
                                        NodeDeletedEvent{fallback}}));
}

TEST_F(CommandLibrary, MembersTheRecordDoesNotKnowSurviveAddingAndRemoving) {
    json::Value stored = library_to_json(dynamic::Library{});
    stored.if_object()->emplace("studio_notes", json::Object{{"kept", true}});
    testing::set_source_property(state, dynamic, "library", Value(PropertyOpaque{stored}));
    const auto library_json = [&]() -> json::Object {
        const PropertyOpaque* library =
            property_if<ValueKind::opaque>(source(dynamic).props, "library");
        const json::Object* members = library == nullptr ? nullptr : library->value.if_object();
        return members == nullptr ? json::Object() : *members;
    };
    const json::Value notes(json::Object{{"kept", true}});

    const Uuid item = add_item("Kept", evenings());
    const Uuid own = add_item("Own", std::nullopt);
    EXPECT_EQ(library_json().at("studio_notes"), notes);
    EXPECT_EQ(library_of(dynamic).fallback, own);
    // A member the record knows goes when the record leaves it out, however it was stored.
    ASSERT_TRUE(committed(edit({remove(own)})));
    EXPECT_FALSE(library_json().contains("fallback"));
    EXPECT_EQ(library_json().at("studio_notes"), notes);
    ASSERT_TRUE(committed(edit({remove(item)})));
    EXPECT_TRUE(entry_sources(dynamic).empty());
    EXPECT_EQ(library_json().at("studio_notes"), notes);
}

TEST_F(CommandLibrary, DuplicatingCopiesEveryItemOnceUnderTheNewName) {
    PropertyBag picture;
    picture.values.emplace("file", path("/pics/sunset.png"));
    picture.values.emplace("other", path("/PICS/sunset.png"));
    const Uuid sunset = add_item("A: Sunset", evenings(), picture);
    const Uuid night = add_item("Night", evenings());
    testing::add_filter(state, sunset, "Blur");
    testing::add_filter(state, dynamic, "Glow");
    ASSERT_TRUE(committed(edit({show(sunset)})));
    // Night is the fallback too, and one entry names a source that is gone.
    dynamic::Library library = library_of(dynamic);
    library.items.insert(library.items.begin() + 1, {.source = new_id(), .when = evenings()});
    library.fallback = night;
    library.on_air_change = OnAirChange::now;
    put_library(library);
    const Uuid taken = add_source("B: Sunset");

    const Uuid copy = new_id();
    const auto events =
        edit_undo_redo({duplicate(copy, "B", {{"/pics/sunset.png", "/b/sunset.png"}})});
    const auto sunset_copy = member_named(copy, "B: Sunset 2");
    const auto night_copy = member_named(copy, "B: Night");
    ASSERT_TRUE(sunset_copy && night_copy);
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{NodeCreatedEvent{copy}, NodeCreatedEvent{*sunset_copy},
                                        NodeCreatedEvent{*night_copy},
                                        PropertiesChangedEvent{.node = copy, .keys = {"library"}}}));

    const dynamic::Library copied = library_of(copy);
    EXPECT_EQ(entry_sources(copy), (std::vector<Uuid>{*sunset_copy, *night_copy}));
    EXPECT_EQ(copied.fallback, night_copy);
    EXPECT_EQ(copied.on_air_change, OnAirChange::now);
    EXPECT_EQ(find_property(source(copy).props, "source"), nullptr);

    const Source& sunset_record = source(*sunset_copy);
    EXPECT_EQ(*find_property(sunset_record.props, "file"), path("/b/sunset.png"));
    EXPECT_EQ(*find_property(sunset_record.props, "other"), path("/PICS/sunset.png"));
    EXPECT_EQ(*find_property(source(sunset).props, "file"), path("/pics/sunset.png"));
    ASSERT_EQ(sunset_record.filters.size(), 1u);
    EXPECT_EQ(sunset_record.filters[0].name, "Blur");
    EXPECT_NE(sunset_record.filters[0].id, source(sunset).filters[0].id);
    ASSERT_EQ(source(copy).filters.size(), 1u);
    EXPECT_NE(source(copy).filters[0].id, source(dynamic).filters[0].id);
    EXPECT_EQ(source(taken).owner, std::nullopt);

    // Undo deletes the new dynamic source with every copy it owns.
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_FALSE(state.sources.contains(copy));
    EXPECT_FALSE(state.sources.contains(*night_copy));
}

TEST_F(CommandLibrary, CommandsReadAndWriteTheirJson) {
    using json::testing::text_outcome;
    const std::vector<std::string> texts = {
        R"({"cmd":"add_library_item","library":"01927492-f44e-799e-8ed2-780764dd5b97","id":"01927492-f44e-799e-8ed2-780764dd5b98","type_id":"tandra.image","name":"A: Sunset","props":{"values":{}},"audio":null,"when":{"kind":"times","from":1080,"to":1440,"days":0},"index":0})",
        R"({"cmd":"remove_library_item","library":"01927492-f44e-799e-8ed2-780764dd5b97","source":"01927492-f44e-799e-8ed2-780764dd5b98"})",
        R"({"cmd":"duplicate_dynamic","source":"01927492-f44e-799e-8ed2-780764dd5b97","id":"01927492-f44e-799e-8ed2-780764dd5b98","name":"B","paths":{"/a.png":"/b.png"}})",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(text_outcome<Command>(text), "ok " + text);
    }
}

}  // namespace
}  // namespace tandra
