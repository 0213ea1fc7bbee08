// The report of running transitions through the C interface.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using ffi_testing::take;

TEST(CTransitionsReport, ANullHandleIsRefusedAndANewRendererRunsNone) {
    EXPECT_EQ(take(core_renderer_transitions_json(nullptr)), R"({"error":"null renderer"})");
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    const std::string report = take(core_renderer_transitions_json(renderer));
    core_renderer_free(renderer);
    EXPECT_EQ(report, R"({"error":null,"transitions":[]})");
}

}  // namespace
}  // namespace tandra
