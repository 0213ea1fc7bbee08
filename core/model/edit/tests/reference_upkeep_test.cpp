#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/testing/record_test_support.h"
#include "model/records/values/alias_entry.h"
#include "model/commands/command.h"
#include "model/records/layers/item.h"
#include "model/automation/match.h"
#include "model/state/model_state.h"
#include "model/records/values/persisted_enums.h"
#include "model/automation/picture_library.h"
#include "model/edit/commands/reference_upkeep.h"
#include "model/records/sources/source.h"
#include "model/automation/watch.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace testing;

Uuid id(uint8_t first) { return Uuid{{first, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}}; }

TEST(ReferenceUpkeep, FilterOwnerAliasesAreOnlyThoseOfThatOwnersFilters) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    add_alias(state, namespaces::Inputs{}, "Cam", id(1));  // targets the owner itself
    add_alias(state, namespaces::Rules{}, "Cam rule", id(1));
    add_alias(state, namespaces::FiltersOf{id(1)}, "Glow", id(7));
    add_alias(state, namespaces::FiltersOf{id(2)}, "Blur", id(8));
    add_alias(state, namespaces::FiltersOf{id(1)}, "Blur", id(9));

    std::vector<Uuid> targets;
    for (const AliasEntry& entry : aliases_of_filter_owner(state.aliases, id(1))) {
        targets.push_back(entry.target);
    }
    EXPECT_EQ(targets, (std::vector<Uuid>{id(9), id(7)}));  // index order: "Blur" before "Glow"
    EXPECT_TRUE(aliases_of_filter_owner(state.aliases, id(3)).empty());
}

TEST(ReferenceUpkeep, OnlyReplaceAliasesCommandsAreKept) {
    const commands::ReplaceAliases first{{}, {}};
    commands::ReplaceAliases second;
    second.remove.push_back(
        AliasEntry{namespaces::Inputs{}, test_name("A"), id(3), AliasReason::rename, 0, false});
    EXPECT_EQ(keep_replace_aliases({commands::DeleteNode{id(1)}, first, commands::DeleteNode{id(2)},
                                    second}),
              (std::vector<Command>{first, second}));
    EXPECT_EQ(keep_replace_aliases({commands::DeleteNode{id(1)}}), std::vector<Command>{});
    EXPECT_EQ(keep_replace_aliases({}), std::vector<Command>{});
}

TEST(ReferenceUpkeep, LibraryItemsKeepOnlyLiveMembersOfTheirLibrary) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid library = add_source(state, "Library", "tandra.dynamic");
    const Uuid other_library = add_source(state, "Other", "tandra.dynamic");
    const Uuid member = add_source(state, "Member");
    const Uuid stranger = add_source(state, "Stranger");
    const Uuid unowned = add_source(state, "Unowned");
    edit_source(state, member, [&](Source& s) { s.owner = library; });
    edit_source(state, stranger, [&](Source& s) { s.owner = other_library; });
    const auto item = [](Uuid source) { return dynamic::Item{source, Match{}}; };

    std::vector<dynamic::Item> items = {item(member), item(id(99)), item(stranger),
                                        item(unowned), item(member)};
    keep_library_items_of(items, state.sources, library);
    EXPECT_EQ(items, (std::vector<dynamic::Item>{item(member), item(member)}));

    std::vector<dynamic::Item> shown = {item(id(1)), item(id(2)), item(id(1)), item(id(3)),
                                        item(id(1))};
    remove_library_items_for(shown, id(1));
    EXPECT_EQ(shown, (std::vector<dynamic::Item>{item(id(2)), item(id(3))}));
    std::vector<dynamic::Item> none;
    remove_library_items_for(none, id(1));
    keep_library_items_of(none, state.sources, library);
    EXPECT_TRUE(none.empty());
}

TEST(ReferenceUpkeep, WatchListsKeepFirstEntriesAndDropRemovedSources) {
    const auto watch = [](uint8_t source, std::optional<std::string> role) {
        return Watch{id(source), std::move(role)};
    };
    std::vector<Watch> entries = {watch(1, "a"), watch(2, "b"), watch(1, "c"), watch(3, {}),
                                  watch(2, "e")};
    dedupe_watch_by_source(entries);
    EXPECT_EQ(entries, (std::vector<Watch>{watch(1, "a"), watch(2, "b"), watch(3, {})}));

    struct Case {
        std::vector<Uuid> also;
        std::vector<Watch> want;
    };
    const Case cases[] = {
        {{}, {watch(2, "b"), watch(3, {}), watch(2, "e")}},
        {{id(3), id(9)}, {watch(2, "b"), watch(2, "e")}},
        {{id(2), id(3)}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Watch> list = {watch(1, "a"), watch(2, "b"), watch(1, "c"), watch(3, {}),
                                   watch(2, "e")};
        remove_watch_entries(list, id(1), c.also);
        EXPECT_EQ(list, c.want);
    }
}

}  // namespace
}  // namespace tandra
