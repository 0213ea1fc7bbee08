// The entries that tell a host how a preview window bound to the renderer presents, asked before
// any window is bound.

#include <gtest/gtest.h>

#include <cstdint>

#include "ffi/tandra_core.h"

namespace tandra {
namespace {

TEST(CSurfaceEntries, NothingBoundAnswersNoPictureYetAndNoTexts) {
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    struct Row {
        const char* name;
        TandraRenderer* renderer;
        uint32_t surface;
        int32_t state;
    };
    const Row rows[] = {
        {"no renderer", nullptr, 0, -1},
        {"the main preview", renderer, 0, 0},
        {"the studio preview", renderer, 2, 0},
        {"a projector", renderer, 1003, 0},
        {"a number naming no surface", renderer, 3, -1},
        {"the projector border number", renderer, 1000, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(core_surface_state(row.renderer, row.surface), row.state) << row.name;
        char* error = core_surface_error(row.renderer, row.surface);
        EXPECT_EQ(error, nullptr) << row.name;
        core_free_string(error);
        char* status = core_surface_status(row.renderer, row.surface);
        EXPECT_EQ(status, nullptr) << row.name;
        core_free_string(status);
    }
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra
