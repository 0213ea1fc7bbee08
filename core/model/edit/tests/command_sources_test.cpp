#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/commands/command.h"
#include "model/usage/sort_order.h"
#include "tests/edit_test_support.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::without_committed;

Value node_ref(std::optional<Uuid> node) {
    return Value(PropertyNodeRef{node});
}

PropertyBag showing(const Uuid& node) {
    PropertyBag props;
    props.values.emplace("source", node_ref(node));
    return props;
}

class CommandSources : public EditFixture {
  protected:
    std::vector<std::string> alias_names() const {
        std::vector<std::string> names;
        for (const auto& [_, entry] : state.aliases) {
            names.emplace_back(entry.name.text());
        }
        return names;
    }
    Command rename(const Uuid& id, std::string name) {
        return commands::Rename{.id = id, .name = std::move(name)};
    }
    Command create(const Uuid& id, std::string name, std::string type = "tandra.color",
                   PropertyBag props = {}) {
        return commands::CreateSource{.id = id,
                                      .type_id = std::move(type),
                                      .name = std::move(name),
                                      .props = std::move(props),
                                      .audio = std::nullopt};
    }
};

TEST_F(CommandSources, ACreatedSourceIsNewAndItsUndoDeletesIt) {
    const Uuid id = new_id();
    const auto events = edit_undo_redo({create(id, "  Camera ")});
    EXPECT_EQ(without_committed(events), std::vector<ChangeEvent>{NodeCreatedEvent{id}});
    const Source& made = source(id);
    EXPECT_EQ(made.name.text(), "Camera");
    EXPECT_EQ(made.type_version, 1u);
    EXPECT_TRUE(std::holds_alternative<audio_presences::Unknown>(made.audio_presence));
    EXPECT_EQ(made.owner, std::nullopt);
}

TEST_F(CommandSources, ANewSourceIsRefusedForATakenIdOrName) {
    const Uuid camera = add_source("Camera");
    EXPECT_EQ(refusal({create(camera, "Other")}), CommandError(command_errors::DuplicateId{camera}));
    EXPECT_EQ(refusal({create(scene, "Other")}), CommandError(command_errors::DuplicateId{scene}));
    EXPECT_EQ(refusal({create(new_id(), "SCENE")}),
              CommandError(command_errors::NameTaken{"SCENE"}));
    EXPECT_EQ(refusal({create(new_id(), "camera")}),
              CommandError(command_errors::NameTaken{"camera"}));
    // Canvases have a name space of their own.
    EXPECT_TRUE(committed(edit({create(new_id(), "Main")})));
}

TEST_F(CommandSources, ANewSourceIsRefusedTheReservedIds) {
    EXPECT_EQ(refusal({create(Uuid{}, "Nobody")}),
              CommandError(command_errors::ValueOutOfRange{
                  "the id 00000000-0000-0000-0000-000000000000 is reserved"}));
    EXPECT_EQ(refusal({create(transitions_channel_id, "Stingers")}),
              CommandError(command_errors::ValueOutOfRange{
                  "the id " + uuid_text(transitions_channel_id) + " is reserved"}));
}

TEST_F(CommandSources, NamesAreHeldToTheirLengthLimit) {
    EXPECT_TRUE(committed(edit({create(new_id(), std::string(256, 'a'))})));
    EXPECT_EQ(refusal({create(new_id(), std::string(257, 'b'))}),
              CommandError(command_errors::InvalidName{"a name can be at most 256 characters"}));
    EXPECT_EQ(refusal({create(new_id(), "a\x01")}),
              CommandError(command_errors::InvalidName{"a name can't contain control characters"}));
}

