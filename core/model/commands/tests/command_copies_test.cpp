// Every command keeps the record it holds when it is copied, moved, assigned, compared, and
// written as text and read back. Each record's parts are compiled apart from the variant and
// reached by the record's index, so a record reached at another's index shows here.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/record.h"
#include "model/commands/command.h"

namespace tandra {
namespace {

// One command of each record, each record with its defaults, in the variant's order.
std::vector<Command> one_of_each() {
    std::vector<Command> all;
#define TANDRA_COMMAND_OF(Record) all.push_back(Command(commands::Record{}));
    TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_OF)
#undef TANDRA_COMMAND_OF
    return all;
}

TEST(CommandCopies, EveryCommandKeepsItsRecordThroughCopiesMovesAndText) {
    const std::vector<Command> all = one_of_each();
    for (size_t i = 0; i < all.size(); ++i) {
        const Command& command = all[i];
        const Command& next = all[(i + 1) % all.size()];
        SCOPED_TRACE(std::string(command_name(command)));
        EXPECT_EQ(command.index(), i);
        EXPECT_FALSE(command == next);

        Command copy(command);
        EXPECT_TRUE(copy == command);
        Command moved(std::move(copy));
        EXPECT_TRUE(moved == command);

        Command assigned = next;
        assigned = command;
        EXPECT_TRUE(assigned == command);
        Command move_assigned = next;
        move_assigned = std::move(moved);
        EXPECT_TRUE(move_assigned == command);

        const auto text = json::to_compact(command);
        EXPECT_TRUE(text.has_value());
        if (!text.has_value()) {
            continue;
        }
        EXPECT_TRUE(text->starts_with("{\"cmd\":\"" + std::string(command_name(command)) + "\""))
            << *text;
        // Not every record's defaults are valid input (an empty name is not); those that are
        // read back as the same command, written the same.
        if (const auto read = json::read_text<Command>(*text); read.has_value()) {
            EXPECT_TRUE(*read == command) << *text;
            const auto rewritten = json::to_compact(*read);
            ASSERT_TRUE(rewritten.has_value());
            EXPECT_EQ(*rewritten, *text);
        }
    }
}

}  // namespace
}  // namespace tandra
