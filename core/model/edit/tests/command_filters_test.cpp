#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "model/commands/command_rules.h"
#include "tests/edit_test_support.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::without_committed;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

class CommandFilters : public EditFixture {
  protected:
    CommandFilters() {
        camera = add_source("Camera");
        blur = add(camera, "Blur");
        color = add(camera, "Color", "tandra.filter.color_correction");
    }

    Uuid add(const Uuid& owner, std::string name, std::string type = "tandra.filter.blur",
             std::optional<uint64_t> index = std::nullopt) {
        const Uuid id = new_id();
        EXPECT_TRUE(
            committed(edit({add_command(owner, id, std::move(name), std::move(type), index)})));
        return id;
    }
    static Command add_command(const Uuid& owner, const Uuid& id, std::string name,
                               std::string type = "tandra.filter.blur",
                               std::optional<uint64_t> index = std::nullopt) {
        return commands::AddFilter{.source = owner,
                                   .id = id,
                                   .type_id = std::move(type),
                                   .name = std::move(name),
                                   .index = index,
                                   .props = {},
                                   .enabled = true};
    }
    const std::vector<Filter>& chain(const Uuid& owner) const {
        return state.sources.contains(owner) ? source(owner).filters : scene_record(owner).filters;
    }
    std::vector<std::string> names(const Uuid& owner) const {
        std::vector<std::string> out;
        for (const Filter& f : chain(owner)) {
            out.push_back(f.name);
        }
        return out;
    }
    const Filter& filter(const Uuid& id) const {
        for (const Filter& f : chain(camera)) {
            if (f.id == id) {
                return f;
            }
        }
        static const Filter none;
        return none;
    }
    Command fade(const Uuid& id, std::string key, double to, uint32_t duration_ms,
                 std::optional<int64_t> started_ms = 1000) {
        return commands::FadeFilterProperty{.filter = id,
                                            .key = std::move(key),
                                            .to = to,
                                            .duration_ms = duration_ms,
                                            .easing = {},
                                            .started_ms = started_ms};
    }
    Command set(const Uuid& id, std::string key, std::optional<Value> value) {
        return commands::SetFilterProperty{.filter = id, .key = std::move(key), .value = value};
    }

    Uuid camera;
    Uuid blur;
    Uuid color;
};