TEST_F(CommandSources, RenamingKeepsTheOldNameAsAnAliasUntilAnotherNodeTakesIt) {
    const Uuid camera = add_source("Camera");
    edit_undo_redo({rename(camera, "Cam 1")});
    EXPECT_EQ(alias_names(), std::vector<std::string>{"Camera"});

    // A new source named like the alias retires it, and its undo brings the alias back.
    const Uuid other = new_id();
    const auto events = edit_undo_redo({create(other, "camera")});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{
                  AliasRetiredEvent{.name = "Camera", .old_target = camera, .taken_by = other},
                  NodeCreatedEvent{other}}));
    EXPECT_TRUE(alias_names().empty());
}

TEST_F(CommandSources, RenamingToItsOwnAliasDropsItWithoutAnEvent) {
    const Uuid camera = add_source("Camera");
    ASSERT_TRUE(committed(edit({rename(camera, "Cam 1")})));
    const auto events = edit_undo_redo({rename(camera, "camera")});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{
                  NodeRenamedEvent{.id = camera, .old_name = "Cam 1", .new_name = "camera"}}));
    EXPECT_EQ(alias_names(), std::vector<std::string>{"Cam 1"});
}

TEST_F(CommandSources, ARenameOfCaseOrSpacingOnlyKeepsNoAlias) {
    const Uuid camera = add_source("Camera");
    ASSERT_TRUE(committed(edit({rename(camera, "camera ")})));
    EXPECT_EQ(source(camera).name.text(), "camera");
    EXPECT_TRUE(alias_names().empty());

    auto same = edit({rename(camera, "camera")});
    EXPECT_TRUE(without_committed(edit_testing::events_of(same)).empty());
    EXPECT_TRUE(history.undo.back().commands.empty());
}

TEST_F(CommandSources, OnlySourcesScenesAndCanvasesHaveNames) {
    const Uuid camera = add_source("Camera");
    EXPECT_EQ(refusal({rename(new_id(), "X")}), CommandError(command_errors::NotNamed{}));
    EXPECT_EQ(refusal({rename(camera, "Scene")}), CommandError(command_errors::NameTaken{"Scene"}));
    edit_undo_redo({rename(canvas, "Landscape")});
    EXPECT_EQ((*state.canvases.find(canvas))->name.text(), "Landscape");
    // A canvas may share a source's name.
    EXPECT_TRUE(committed(edit({rename(canvas, "Camera")})));
}

TEST_F(CommandSources, ClearingAnAliasPrefersTheExactName) {
    const Uuid a = add_source("A");
    const Uuid b = add_source("B");
    auto alias = [](std::string_view name, const Uuid& target) {
        return AliasEntry{.name_space = namespaces::Inputs{},
                          .name = *parse_name(name),
                          .target = target,
                          .reason = AliasReason::rename,
                          .created_at = 0,
                          .obs = false};
    };
    ASSERT_TRUE(apply_command_list(
        state, "setup",
        {commands::ReplaceAliases{.remove = {},
                                  .add = {alias("Cam", a), alias("cam", b), alias("Other", b)}}},
        true, clock));
    ASSERT_EQ(alias_names().size(), 3u);

    edit_undo_redo({commands::ClearAlias{.name_space = namespaces::Inputs{}, .name = " Cam "}});
    EXPECT_EQ(alias_names(), (std::vector<std::string>{"cam", "Other"}));
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    ASSERT_TRUE(committed(edit({commands::ClearAlias{.name_space = namespaces::Inputs{},
                                                     .name = "CAM"}})));
    EXPECT_EQ(alias_names(), std::vector<std::string>{"Other"});
    EXPECT_EQ(refusal({commands::ClearAlias{.name_space = namespaces::Inputs{}, .name = "nope"}}),
              CommandError(command_errors::InvalidName{"no alias \"nope\""}));
}

