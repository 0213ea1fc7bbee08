#include "render/common/render_utilities/camera_listing.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

Uuid id(uint8_t last) {
    Uuid u;
    u.bytes[15] = last;
    return u;
}

TEST(IsListedCamera, OnlyACameraOfTheSnapshotNamedInEitherSet) {
    const std::vector<SourceView> sources = {
        {id(1), "tandra.camera", {}, {}},
        {id(2), "tandra.capture_card", {}, {}},
        {id(3), "tandra.camera", {}, {}},
        {id(5), "tandra.camera", {}, {}},
    };
    const SnapshotView snapshot{sources, {}};
    const std::set<Uuid> first = {id(1), id(2), id(9)};
    const std::set<Uuid> second = {id(3)};
    struct Row {
        const char* name;
        uint8_t node;
        bool want;
    };
    const Row rows[] = {
        {"a camera in the first set", 1, true}, {"a camera in the second set", 3, true},
        {"listed but not a camera", 2, false},  {"listed but not in the snapshot", 9, false},
        {"a camera listed nowhere", 5, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(is_listed_camera(snapshot, first, second, id(row.node)), row.want) << row.name;
    }
    EXPECT_FALSE(is_listed_camera(snapshot, {}, {}, id(1)));
}

}  // namespace
}  // namespace tandra::render
