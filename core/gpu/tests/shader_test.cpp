#include <gtest/gtest.h>

#include "gpu/shader.h"
#include "gpu_testing.h"

namespace tandra::gpu {
namespace {

TEST(GpuShader, ACompileErrorNamesItsLineAndColumn) {
    Device& device = testing::shared_device();
    auto module = compile_wgsl(device, "broken", "fn f() -> i32 {\n    return 1.5;\n}\n");
    ASSERT_FALSE(module.has_value());
    EXPECT_EQ(module.error().message,
              "broken:2:12: cannot convert value of type 'abstract-float' to type 'i32'");
}

TEST(GpuShader, AGoodModuleCompilesWithoutMessages) {
    Device& device = testing::shared_device();
    auto module = compile_wgsl(device, "good", "fn f() -> i32 {\n    return 1;\n}\n");
    ASSERT_TRUE(module.has_value()) << module.error().message;
    EXPECT_TRUE(module->module);
    EXPECT_TRUE(module->messages.empty());
}

TEST(GpuShader, WarningsAreKeptBesideAGoodModule) {
    Device& device = testing::shared_device();
    auto module = compile_wgsl(device, "warned",
                               "fn f() -> i32 {\n    return 1;\n    let x = 2;\n}\n");
    ASSERT_TRUE(module.has_value()) << module.error().message;
    ASSERT_EQ(module->messages.size(), 1u);
    const CompilationMessage& warning = module->messages[0];
    EXPECT_EQ(warning.kind, MessageKind::Warning);
    EXPECT_EQ(warning.line, 3u);
    EXPECT_EQ(warning.column, 5u);
    EXPECT_EQ(warning.text, "code is unreachable");
}

}  // namespace
}  // namespace tandra::gpu
