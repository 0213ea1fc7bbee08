// A dynamic source's library is checked whenever a client stores one: it is JSON, it reads as a
// library, its rules can hold and it lists exactly the sources the dynamic source owns. A source
// its library still lists is not deleted on its own.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "model/commands/command.h"
#include "tests/edit_test_support.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::rejection_of;

Value json_value(const std::string& text) {
    auto parsed = json::parse_json_value(text);
    EXPECT_TRUE(parsed) << text;
    return Value(PropertyOpaque{parsed ? std::move(*parsed) : json::Value()});
}

std::string entry(const Uuid& source, const std::string& when = R"({"kind":"times","from":0,"to":600})") {
    return R"({"source":")" + uuid_text(source) + R"(","when":)" + when + "}";
}

class LibraryValueCheck : public EditFixture {
  protected:
    LibraryValueCheck() {
        dynamic = add_source("Pictures", "tandra.dynamic");
        logo = new_id();
        EXPECT_TRUE(committed(edit({commands::AddLibraryItem{.library = dynamic,
                                                             .id = logo,
                                                             .type_id = "tandra.image",
                                                             .name = "Logo",
                                                             .props = {},
                                                             .audio = std::nullopt,
                                                             .when = std::nullopt,
                                                             .index = std::nullopt}})));
        camera = add_source("Cam", "tandra.camera");
    }
    Command set_library(std::optional<Value> value) {
        return commands::SetProperty{.node = dynamic, .key = "library", .value = std::move(value)};
    }
    Command create_dynamic(Value library) {
        PropertyBag props;
        props.values.emplace("library", std::move(library));
        return commands::CreateSource{.id = new_id(),
                                      .type_id = "tandra.dynamic",
                                      .name = "Other",
                                      .props = std::move(props),
                                      .audio = std::nullopt};
    }

    Uuid dynamic;
    Uuid logo;
    Uuid camera;
};

TEST_F(LibraryValueCheck, ALibraryThatCannotBeReadOrDoesNotFitIsRefused) {
    struct Case {
        const char* what;
        Command command;
        std::optional<CommandError> refusal;  // none: stored
    };
    const std::string items = R"({"items":[)";
    const std::vector<Case> cases = {
        {"text", set_library(Value(PropertyText{"[]"})),
         command_errors::ValueOutOfRange{"a library is stored as JSON"}},
        {"unreadable", set_library(json_value(R"({"items":3})")),
         command_errors::ValueOutOfRange{"library: invalid type: integer `3`, expected a sequence"}},
        {"a rule that cannot hold",
         set_library(json_value(items + entry(logo, R"({"kind":"times","from":1500,"to":10})") + "]}")),
         command_errors::InLibrary{"times of day run from 00:00 to 24:00"}},
        {"a source it does not own",
         set_library(json_value(items + entry(logo) + "," + entry(camera) + "]}")),
         command_errors::InLibrary{
             "\"Cam\" isn't in this library; add it to the library as a new item"}},
        {"a fallback it does not own",
         set_library(json_value(items + entry(logo) + R"(],"fallback":")" + uuid_text(camera) + "\"}")),
         command_errors::InLibrary{
             "\"Cam\" isn't in this library; add it to the library as a new item"}},
        {"an item left out", set_library(json_value(R"({"items":[]})")),
         command_errors::InLibrary{"\"Logo\" is still in this library; remove it as an item"}},
        {"absent", set_library(std::nullopt),
         command_errors::InLibrary{"\"Logo\" is still in this library; remove it as an item"}},
        {"a new dynamic source listing another's item",
         create_dynamic(json_value(items + entry(logo) + "]}")),
         command_errors::InLibrary{
             "\"Logo\" isn't in this library; add it to the library as a new item"}},
        {"a new dynamic source with an unreadable library", create_dynamic(json_value("[1]")),
         command_errors::ValueOutOfRange{"library: invalid type: integer `1`, expected a sequence"}},
        {"every item, a rule that holds", set_library(json_value(items + entry(logo) + "]}")),
         std::nullopt},
        {"a new dynamic source with an empty library", create_dynamic(json_value(R"({"items":[]})")),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModelState before = state;
        const auto result = edit({c.command});
        if (c.refusal) {
            EXPECT_EQ(rejection_of(result).error, *c.refusal);
            EXPECT_EQ(state.rev, before.rev);
        } else {
            EXPECT_TRUE(committed(result));
        }
        state = before;
    }
}

TEST_F(LibraryValueCheck, AnItemItsLibraryStillListsIsNotDeletedAlone) {
    EXPECT_EQ(rejection_of(edit({commands::DeleteNode{.id = logo}})).error,
              CommandError(command_errors::InLibrary{
                  "\"Logo\" is an item of the \"Pictures\" library; it shows only there"}));
    // The whole library goes with its items; taken out of the library, an item goes alone.
    const ModelState before = state;
    EXPECT_TRUE(committed(edit({commands::DeleteNode{.id = dynamic}})));
    EXPECT_FALSE(state.sources.contains(logo));
    state = before;
    EXPECT_TRUE(committed(edit({commands::RemoveLibraryItem{.library = dynamic, .source = logo}})));
    EXPECT_FALSE(state.sources.contains(logo));
}

}  // namespace
}  // namespace tandra
