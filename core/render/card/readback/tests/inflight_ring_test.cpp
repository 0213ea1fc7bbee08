#include "render/card/readback/inflight_ring.h"

#include <gtest/gtest.h>

#include <string>

namespace tandra::render {
namespace {

std::vector<uint64_t> ids(const std::deque<InflightReadback<std::string>>& ring) {
    std::vector<uint64_t> out;
    for (const auto& e : ring) {
        out.push_back(e.id);
    }
    return out;
}

TEST(InflightRing, TakingAnIdInTheMiddleKeepsTheOthersInOrder) {
    std::deque<InflightReadback<std::string>> ring;
    // Push and pop at the front first so the head sits in the middle of the storage.
    for (uint64_t id = 1; id <= 4; ++id) {
        ring.push_back({id, "r" + std::to_string(id)});
    }
    ring.pop_front();
    ring.pop_front();
    ring.pop_front();
    ring.pop_back();
    ring.push_back({5, "r5"});
    ring.push_back({6, "r6"});
    ring.push_back({7, "r7"});
    EXPECT_EQ(take_inflight(ring, 6), "r6");
    EXPECT_EQ(ids(ring), (std::vector<uint64_t>{5, 7}));
    EXPECT_EQ(take_inflight(ring, 6), std::nullopt);
    EXPECT_EQ(take_inflight(ring, 5), "r5");
    EXPECT_EQ(ids(ring), (std::vector<uint64_t>{7}));
}

TEST(InflightRing, AnEntryWithoutAResultIsRemovedAndAnswersNone) {
    std::deque<InflightReadback<std::string>> ring;
    ring.push_back({1, std::nullopt});
    ring.push_back({2, "r2"});
    EXPECT_EQ(take_inflight(ring, 1), std::nullopt);
    EXPECT_EQ(ids(ring), (std::vector<uint64_t>{2}));
}

}  // namespace
}  // namespace tandra::render
