#include "render/generated/chat_overlay/adapters/adapter_descriptions.h"

#include <gtest/gtest.h>

#include "gpu/cards/tests/fake_pci_devices.h"
#include "gpu/tests/gpu_testing.h"

namespace tandra::chat_overlay {
namespace {

TEST(AdapterDescriptions, TypeAndBackEndWords) {
    struct Case {
        const char* device;
        gpu::AdapterType type;
        gpu::Backend backend;
        const char* device_type;
        const char* backend_word;
    };
    const Case cases[] = {
        {"GeForce RTX 3080", gpu::AdapterType::DiscreteGpu, gpu::Backend::Vulkan, "discrete",
         "Vulkan"},
        {"Intel UHD 630", gpu::AdapterType::IntegratedGpu, gpu::Backend::OpenGlEs, "integrated",
         "OpenGL"},
        {"Some card", gpu::AdapterType::Cpu, gpu::Backend::D3D12, "software", "Direct3D 12"},
        {"Apple M2", gpu::AdapterType::IntegratedGpu, gpu::Backend::Metal, "integrated", "Metal"},
        // llvmpipe is told by its name where the back end gives it no type.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", gpu::AdapterType::Unknown, gpu::Backend::OpenGlEs,
         "software", "OpenGL"},
        {"Odd card", gpu::AdapterType::Unknown, gpu::Backend::D3D11, "other", "other"},
        {"Null", gpu::AdapterType::Unknown, gpu::Backend::Null, "other", "other"},
    };
    for (const Case& c : cases) {
        gpu::AdapterInfo info;
        info.device = c.device;
        info.type = c.type;
        info.backend = c.backend;
        info.vendor_id = 0x10de;
        info.device_id = 0x2206;
        info.description = "driver 550.1";
        gpu::ListedAdapter listed;
        listed.id.name = c.device;
        listed.id.pci = "01:00.0";
        const AdapterDescription d = describe_adapter(info, listed);
        EXPECT_EQ(d.device_type, c.device_type) << c.device;
        EXPECT_EQ(d.backend, c.backend_word) << c.device;
        EXPECT_EQ(d.name, c.device);
        EXPECT_EQ(d.vendor_id, 0x10deu);
        EXPECT_EQ(d.device_id, 0x2206u);
        EXPECT_EQ(d.driver, "driver 550.1");
        EXPECT_EQ(d.pci, "01:00.0");
        // What only the Windows kernel tells stays empty.
        EXPECT_FALSE(d.luid.has_value());
        EXPECT_FALSE(d.dedicated_video_memory.has_value());
        EXPECT_EQ(d.subsystem_id, 0u);
        EXPECT_FALSE(d.remote);
    }
}

// These machines have no card: the one adapter is Mesa's llvmpipe.
TEST(AdapterDescriptions, TheMachinesSoftwareRendererIsDescribed) {
    auto made = gpu::testing::test_instance();
    ASSERT_TRUE(made.has_value()) << made.error().message;
    gpu::FakePciDevices pci({{"0000:00:02.0", 0x1234, 0x1111, 0, 0x030000, "VGA"}});
    const std::vector<AdapterDescription> adapters = enumerate_adapters(**made, pci);
    ASSERT_EQ(adapters.size(), 1u);
    const AdapterDescription& d = adapters[0];
    EXPECT_NE(d.name.find("llvmpipe"), std::string::npos);
    EXPECT_EQ(d.device_type, "software");
    EXPECT_EQ(d.backend, "OpenGL");
    EXPECT_FALSE(d.pci.has_value());  // llvmpipe takes no PCI slot
}

}  // namespace
}  // namespace tandra::chat_overlay
