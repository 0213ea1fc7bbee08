// A renderer that cannot start says so in the renderer's own words: which step failed, then the
// graphics library's reason as it gave it.

#include <gtest/gtest.h>

#include <string>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/program_phases.h"

namespace tandra {
namespace {

TEST(RendererErrorTexts, ARefusedDeviceIsToldAsTheDeviceStepWithTheCardsReason) {
    const std::string reasons[] = {"the card said no", "", "two\nlines \"quoted\""};
    for (const std::string& reason : reasons) {
        SCOPED_TRACE(reason);
        render::RendererSetup setup;
        setup.print = [](std::string_view) {};
        setup.request_device = [&](gpu::Adapter&,
                                   const gpu::DeviceOptions&) -> Result<gpu::Device> {
            return fail(reason);
        };
        auto made = clock::make_gpu_program_renderer(setup, clock::program_phases({}));
        ASSERT_FALSE(made.has_value());
        EXPECT_EQ(made.error().message, "GPU device: " + reason);
    }
}

}  // namespace
}  // namespace tandra
