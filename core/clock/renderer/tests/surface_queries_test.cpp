#include "clock/renderer/surface_queries.h"

#include <gtest/gtest.h>

namespace tandra {
namespace {

using clock::PresenterReport;
using clock::SurfaceKey;
using clock::SurfacePresence;

struct BoundRenderer {
    BoundRenderer() {
        handle.state = std::make_shared<clock::ClockShared>();
        *handle.state->surface_presences.strict() = {
            {SurfaceKey{SurfaceKey::Kind::Main, 0},
             SurfacePresence{{}, true, PresenterReport::None, "presenting 640x360"}},
            {SurfaceKey{SurfaceKey::Kind::Projector, 4},
             SurfacePresence{"Device lost: the driver reset", false, PresenterReport::None,
                             "stopped"}},
        };
    }
    TandraRenderer handle;
};

TEST(SurfaceQueries, AnswersFromTheBoundPresences) {
    BoundRenderer r;
    EXPECT_EQ(surface_state(&r.handle, 0), 1);
    EXPECT_EQ(surface_status(&r.handle, 0), "presenting 640x360");
    EXPECT_EQ(surface_error(&r.handle, 0), std::nullopt);

    EXPECT_EQ(surface_state(&r.handle, 1004), -1);
    EXPECT_EQ(surface_error(&r.handle, 1004), "Device lost: the driver reset");
    EXPECT_EQ(surface_status(&r.handle, 1004), "stopped");
}

TEST(SurfaceQueries, BadArgumentsAndUnboundSurfacesAnswerNothing) {
    BoundRenderer r;
    struct Row {
        const char* name;
        const TandraRenderer* handle;
        uint32_t number;
        int32_t state;
    };
    const Row rows[] = {
        {"no renderer", nullptr, 0, -1},
        {"a number naming no surface", &r.handle, 7, -1},
        {"a preview with nothing bound", &r.handle, 2, 0},
        {"another projector", &r.handle, 1005, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(surface_state(row.handle, row.number), row.state) << row.name;
        EXPECT_EQ(surface_error(row.handle, row.number), std::nullopt) << row.name;
        EXPECT_EQ(surface_status(row.handle, row.number), std::nullopt) << row.name;
    }
}

}  // namespace
}  // namespace tandra