TEST_F(CommandSources, MirrorsMayNotLoopOrNestDeeperThanEight) {
    const Uuid camera = add_source("Camera", "tandra.camera");
    // m[0] shows the camera, m[i] shows m[i - 1].
    std::vector<Uuid> mirrors{add_source("M0", "tandra.mirror", showing(camera))};
    for (int i = 1; i < 8; ++i) {
        mirrors.push_back(
            add_source("M" + std::to_string(i), "tandra.mirror", showing(mirrors.back())));
    }
    // Seven mirrors deep is fine, eight is not.
    EXPECT_TRUE(committed(edit({create(new_id(), "Top 7", "tandra.mirror", showing(mirrors[6]))})));
    EXPECT_EQ(refusal({create(new_id(), "Top 8", "tandra.mirror", showing(mirrors[7]))}),
              CommandError(command_errors::ValueOutOfRange{"mirrors of mirrors go at most 8 deep"}));

    const Uuid unknown = new_id();
    EXPECT_EQ(refusal({create(new_id(), "X", "tandra.mirror", showing(unknown))}),
              CommandError(command_errors::UnknownNode{unknown}));
    PropertyBag text;
    text.values.emplace("source", Value(PropertyText{"Camera"}));
    EXPECT_EQ(refusal({create(new_id(), "X", "tandra.mirror", text)}),
              CommandError(command_errors::ValueOutOfRange{
                  "a mirror's source is a reference to another source"}));
    const Uuid mic = add_source("Mic", "tandra.audio_input");
    EXPECT_EQ(refusal({create(new_id(), "X", "tandra.switcher", showing(mic))}),
              CommandError(command_errors::ValueOutOfRange{"that source has no picture to mirror"}));
}

TEST_F(CommandSources, ANewDynamicSourceKeepsItsLibraryAsJson) {
    PropertyBag text;
    text.values.emplace("library", Value(PropertyText{"[]"}));
    EXPECT_EQ(refusal({create(new_id(), "D", "tandra.dynamic", text)}),
              CommandError(command_errors::ValueOutOfRange{"a library is stored as JSON"}));
    const Uuid camera = add_source("Camera");
    EXPECT_EQ(refusal({create(new_id(), "D", "tandra.dynamic", showing(camera))}),
              CommandError(command_errors::InLibrary{
                  "a new Dynamic Source shows nothing until its library has items"}));
    EXPECT_TRUE(committed(edit({create(new_id(), "D", "tandra.dynamic")})));
}

TEST_F(CommandSources, ReplacedNamesAreSetAndPutBack) {
    const Uuid item = new_id();
    auto names = [&](std::vector<std::string> list) -> Command {
        return commands::SetReplacedNames{.item = item, .names = std::move(list)};
    };
    // Internal commands run only inside undo steps; apply them as one directly.
    auto first = apply_command_list(state, "names", {names({"Old"})}, true, clock);
    ASSERT_TRUE(first);
    EXPECT_EQ(*state.replaced.find(item), std::vector<std::string>{"Old"});
    EXPECT_EQ(first->inverse, std::vector<Command>{names({})});
    ASSERT_TRUE(apply_command_list(state, "undo", std::move(first->inverse), true, clock));
    EXPECT_EQ(state.replaced.find(item), nullptr);
}

TEST_F(CommandSources, CommandsReadAndWriteTheirJson) {
    using json::testing::text_outcome;
    EXPECT_EQ(
        text_outcome<Command>(
            R"({"cmd":"rename","name":"Cam","id":"01927492-f44e-499e-8ed2-780764dd5b97"})"),
        R"(ok {"cmd":"rename","id":"01927492-f44e-499e-8ed2-780764dd5b97","name":"Cam"})");
    EXPECT_EQ(
        text_outcome<Command>(
            R"({"cmd":"create_source","id":"01927492-f44e-499e-8ed2-780764dd5b97","type_id":"tandra.text","name":"T","props":{"values":{}}})"),
        R"(ok {"cmd":"create_source","id":"01927492-f44e-499e-8ed2-780764dd5b97","type_id":"tandra.text","name":"T","props":{"values":{}},"audio":null})");
    EXPECT_NE(text_outcome<Command>(R"({"cmd":"nope"})").find("unknown variant `nope`"),
              std::string::npos);
}

}  // namespace
}  // namespace tandra
