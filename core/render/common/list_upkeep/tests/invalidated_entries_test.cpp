#include "render/common/list_upkeep/invalidated_entries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tandra::render {
namespace {

struct Entry {
    uint8_t kind = 0;
    std::string name;
    uint64_t made_at = 0;
    std::shared_ptr<int> content;
};

std::vector<std::string> names(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const Entry& e : entries) {
        out.push_back(e.name);
    }
    return out;
}

TEST(DropInvalidatedEntries, AChangeOfTheSameKindAndNameAtOrAfterTheMakingDropsIt) {
    struct Row {
        const char* what;
        CacheChange change;
        bool dropped;
    };
    const Row rows[] = {
        {"stamped when it was made", {"ann", 5, 1}, true},
        {"stamped later", {"ann", 9, 1}, true},
        {"stamped before", {"ann", 4, 1}, false},
        {"another kind", {"ann", 5, 2}, false},
        {"a name that differs in case", {"Ann", 5, 1}, false},
        {"a longer name", {"ann ", 5, 1}, false},
    };
    for (const Row& row : rows) {
        std::vector<Entry> entries = {{1, "ann", 5, nullptr}};
        drop_invalidated_entries(entries, std::span(&row.change, 1));
        EXPECT_EQ(entries.empty(), row.dropped) << row.what;
    }
}

TEST(DropInvalidatedEntries, TheOthersKeepTheirOrderAndSharedContentLivesOn) {
    auto shared = std::make_shared<int>(7);
    std::vector<Entry> entries = {{1, "a", 1, nullptr},
                                  {1, "b", 1, shared},
                                  {1, "c", 1, nullptr},
                                  {2, "b", 1, nullptr},
                                  {1, "d", 8, nullptr}};
    const std::vector<CacheChange> changes = {{"d", 3, 1}, {"b", 2, 1}, {"a", 0, 1}};
    drop_invalidated_entries(entries, changes);
    EXPECT_EQ(names(entries), (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(*shared, 7);

    std::vector<Entry> untouched = {{1, "a", 0, nullptr}};
    drop_invalidated_entries(untouched, {});
    EXPECT_EQ(untouched.size(), 1u);
}

}  // namespace
}  // namespace tandra::render
