#include "gpu/cards/system_video_engines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "card_printing.h"

namespace tandra::gpu {
namespace {

class FakePciDevices : public PciDeviceSource {
  public:
    explicit FakePciDevices(std::vector<PciDevice> devices) : devices_(std::move(devices)) {}
    std::vector<PciDevice> devices() const override { return devices_; }

  private:
    std::vector<PciDevice> devices_;
};

class FakeRenderNodes : public RenderNodeSource {
  public:
    explicit FakeRenderNodes(std::vector<RenderNode> nodes) : nodes_(std::move(nodes)) {}
    std::vector<RenderNode> render_nodes() const override { return nodes_; }

  private:
    std::vector<RenderNode> nodes_;
};

TEST(SystemVideoEngines, DisplayCardsGetTheirIndexAndRenderNode) {
    FakePciDevices pci({{"0000:00:02.0", 0x8086, 0x9bc4, 0, 0x030000, "Onboard IGD"},
                        {"0000:00:1f.3", 0x8086, 0xa348, 0, 0x040300, ""},
                        {"0000:01:00.0", 0x10de, 0x2204, 0, 0x030000, "GPU"},
                        {"0000:02:00.0", 0x1414, 0x008c, 0, 0x030000, "Basic"}});
    FakeRenderNodes nodes({{"01:00.0", "/dev/dri/renderD129"}, {"00:02.0", "/dev/dri/renderD128"}});
    PciSystemAdapters listing(pci, nodes);
    auto adapters = listing.adapters();
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(adapters[0].id.name, "Onboard IGD");
    EXPECT_EQ(adapters[0].index, 0u);
    EXPECT_EQ(adapters[0].render_node, "/dev/dri/renderD128");
    EXPECT_EQ(adapters[1].index, 1u);
    EXPECT_EQ(adapters[1].render_node, "/dev/dri/renderD129");
    EXPECT_FALSE(adapters[1].software);
    EXPECT_TRUE(adapters[2].software);
    EXPECT_EQ(adapters[2].id.pci, std::nullopt);
    EXPECT_EQ(adapters[2].render_node, std::nullopt);

    // The whole road: the NVIDIA card's encoder on its render node.
    CudaInventory cuda = std::vector<CudaDevice>{{"01:00.0", std::nullopt, 0}};
    auto encoder = hardware_encoder_for(adapters[1].id, listing, cuda);
    ASSERT_TRUE(encoder) << encoder.error().message;
    EXPECT_EQ(encoder->encoder, "h264_nvenc");
    EXPECT_EQ(encoder->render_node, "/dev/dri/renderD129");
    EXPECT_EQ(encoder->cuda_device, 0u);
}

TEST(SystemVideoEngines, RenderNodesAreReadFromTheDeviceLinks) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(::testing::TempDir()) / "tandra-drm";
    fs::remove_all(root);
    fs::path devices = root / "devices";
    fs::create_directories(devices / "0000:01:00.0");
    fs::create_directories(devices / "platform-thing");
    fs::path drm = root / "class";
    fs::create_directories(drm / "renderD129");
    fs::create_directories(drm / "renderD128");
    fs::create_directories(drm / "card0");
    fs::create_directories(drm / "renderD130");
    fs::create_directory_symlink(devices / "0000:01:00.0", drm / "renderD129" / "device");
    fs::create_directory_symlink(devices / "0000:01:00.0", drm / "card0" / "device");
    fs::create_directory_symlink(devices / "platform-thing", drm / "renderD128" / "device");
    // renderD130 has no device link.
    SysfsRenderNodes source(drm.string(), "/dev/dri");
    auto nodes = source.render_nodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].pci, "01:00.0");
    EXPECT_EQ(nodes[0].path, "/dev/dri/renderD129");
    EXPECT_TRUE(SysfsRenderNodes((root / "missing").string()).render_nodes().empty());
    fs::remove_all(root);
}

TEST(SystemVideoEngines, TheCudaInventoryIsAskedOnce) {
    // This machine may or may not have NVIDIA's driver: either way the answer is kept.
    const CudaInventory& first = cuda_inventory();
    const CudaInventory& second = cuda_inventory();
    EXPECT_EQ(&first, &second);
    if (!first) {
        EXPECT_FALSE(first.error().empty());
    }
}

}  // namespace
}  // namespace tandra::gpu