TEST_F(CommandFilters, EveryCommandIsUndoneByTheWholeChainAsItWas) {
    testing::add_alias(state, namespaces::FiltersOf{camera}, "Old color", color, true);
    const Uuid fresh = new_id();
    struct Row {
        std::string label;
        Command command;
        std::vector<ChangeEvent> events;
    };
    const FilterChainChangedEvent changed{camera};
    const std::vector<Row> rows = {
        {"add",
         add_command(camera, fresh, "Neon", "tandra.filter.neon", 0),
         {NodeCreatedEvent{fresh}, changed}},
        {"add to a scene",
         add_command(scene, fresh, "Neon"),
         {NodeCreatedEvent{fresh}, FilterChainChangedEvent{scene}}},
        {"remove", commands::RemoveFilter{blur}, {NodeDeletedEvent{blur}, changed}},
        {"move", commands::MoveFilter{blur, 99}, {changed}},
        {"same flag", commands::SetFilterEnabled{blur, true}, {changed}},
        {"rename", commands::RenameFilter{color, "Grade"}, {changed}},
        {"fade", fade(blur, "radius", 30, 1000), {changed}},
        {"set", set(blur, "radius", Value(3.0)), {changed}},
        {"unset", set(blur, "radius", std::nullopt), {changed}},
        {"raw", commands::SetFiltersRaw{camera, {}}, {changed}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(without_committed(edit_undo_redo({row.command})), row.events) << row.label;
        ASSERT_TRUE(committed(undo_last(state, history, clock))) << row.label;
    }
}

TEST_F(CommandFilters, RenamingKeepsNoOldNameAndClearsTheImportMark) {
    testing::add_alias(state, namespaces::FiltersOf{camera}, "Old color", color, true);
    ModelState trial = state;
    auto applied = apply_command(trial, commands::RenameFilter{color, " color "}, clock);
    ASSERT_TRUE(applied);
    EXPECT_EQ((**trial.sources.find(camera)).filters[1].name, "color");
    ASSERT_EQ(applied->inverse.size(), 2u);
    const auto* aliases = std::get_if<commands::ReplaceAliases>(&applied->inverse[1]);
    ASSERT_NE(aliases, nullptr);
    ASSERT_EQ(aliases->add.size(), 1u);
    EXPECT_TRUE(aliases->add[0].obs);
    ASSERT_EQ(aliases->remove.size(), 1u);
    EXPECT_FALSE(aliases->remove[0].obs);
    for (const auto& [_, entry] : trial.aliases) {
        EXPECT_FALSE(entry.obs);
    }
}

TEST_F(CommandFilters, FiltersGoWhereTheIndexSays) {
    const Uuid first = add(camera, "  Sharpen ", "tandra.filter.sharpen", 0);
    EXPECT_EQ(names(camera), (std::vector<std::string>{"Sharpen", "Blur", "Color"}));
    add(camera, "Last", "tandra.filter.sharpen", 99);
    EXPECT_EQ(names(camera).back(), "Last");
    ASSERT_TRUE(committed(edit({commands::MoveFilter{first, 3}})));
    EXPECT_EQ(names(camera), (std::vector<std::string>{"Blur", "Color", "Last", "Sharpen"}));
    ASSERT_TRUE(committed(edit({commands::MoveFilter{first, 0}})));
    EXPECT_EQ(names(camera).front(), "Sharpen");
    ASSERT_TRUE(committed(edit({commands::RenameFilter{blur, "BLUR"}})));
    EXPECT_EQ(filter(blur).name, "BLUR");
}

TEST_F(CommandFilters, AFadeStartsFromTheValueShownAtItsStart) {
    // No stored radius: the fade starts from the blur's default of 12.
    ASSERT_TRUE(committed(edit({fade(blur, "radius", 30, 1000, 1000)})));
    EXPECT_EQ(*find_property(filter(blur).props, "radius"), Value(30.0));
    const Fade first{.from = 12,
                     .started_ms = 1000,
                     .duration_ms = 1000,
                     .easing = {.curve = Curve::linear, .mode = EaseMode::in}};
    EXPECT_EQ(filter(blur).fades.at("radius"), first);

    // Halfway through the linear fade it shows 21; the next fade is cut to a minute.
    ASSERT_TRUE(committed(edit({fade(blur, "radius", 0, 120'000, 1500)})));
    EXPECT_EQ(filter(blur).fades.at("radius").from, 21);
    EXPECT_EQ(filter(blur).fades.at("radius").duration_ms, 60'000u);

    ASSERT_TRUE(committed(edit({fade(blur, "radius", 5, 0)})));
    EXPECT_TRUE(filter(blur).fades.empty());
    EXPECT_EQ(*find_property(filter(blur).props, "radius"), Value(5.0));

    ASSERT_TRUE(
        committed(edit({fade(blur, "spin", 1, 500), set(blur, "spin", Value(int64_t{2}))})));
    EXPECT_TRUE(filter(blur).fades.empty());
    EXPECT_EQ(*find_property(filter(blur).props, "spin"), Value(int64_t{2}));
    ASSERT_TRUE(committed(edit({set(blur, "spin", std::nullopt)})));
    EXPECT_EQ(find_property(filter(blur).props, "spin"), nullptr);

    // Without a start time the fade starts now.
    ASSERT_TRUE(committed(edit({fade(blur, "angle", 90, 400, std::nullopt)})));
    EXPECT_EQ(filter(blur).fades.at("angle").started_ms, unix_millis_now(clock));
}

TEST_F(CommandFilters, RefusalsComeInTheirOrderAndChangeNothing) {
    const Uuid missing = new_id();
    const Uuid scene_filter = add(scene, "Glow");
    ASSERT_TRUE(committed(edit({set(blur, "title", Value(PropertyText{"Hi"}))})));
    PropertyBag nan_props;
    nan_props.values["radius"] = Value(nan);
    auto with = [](Uuid id, std::string name, std::string type = "tandra.filter.blur") {
        return Filter{.id = id,
                      .name = std::move(name),
                      .type_id = std::move(type),
                      .enabled = true,
                      .props = {},
                      .fades = {}};
    };
    Filter long_fade = with(blur, "Blur");
    long_fade.fades["radius"] =
        Fade{.from = 1, .started_ms = 0, .duration_ms = 60'001, .easing = {}};
    Filter nan_fade = with(blur, "Blur");
    nan_fade.fades["radius"] = Fade{.from = nan, .started_ms = 0, .duration_ms = 10, .easing = {}};
    const Uuid n = new_id();
    auto raw = [&](std::vector<Filter> filters) {
        return commands::SetFiltersRaw{camera, std::move(filters)};
    };
    using namespace command_errors;
    struct Row {
        std::string label;
        Command command;
        CommandError error;
    };
    const std::vector<Row> rows = {
        {"id taken before the type", add_command(camera, blur, "X", " "), DuplicateId{blur}},
        {"id of a source", add_command(camera, camera, "X"), DuplicateId{camera}},
        {"type before the owner", add_command(missing, n, "X", " "), WrongKind{"filter type"}},
        {"owner before the name", add_command(missing, n, ""), UnknownNode{missing}},
        {"blank name", add_command(camera, n, "  "), InvalidName{"a filter needs a name"}},
        {"name in other case", add_command(camera, n, " blur "), NameTaken{"blur"}},
        {"not a number setting",
         commands::AddFilter{camera, n, "tandra.filter.blur", "X", {}, nan_props, true},
         ValueOutOfRange{"not a number"}},
        {"remove", commands::RemoveFilter{missing}, UnknownNode{missing}},
        {"move", commands::MoveFilter{missing, 0}, UnknownNode{missing}},
        {"enable", commands::SetFilterEnabled{missing, false}, UnknownNode{missing}},
        {"rename unknown", commands::RenameFilter{missing, "X"}, UnknownNode{missing}},
        {"rename taken", commands::RenameFilter{color, "BLUR"}, NameTaken{"BLUR"}},
        {"rename blank", commands::RenameFilter{color, "\t"}, InvalidName{"a filter needs a name"}},
        {"fade to NaN before the lookup", fade(missing, "radius", nan, 10),
         ValueOutOfRange{"not a number"}},
        {"fade to infinity", fade(blur, "radius", inf, 10), ValueOutOfRange{"not a number"}},
        {"fade unknown", fade(missing, "radius", 1, 10), UnknownNode{missing}},
        {"fade a text", fade(blur, "title", 1, 10),
         ValueOutOfRange{"title isn't a number setting of this filter yet"}},
        {"fade without default", fade(color, "sharpness", 1, 10),
         ValueOutOfRange{"sharpness isn't a number setting of this filter yet"}},
        {"set NaN", set(blur, "radius", Value(std::pair{1.0, nan})),
         ValueOutOfRange{"not a number"}},
        {"set unknown", set(missing, "radius", std::nullopt), UnknownNode{missing}},
        {"raw owner", commands::SetFiltersRaw{missing, {}}, UnknownNode{missing}},
        {"raw id twice", raw({with(n, "A"), with(n, "B")}), DuplicateId{n}},
        {"raw id of a scene", raw({with(scene, "A")}), DuplicateId{scene}},
        {"raw id of another chain", raw({with(scene_filter, "A")}), DuplicateId{scene_filter}},
        {"raw blank type", raw({with(n, "A", "")}), WrongKind{"filter type"}},
        {"raw blank name", raw({with(n, " ")}), InvalidName{"a filter needs a name"}},
        {"raw names clash", raw({with(blur, "Blur"), with(n, " blur")}), NameTaken{"blur"}},
        {"raw long fade", raw({long_fade}), ValueOutOfRange{"a fade can take at most 60 seconds"}},
        {"raw NaN fade", raw({nan_fade}), ValueOutOfRange{"not a number"}},
        {"raw NaN setting", raw({Filter{n, "A", "tandra.filter.blur", true, nan_props, {}}}),
         ValueOutOfRange{"not a number"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(refusal({row.command}), row.error) << row.label;
    }
}

TEST_F(CommandFilters, UndoGoesThroughOnAChainLoadedWithOldFaults) {
    // A loaded file may hold what the commands would refuse now: names that clash and a fade
    // longer than a minute. Edits of other filters, and their undo, still go through.
    testing::edit_source(state, camera, [](Source& s) {
        s.filters[1].name = "blur";
        s.filters[1].fades["gamma"] =
            Fade{.from = 0, .started_ms = 0, .duration_ms = 90'000, .easing = {}};
    });
    edit_undo_redo({commands::SetFilterEnabled{blur, false}});
    edit_undo_redo({commands::SetFilterEnabled{color, false}});
}

TEST_F(CommandFilters, CommandsReadWithTheirDefaults) {
    const std::string filter_id = "01927492-f44e-499e-8ed2-780764dd5b97";
    auto add_read =
        json::read_text<Command>(R"({"cmd":"add_filter","source":")" + filter_id + R"(","id":")" +
                                 filter_id + R"(","type_id":"tandra.filter.blur","name":"Blur"})");
    ASSERT_TRUE(add_read);
    const auto& add = std::get<commands::AddFilter>(*add_read);
    EXPECT_TRUE(add.enabled);
    EXPECT_EQ(add.index, std::nullopt);
    EXPECT_EQ(add.props, PropertyBag{});

    auto fade_read =
        json::read_text<Command>(R"({"cmd":"fade_filter_property","filter":")" + filter_id +
                                 R"(","key":"radius","to":3,"duration_ms":100})");
    ASSERT_TRUE(fade_read);
    const auto& faded = std::get<commands::FadeFilterProperty>(*fade_read);
    EXPECT_EQ(faded.easing, (Easing{.curve = Curve::cubic, .mode = EaseMode::in_out}));
    EXPECT_EQ(faded.started_ms, std::nullopt);
    EXPECT_EQ(command_name(*fade_read), "fade_filter_property");
    EXPECT_FALSE(is_internal_command(Command(commands::SetFiltersRaw{})));
}

}  // namespace
}  // namespace tandra
