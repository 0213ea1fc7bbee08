#include "base/uuid.h"
#include "json/record_io.h"
#include "json/write.h"
#include "model/commands/command_error.h"
#include "model/records/values/name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace tandra {
namespace {

using namespace command_errors;

// The bytes 00, 11, 22 ... ff.
const Uuid stepped = *parse_uuid("00112233445566778899AABBCCDDEEFF");

struct ErrorCase {
    CommandError error;
    std::string_view tag;
    std::string_view text;
    std::string_view json;  // the document form as compact text
};

const ErrorCase all_variants[] = {
    {UnknownNode{stepped}, "unknown_node", "no node 00112233-4455-6677-8899-aabbccddeeff",
     R"({"detail":"00112233-4455-6677-8899-aabbccddeeff","error":"unknown_node"})"},
    {InLibrary{"that isn't an item of this library"}, "in_library",
     "that isn't an item of this library",
     R"({"detail":"that isn't an item of this library","error":"in_library"})"},
    {DuplicateId{stepped}, "duplicate_id",
     "a node with id 00112233-4455-6677-8899-aabbccddeeff already exists",
     R"({"detail":"00112233-4455-6677-8899-aabbccddeeff","error":"duplicate_id"})"},
    {InvalidName{"a group needs a name"}, "invalid_name", "invalid name: a group needs a name",
     R"({"detail":"a group needs a name","error":"invalid_name"})"},
    {NameTaken{"Main"}, "name_taken", "the name \"Main\" is already used",
     R"({"detail":"Main","error":"name_taken"})"},
    {NotNamed{}, "not_named", "that node can't be renamed or doesn't have a name",
     R"({"error":"not_named"})"},
    {Cycle{}, "cycle", "placing that scene there would put a scene inside itself",
     R"({"error":"cycle"})"},
    {PlacementLocked{}, "placement_locked",
     "this item fills the canvas and can't be moved or resized (unlock it under Advanced)",
     R"({"error":"placement_locked"})"},
    {WrongKind{"source with audio"}, "wrong_kind", "that node isn't a source with audio",
     R"({"detail":"source with audio","error":"wrong_kind"})"},
    {ValueOutOfRange{"a move can take at most 60 seconds"}, "value_out_of_range",
     "value out of range: a move can take at most 60 seconds",
     R"({"detail":"a move can take at most 60 seconds","error":"value_out_of_range"})"},
    {AspectPolicyRequired{}, "aspect_policy_required",
     "changing the aspect ratio needs a policy (keep centered, stretch or anchor to edges)",
     R"({"error":"aspect_policy_required"})"},
    {NoLayout{}, "no_layout", "this scene has no layout for that canvas",
     R"({"error":"no_layout"})"},
    {LastScene{}, "last_scene", "the last scene can't be deleted", R"({"error":"last_scene"})"},
    {Internal{}, "internal", "internal commands can't be sent by clients",
     R"({"error":"internal"})"},
    {DividerHasNoLayout{}, "divider_has_no_layout",
     "a divider is only for organizing; it has no position or picture",
     R"({"error":"divider_has_no_layout"})"},
    {LayoutExists{}, "layout_exists", "this scene already has a layout for that canvas",
     R"({"error":"layout_exists"})"},
    {CanvasExists{}, "canvas_exists", "there is already a vertical canvas",
     R"({"error":"canvas_exists"})"},
    {MainCanvasFixed{}, "main_canvas_fixed",
     "the main canvas is always on and always shows the program",
     R"({"error":"main_canvas_fixed"})"},
    {FrontEndOnly{}, "front_end_only",
     "only the Studio window itself can send that command",
     R"({"error":"front_end_only"})"},
};

TEST(CommandError, EachVariantHasItsTagTextAndJsonInOrder) {
    ASSERT_EQ(std::size(all_variants), std::variant_size_v<CommandError::variant>);
    size_t index = 0;
    for (const ErrorCase& c : all_variants) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(c.error.index(), index++);
        EXPECT_EQ(command_error_tag(c.error), c.tag);
        EXPECT_EQ(command_error_text(c.error), c.text);
        EXPECT_EQ(json::to_compact_text(command_error_json(c.error)), c.json);
    }
}

TEST(CommandError, NoTextEndsWithAFullStopOrBeginsWithACapital) {
    for (const ErrorCase& c : all_variants) {
        SCOPED_TRACE(c.tag);
        const std::string text = command_error_text(c.error);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '.');
        EXPECT_FALSE(text.front() >= 'A' && text.front() <= 'Z');
    }
}

