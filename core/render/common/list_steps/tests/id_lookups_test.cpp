#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "render/common/list_steps/id_lookups.h"

namespace tandra::render {
namespace {

Uuid id_of(uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

struct LookupCase {
    const char* name;
    std::vector<uint8_t> ids;
    std::vector<std::optional<float>> expected;  // the entry found, none for a missing one
};

// The table holds 1 -> 0.5 and 2 -> 0 (a zero held is still an entry).
const LookupCase lookup_cases[] = {
    {"in the listed order", {2, 1}, {0.0f, 0.5f}},
    {"a missing id in between", {1, 9, 2}, {0.5f, std::nullopt, 0.0f}},
    {"an id listed twice", {1, 1}, {0.5f, 0.5f}},
    {"no ids", {}, {}},
};

std::vector<Uuid> ids_of(const std::vector<uint8_t>& numbers) {
    std::vector<Uuid> out;
    for (uint8_t n : numbers) {
        out.push_back(id_of(n));
    }
    return out;
}

TEST(SourceSlotById, EachIdsEntryOrNone) {
    const std::map<Uuid, float> table{{id_of(1), 0.5f}, {id_of(2), 0.0f}};
    for (const LookupCase& c : lookup_cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Uuid> ids = ids_of(c.ids);
        const std::vector<const float*> slots = source_slot_by_id(ids, table);
        ASSERT_EQ(slots.size(), c.expected.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            ASSERT_EQ(slots[i] != nullptr, c.expected[i].has_value()) << i;
            if (slots[i] != nullptr) {
                EXPECT_EQ(slots[i], &table.at(ids[i])) << "points into the table";
                EXPECT_EQ(*slots[i], *c.expected[i]);
            }
        }
    }
}

TEST(SourceIndexById, EachIdsValueOrZero) {
    const std::map<Uuid, float> table{{id_of(1), 0.5f}, {id_of(2), 0.0f}};
    for (const LookupCase& c : lookup_cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> values = source_index_by_id(ids_of(c.ids), table);
        ASSERT_EQ(values.size(), c.expected.size());
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i], c.expected[i].value_or(0.0f)) << i;
        }
    }
}

}  // namespace
}  // namespace tandra::render