TEST(CommandError, DetailsAreInsertedUnchanged) {
    const std::pair<CommandError, std::string_view> cases[] = {
        {NameTaken{"Say \"hi\""}, "the name \"Say \"hi\"\" is already used"},
        {NameTaken{"Caf\u00E9 \\ 1"}, "the name \"Caf\u00E9 \\ 1\" is already used"},
        {InLibrary{""}, ""},
        {InLibrary{"This library already has a fallback; remove it first."},
         "This library already has a fallback; remove it first."},
        {WrongKind{"vertical canvas (the main canvas always exists)"},
         "that node isn't a vertical canvas (the main canvas always exists)"},
    };
    for (const auto& [error, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(command_error_text(error), text);
    }
    EXPECT_EQ(json::to_compact_text(command_error_json(InLibrary{""})),
              R"({"detail":"","error":"in_library"})");
    EXPECT_EQ(json::to_compact_text(command_error_json(NameTaken{"Say \"hi\""})),
              R"({"detail":"Say \"hi\"","error":"name_taken"})");
}

TEST(CommandError, ARefusedNameBecomesInvalidNameWithItsText) {
    const std::pair<NameError, std::string_view> cases[] = {
        {NameError::Empty, "invalid name: a name can't be empty"},
        {NameError::TooLong, "invalid name: a name can be at most 256 characters"},
        {NameError::ControlChar, "invalid name: a name can't contain control characters"},
    };
    for (const auto& [refusal, text] : cases) {
        SCOPED_TRACE(text);
        const CommandError error = to_command_error(refusal);
        EXPECT_EQ(error, CommandError(InvalidName{std::string(name_error_text(refusal))}));
        EXPECT_EQ(command_error_text(error), text);
    }
}

TEST(CommandError, TheJsonFormReadsBack) {
    for (const ErrorCase& c : all_variants) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(json::read_value<CommandError>(command_error_json(c.error)), c.error);
        EXPECT_EQ(json::read_text<CommandError>(c.json), c.error);
        auto compact = json::to_compact(c.error);
        ASSERT_TRUE(compact);
        EXPECT_EQ(json::read_text<CommandError>(*compact), c.error);
    }
}

TEST(CommandError, ReadingRefusesAMissingDetailAndAnUnknownTag) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"({"error":"name_taken"})", "missing field `detail` at line 1 column 22"},
        {R"({"error":"unknown_node","detail":"x"})",
         "UUID parsing failed: invalid character: found `x` at 1 at line 1 column 36"},
        {R"({"error":"cycle","detail":"x"})",
         "invalid type: string \"x\", expected unit variant CommandError::Cycle at line 1 column "
         "29"},
        {R"({"detail":"Main"})", "missing field `error` at line 1 column 17"},
    };
    for (const auto& [input, message] : cases) {
        SCOPED_TRACE(input);
        auto read = json::read_text<CommandError>(input);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().text(), message);
    }
    auto unknown = json::read_text<CommandError>(R"({"error":"busy"})");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message.rfind("unknown variant `busy`, expected one of "
                                            "`unknown_node`, `in_library`, ",
                                            0),
              0u)
        << unknown.error().message;
}

}  // namespace
}  // namespace tandra
